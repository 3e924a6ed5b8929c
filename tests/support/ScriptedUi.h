#pragma once
#include "platform/ui/ScriptedService.h"
#include "shared/Globals.h"

#include <gtest/gtest.h>

namespace testui {

// Installs the scripted user-interface service for one test and puts the globals back;
// a call that has no answer queued fails the test instead of waiting for a person.
//
// An error box (stop sign or exclamation mark) fails the test too, at the end of the test or at
// ui->clear(), unless the test has said that it expects it, in one of these ways:
//   - it looks at what was shown: ui->boxes(), ui->calls(), ui->count(Kind::MessageBox) (every
//     box shown until then counts as expected), or it watches them with ui->onBox(...);
//   - it queues an answer for the box: ui->answer(1);
//   - it declares it: ui->expectErrorBoxes() (from then on, for the rest of the test).
// Information boxes need nothing.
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
        service_->checkErrorBoxes();
        ui::install(std::move(previous_));
        g().reset();
    }
    ui::ScriptedService* operator->() { return service_; }
    ui::ScriptedService& operator*() { return *service_; }

private:
    ui::ScriptedService* service_;
    std::unique_ptr<ui::Service> previous_;
};

// What the program told the user, each box as "title/text": the questions it asked left out.
inline QStringList told(const ui::ScriptedService& s) {
    QStringList out;
    for (const auto& b : s.boxes())
        if (b.buttons == ui::Buttons::OK)
            out << b.title + QLatin1Char('/') + b.text;
    return out;
}

// The box of a write whose commit lost its answer, not found out yet: it names the write and
// says so, and does not open with words that say the write failed.
inline void expectNotKnownYet(const ui::MessageBox& box, const QString& write) {
    EXPECT_TRUE(box.text.startsWith(write + QStringLiteral("：与数据库服务器的连接在提交时中断，还不知道"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("下一次操作时会先查明"))) << box.text.toStdString();
}

}  // namespace testui
