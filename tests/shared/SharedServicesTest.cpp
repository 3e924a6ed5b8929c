/*
 * Tests three shared services: the w_etrbox input box, releasing a station record, and the
 * permission check holdsRight. The input box's parameter starts with a letter, m for a masked
 * field, followed by the title, a tab and the prompt. Its answer is the typed text on OK and empty
 * on cancel. The station and right checks read globals through g(), so each test sets the globals
 * it depends on first.
 */
#include "platform/db/Transaction.h"
#include "shared/Globals.h"
#include "shared/Launcher.h"
#include "shared/SharedWindows.h"
#include "shared/Station.h"
#include "shared/w_etrbox.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestDb.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

TEST(InputBoxTest, LetterMMasksAndTheAnswerIsTheTypedText) {
    testui::Scripted ui;
    shared::registerWindows();
    struct Case {
        QString parm;
        bool masked;
        QString title;
        QString prompt;
        bool ok;
        QString answer;
    };
    const Case cases[] = {
        {QStringLiteral("m修改密码\t输入原密码"), true, QStringLiteral("修改密码"), QStringLiteral("输入原密码"), true,
         "123"},
        {QStringLiteral("a机号(店1)\t机号(-回收)(0)"), false, QStringLiteral("机号(店1)"),
         QStringLiteral("机号(-回收)(0)"), true, "-5"},
        {QStringLiteral("a用户号\t输入用户号"), false, QStringLiteral("用户号"), QStringLiteral("输入用户号"), false,
         ""},
    };
    for (const Case& c : cases) {
        ui->driveWindows([&c](QWidget* w, ui::Message&) {
            auto* box = qobject_cast<w_etrbox*>(w);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->sle_1()->echoMode() == QLineEdit::Password, c.masked);
            EXPECT_EQ(box->windowTitle(), c.title);
            EXPECT_EQ(box->st_1()->text(), c.prompt);
            // Typing before the choice shows that OK answers the final text and cancel drops
            // whatever was typed.
            box->sle_1()->setText(QStringLiteral("typed"));
            if (c.ok) {
                box->sle_1()->setText(c.answer);
                box->cb_1_clicked();
            } else {
                box->cb_2_clicked();
            }
        });
        EXPECT_EQ(ui::openWithParm(QStringLiteral("w_etrbox"), c.parm).stringparm, c.answer) << c.parm.toStdString();
    }
}

class StationReleaseTest : public ::testing::TestWithParam<db::Backend> {
protected:
    testui::Scripted ui;
    testdb::Fresh fresh{db::sqlca()};
};

TEST_P(StationReleaseTest, ClearsOnlyWhereTheStationStillHoldsTheEmployee) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    db::Transaction& t = db::sqlca();
    ASSERT_EQ(t.execute(QStringLiteral("insert into jjwtab (j#, wk#, wk#2, ms, uig, xsb) values (3, 1, 1, 'a', 9, 0)")),
              0);
    ASSERT_EQ(t.execute(QStringLiteral("insert into jjwtab (j#, wk#, wk#2, ms, uig, xsb) values (4, 2, 2, 'b', 8, 0)")),
              0);
    t.commit();
    // Employee 9 at station 3 releases it, so uig there drops to 0.
    g().g_yxh = 9;
    g().g_jh = 3;
    releaseStation();
    g().g_jh = 4;  // taken over by employee 8 meanwhile
    // Station 4 is held by employee 8, not 9, so this call leaves its uig at 8.
    releaseStation();
    QList<db::Row> rows;
    t.selectRows(QStringLiteral("select j#, uig from jjwtab order by j#"), {}, rows);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(1).toInt(), 0);
    EXPECT_EQ(rows[1].value(1).toInt(), 8);
}

BACKOFFICE_BOTH_BACKENDS(StationReleaseTest);

TEST(LauncherTest, RightsComeFromThePermissionWordsAndTheSupervisorHoldsAll) {
    testui::Scripted ui;
    // Word 2 has bits 0 and 31 set and no others.
    g().g_q[2] = static_cast<long>(0x80000001u);
    struct Case {
        int word;
        int bit;
        int szg;
        bool holds;
    };
    // Word -1 needs no right. Word 3 bit 0 is held only when g_szg is 1, and word 20 lies past the
    // valid indexes 0 to 19.
    const Case cases[] = {{-1, 0, 0, true}, {2, 0, 0, true}, {2, 31, 0, true}, {2, 1, 0, false},
                          {3, 0, 0, false}, {3, 0, 1, true}, {20, 0, 0, false}};
    for (const Case& c : cases) {
        g().g_szg = c.szg;
        EXPECT_EQ(holdsRight(c.word, c.bit), c.holds) << c.word << "/" << c.bit << "/" << c.szg;
    }
}

}  // namespace
