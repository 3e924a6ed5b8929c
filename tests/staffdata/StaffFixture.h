/*
 * Prepares each staff sheet test: it opens a fresh main database for the test parameter or skips,
 * sets g_yxh, g_jh and g_xtn to 1, and registers the staff windows. Its helpers seed jygtab rows,
 * open w_6_yg with q1 true and tbh 5 in the sheet frame, send menu commands through that frame,
 * find rows by staff number, and read the scripted message boxes as title/text strings for
 * whole-string comparisons.
 */
#pragma once
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "shared/Globals.h"
#include "staffdata/StaffDataWindows.h"
#include "staffdata/w_6_yg.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/SheetFrame.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

// A fresh main database, the scripted user interface and an employee logged on at station 1.
class StaffFixture : public testdb::Fixture {
protected:
    testui::Scripted ui;
    testsettings::Folder folder;
    testdb::Fresh fresh{db::sqlca()};
    testframe::SheetFrame frame;

    void SetUp() override {
        // Skips the whole test when the database for GetParam cannot be opened.
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        g().g_yxh = 1;
        g().g_jh = 1;
        g().g_xtn = 1;
        staffdata::registerWindows();
    }

    // Every seeded employee gets ysn 1, gw# 3, ybg 100 and se 77; only ybm and ygz vary.
    void staff(int yx, const QString& xm, int ybm = 0, int ygz = 0) {
        exec(QStringLiteral("insert into jygtab (yx#, xm, ysn, gw#, xsl, ybz, ybg, ybm, ygz, se) "
                            "values (:yx, :xm, 1, 3, 0, '', 100, :ybm, :ygz, 77)"),
             {{"yx", yx}, {"xm", xm}, {"ybm", ybm}, {"ygz", ygz}});
    }

    testframe::SheetHandle<w_6_yg> openSheet() {
        s_w0 parm;
        parm.q1 = true;
        parm.tbh = 5;
        return frame.open<w_6_yg>(parm);
    }
    // The user chooses the frame's menu item for the sheet in front.
    void clickMenu(const char* item) { frame.command(item); }
    static long long rowOf(const w_6_yg& sheet, int yx) {
        return sheet.dw_1->find(QStringLiteral("yx_ = %1").arg(yx));
    }

    // Each box becomes title/text, matching the form of the constants the tests compare against.
    QStringList boxes() {
        QStringList out;
        for (const auto& b : ui->boxes())
            out << b.title + QLatin1Char('/') + b.text;
        return out;
    }
};
