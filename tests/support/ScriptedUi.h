#pragma once
#include "platform/ui/ScriptedService.h"
#include "shared/Globals.h"

#include <gtest/gtest.h>

namespace testui {

// Installs the scripted user-interface service for one test and puts the globals back;
// a call that has no answer queued fails the test instead of waiting for a person.
class Scripted {
public:
    Scripted() {
        auto s = std::make_unique<ui::ScriptedService>();
        s->onUnexpected([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
        service_ = s.get();
        previous_ = ui::install(std::move(s));
        g().reset();
    }
    ~Scripted() {
        ui::install(std::move(previous_));
        g().reset();
    }
    ui::ScriptedService* operator->() { return service_; }
    ui::ScriptedService& operator*() { return *service_; }

private:
    ui::ScriptedService* service_;
    std::unique_ptr<ui::Service> previous_;
};

}  // namespace testui
