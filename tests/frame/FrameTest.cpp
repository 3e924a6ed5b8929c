/*
 * Tests the w_m_mdi frame on each backend. Opening it builds the title from the globals and shows
 * the employee's newest unread message through ws_httk, which marks that message read. Closing
 * asks for confirmation and closes the sub-windows. The station's uig is reset only when it still
 * holds the logged-on employee.
 */
#include "FrameFixture.h"
#include "RecordingSheet.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

using Kind = ui::ScriptedService::Kind;

class FrameTest : public FrameFixture {};

TEST_P(FrameTest, OpeningBuildsTheTitleAndShowsTheNewestUnreadMessage) {
    g().g_yxh = 9;
    g().g_sn = 1;
    g().g_s2 = 2;
    g().g_jh = 3;
    g().g_g0 = 4;
    g().g_czy = QStringLiteral("王五");
    exec(QStringLiteral("insert into tzygb values (9, 0, :t, '你好,明天见', 1, 1)"),
         {{"t", db::toDateTime(QStringLiteral("2026-02-03 04:05:06.007"))}});
    ui->answerWindow(QStringLiteral("0"));

    frame->open();

    // The title is the 54-character frame name, eight spaces, then 主1从2机3岗4王五, built from g_sn,
    // g_s2, g_jh, g_g0 and g_czy.
    EXPECT_EQ(frame->windowTitle(),
              QString(54, QLatin1Char('h')) + QString(8, QLatin1Char(' ')) + QStringLiteral("主1从2机3岗4王五"));
    ASSERT_EQ(ui->count(Kind::Window), 1);
    EXPECT_EQ(ui->calls()[0].name, QStringLiteral("ws_httk"));
    EXPECT_EQ(ui->calls()[0].parm.stringparm, QStringLiteral("阅读短信(未阅0条),你好,明天见"));
    // Showing the message sets its tzb flag to 1.
    EXPECT_EQ(value(QStringLiteral("select tzb into :b from tzygb where tzy = 9")).toInt(), 1);
}

TEST_P(FrameTest, ExitConfirmationDecidesAndReleasesOnlyOwnStation) {
    g().g_yxh = 9;
    g().g_jh = 3;
    exec(QStringLiteral("insert into jjwtab (j#, wk#, wk#2, ms, uig, xsb) values (3, 1, 1, 'a', 9, 0)"));
    frame->show();
    auto* sheet = new RecordingSheet;
    frame->mdi_1()->addSubWindow(sheet)->show();

    // Answer 2 cancels the close: no sheet is asked to close and uig stays 9.
    ui->answer(2);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(sheet->closes, 0);
    EXPECT_EQ(value(QStringLiteral("select uig into :u from jjwtab where j# = 3")).toInt(), 9);

    // A sheet that stays open keeps the frame and the station.
    sheet->refuseClose = true;
    // The close is confirmed, but the sheet refuses to close, so the frame stays open and the
    // station keeps its employee.
    ui->answer(1);
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(sheet->closes, 1);
    EXPECT_EQ(value(QStringLiteral("select uig into :u from jjwtab where j# = 3")).toInt(), 9);

    sheet->refuseClose = false;
    ui->answer(1);
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(sheet->closes, 2);
    // uig is reset to 0 only after every sheet has closed.
    EXPECT_EQ(value(QStringLiteral("select uig into :u from jjwtab where j# = 3")).toInt(), 0);
    for (const auto& b : ui->boxes()) {
        EXPECT_EQ(b.title, QStringLiteral("退出确认"));
        EXPECT_EQ(b.icon, ui::Icon::Exclamation);
        EXPECT_EQ(b.buttons, ui::Buttons::OKCancel);
    }
}

TEST_P(FrameTest, ExitLeavesAStationTakenOverByAnotherEmployee) {
    g().g_yxh = 9;
    g().g_jh = 3;
    exec(QStringLiteral("insert into jjwtab (j#, wk#, wk#2, ms, uig, xsb) values (3, 1, 1, 'a', 12, 0)"));
    ui->answer(1);
    EXPECT_TRUE(frame->close());
    // uig 12 is not g_yxh 9, so the station is left as it was.
    EXPECT_EQ(value(QStringLiteral("select uig into :u from jjwtab where j# = 3")).toInt(), 12);
}

BACKOFFICE_BOTH_BACKENDS(FrameTest);

}  // namespace
