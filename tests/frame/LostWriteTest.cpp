// Writes of the frame and the sheets besides their rows when the connection breaks while the
// commit's answer is awaited and the server cannot be asked at once: the box says that it is not
// known yet (not that the write failed), and once the server can be asked again the program
// follows what the database holds, without writing anything twice.
#include "FrameFixture.h"
#include "frame/m_menu.h"
#include "platform/db/Schema.h"
#include "platform/grid/DataStore.h"
#include "platform/ui/Action.h"
#include "platform/ui/Events.h"
#include "rights/RightsWindows.h"
#include "shared/FrameTitle.h"
#include "shared/OpenSheet.h"
#include "sheet/w_1_hs.h"
#include "support/ServerRelay.h"

#include <QAction>
#include <QMdiArea>

namespace {

class w_lostw_hs : public w_1_hs {
    Q_OBJECT
public:
    explicit w_lostw_hs(QWidget* parent = nullptr) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("dw_6_yg")); }
};

using Commit = testdb::ServerRelay::Commit;

class LostWriteTest : public RelayFrameFixture {
protected:
    void SetUp() override {
        RelayFrameFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        rights::registerWindows();
        sheet::registerSheet<w_lostw_hs>(QStringLiteral("w_lostw_hs"));
        g().g_yxh = 1;
        g().g_jh = 1;
        // No unread message opens the message window on closing a sheet.
        exec(QStringLiteral("update tzygb set tzb = 1"));
    }
    // The next commit reaches the server and its answer is lost; new connections are refused
    // until letThrough().
    void cutTheAnswer(Commit commit = Commit::Pass) { relay.cutAtCommit(commit, true); }
    void letThrough() { relay.refuse(false); }
    void click(const char* item) { frame->menu()->item(QString::fromLatin1(item))->trigger(); }
    w_lostw_hs* openStaff() {
        s_w0 parm;
        parm.q1 = true;
        parm.tbh = 6;
        return qobject_cast<w_lostw_hs*>(openSheet(QStringLiteral("w_lostw_hs"), parm));
    }
    void expectNotKnownYet(const QString& write) {
        ASSERT_EQ(boxes().size(), 1) << boxTexts().join('\n').toStdString();
        testui::expectNotKnownYet(boxes()[0], write);
    }
};

// 本机机号设置 from 10 to 11, the answer lost: the database has moved the station, the program
// not yet. As soon as the server can be asked again, whatever the user does next, the program is
// on 11 and says so in the title; nothing halts and nothing is refused as a number in use.
TEST_P(LostWriteTest, AStationMoveFoundStoredMovesTheProgram) {
    g().g_wl = 3232235777u;
    g().g_w = -5;
    g().g_g0 = 4;
    g().g_czy = QStringLiteral("王五");
    const QString head(54, QLatin1Char('h'));
    enum Next { OpensASheet, AsksForTheNumberAgain };
    for (const Next next : {OpensASheet, AsksForTheNumberAgain}) {
        SCOPED_TRACE(next == OpensASheet ? "opens a sheet" : "asks for the number again");
        exec(QStringLiteral("delete from jjwtab where j# >= 10 and j# < 20"));
        exec(QStringLiteral("insert into jjwtab (j#, wk#, wk#2, ms, uig, xsb) values (10, :wl, :w, '后台站点', 1, 0)"),
             {{"wl", qulonglong(g().g_wl)}, {"w", g().g_w}});
        g().g_jh = 10;
        frame->setWindowTitle(openingFrameTitle(head));
        ui->clear();

        cutTheAnswer();
        ui->answerWindow(QStringLiteral("11"));
        ui::triggerEvent(frame.get(), "ue_bjjhsz");
        ASSERT_TRUE(relay.commitCut());
        expectNotKnownYet(QStringLiteral("设置本机机号"));
        EXPECT_EQ(g().g_jh, 10);
        EXPECT_EQ(stored(QStringLiteral("select count(*) into :n from jjwtab where j# = 11 and uig = 1")).toInt(), 1);

        letThrough();
        ui->clear();
        if (next == OpensASheet) {
            const ui::Action nextAction;
            ASSERT_TRUE(openStaff());
        } else {
            ui->answerWindow(QStringLiteral("11"));
            ui::triggerEvent(frame.get(), "ue_bjjhsz");
            EXPECT_EQ(ui->calls()[0].parm.stringparm, QStringLiteral("a机号(店0)\t机号(-回收)(11)"));
        }
        EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('\n').toStdString();
        EXPECT_FALSE(ui->halted());
        EXPECT_EQ(g().g_jh, 11);
        EXPECT_EQ(frame->windowTitle(), openingFrameTitle(head));
        EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral("机11岗4王五"))) << frame->windowTitle().toStdString();
        EXPECT_EQ(stored(QStringLiteral("select count(*) into :n from jjwtab where j# >= 10 and j# < 20")).toInt(), 1);
        frame->mdi_1()->closeAllSubWindows();
    }
}

// 修改密码 with the answer lost: the stored form changed in the database. The next change finds
// that out first, so the new password is the one that opens it.
TEST_P(LostWriteTest, APasswordChangeFoundStoredIsTheHeldPassword) {
    g().g_yxh = 5;
    g().g_gw = 5;
    exec(QStringLiteral("update jygtab set se = -7488 where yx# = 5"));  // 123456
    g().g_kl = static_cast<quint16>(-7488);

    cutTheAnswer();
    for (const char* answer : {"123456", "999999999", "999999999"})
        ui->answerWindow(QString::fromLatin1(answer));
    ui::triggerEvent(frame.get(), "ue_xgbrmm");
    ASSERT_TRUE(relay.commitCut());
    expectNotKnownYet(QStringLiteral("修改密码"));
    EXPECT_EQ(static_cast<qint16>(g().g_kl), -7488);
    EXPECT_EQ(stored(QStringLiteral("select se into :se from jygtab where yx# = 5")).toInt(), 17174);

    letThrough();
    ui->clear();
    for (const char* answer : {"999999999", "654321", "654321"})
        ui->answerWindow(QString::fromLatin1(answer));
    ui::triggerEvent(frame.get(), "ue_xgbrmm");
    EXPECT_EQ(boxTexts(), QStringList{"结果信息/修改密码成功"});
    EXPECT_EQ(stored(QStringLiteral("select se into :se from jygtab where yx# = 5")).toInt(), 9776);
    EXPECT_EQ(static_cast<qint16>(g().g_kl), 9776);
}

// Closing a sheet marks the unread message read, and the mark's answer is lost. The next closing
// finds out first: a stored mark leaves the message read, one not stored shows it again.
TEST_P(LostWriteTest, AReadMarkIsFoundOutBeforeTheMessageIsShownAgain) {
    for (const Commit commit : {Commit::Pass, Commit::HoldBack}) {
        const bool committed = commit == Commit::Pass;
        SCOPED_TRACE(committed ? "stored" : "not stored");
        exec(QStringLiteral("insert into tzygb values (1, 0, getdate(), :tz, 2, 0)"),
             {{"tz", committed ? QStringLiteral("读过了") : QStringLiteral("还没读")}});
        ASSERT_TRUE(openStaff());
        ui->clear();
        cutTheAnswer(commit);
        ui->answerWindow(QString());  // the message window, closed
        click("m_exit");
        ASSERT_TRUE(relay.commitCut());
        expectNotKnownYet(QStringLiteral("标记短信已阅"));
        EXPECT_TRUE(frame->mdi_1()->subWindowList().isEmpty());

        letThrough();
        ui->clear();
        ASSERT_TRUE(openStaff());
        if (!committed)
            ui->answerWindow(QString());
        click("m_exit");
        EXPECT_EQ(ui->count(ui::ScriptedService::Kind::Window), committed ? 0 : 1);
        EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(stored(QStringLiteral("select count(*) into :n from tzygb where tzb = 0")).toInt(), 0);
    }
}

// F1 stores the grid's column layout; its answer is lost. The box says that it is not known yet;
// the next F1 finds out and stores the layout once.
TEST_P(LostWriteTest, AColumnLayoutIsFoundOutBeforeItIsStoredAgain) {
    w_lostw_hs* sheet = openStaff();
    ASSERT_TRUE(sheet);
    exec(QStringLiteral("delete from i_dzbgj"));
    ui->clear();
    cutTheAnswer();
    click("m_save");
    ASSERT_TRUE(relay.commitCut());
    expectNotKnownYet(QStringLiteral("存列的宽度和位置"));

    letThrough();
    ui->clear();
    click("m_save");
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('\n').toStdString();
    const QString geometries = QStringLiteral("select count(*) into :n from i_dzbgj where dwn = 'dw_6_yg' and abc = 1");
    EXPECT_EQ(stored(geometries).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, LostWriteTest, ::testing::Values(db::Backend::PostgreSQL), testdb::backendName);

}  // namespace

#include "LostWriteTest.moc"
