#pragma once
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "goodsdata/GoodsDataWindows.h"
#include "shared/Globals.h"
#include "shared/Records.h"
#include "platform/ui/Message.h"
#include "support/ScriptedUi.h"
#include "support/SheetFrame.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

// A fresh main database, the scripted user interface and employee 1 logged on at station 1.
class GoodsFixture : public testdb::Fixture {
protected:
    testui::Scripted ui;
    testsettings::Folder folder;
    testdb::Fresh fresh{db::sqlca()};
    testframe::SheetFrame frame;

    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        g().g_yxh = 1;
        g().g_jh = 1;
        g().g_xtn = 1;
        g().g_jfm = QStringLiteral("一店:");
        goodsdata::registerWindows();
    }

    static s_w0 editor() {
        s_w0 parm;
        parm.q1 = true;
        return parm;
    }

    // Opens the sheet in the frame as the program does.
    template <class Sheet>
    testframe::SheetHandle<Sheet> open(const s_w0& parm) {
        return frame.open<Sheet>(parm);
    }
    // The user chooses the frame's menu item with the sheet in front.
    void clickMenu(const char* item, QWidget* sheet) { frame.command(item, sheet); }

    QStringList boxes() {
        QStringList out;
        for (const auto& b : ui->boxes())
            out << b.title + QLatin1Char('/') + b.text;
        return out;
    }
};
