#pragma once
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "shared/Globals.h"
#include "shared/Records.h"
#include "platform/ui/Message.h"
#include "support/ScriptedUi.h"
#include "support/SheetOpening.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>
#include <memory>

// A fresh main database, the scripted user interface and employee 1 logged on at station 1.
class GoodsFixture : public testdb::Fixture {
protected:
    testui::Scripted ui;
    testsettings::Folder folder;
    testdb::Fresh fresh{db::sqlca()};

    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        g().g_yxh = 1;
        g().g_jh = 1;
        g().g_xtn = 1;
        g().g_jfm = QStringLiteral("一店:");
    }


    static s_w0 editor() {
        s_w0 parm;
        parm.q1 = true;
        return parm;
    }

    template <class Sheet>
    std::unique_ptr<Sheet> open(const s_w0& parm) {
        return testsheet::open<Sheet>(parm);
    }

    QStringList boxes() {
        QStringList out;
        for (const auto& b : ui->boxes())
            out << b.title + QLatin1Char('/') + b.text;
        return out;
    }
};
