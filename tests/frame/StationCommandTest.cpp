/*
 * Tests the frame's station-number command, which is fired as the "ue_bjjhsz" event and answered
 * through the scripted window service. A positive answer takes that number: it writes a jjwtab
 * station row and a jbrtab partner row numbered 20000 plus the station, and it puts the number
 * into the frame title. A negative answer gives a number back. Each test first seeds jjwtab and
 * jbrtab through the fixture helpers, then calls run() and checks g_jh, the boxes shown, whether
 * the command halted, and which rows are left.
 */
#include "FrameFixture.h"
#include "platform/ui/Events.h"

#include <QScopeGuard>

namespace {

using Kind = ui::ScriptedService::Kind;

class StationCommandTest : public FrameFixture {
protected:
    // Fixed globals let the tests compare the written rows and the title with known values.
    void SetUp() override {
        FrameFixture::SetUp();
        if (IsSkipped())
            return;
        g().g_yxh = 9;
        // These two values must come back in wk# and wk#2 of a newly taken station row, unlike the
        // fixed 7s that station() writes.
        g().g_wl = 3232235777u;
        g().g_w = -5;
        g().g_sn = 1;
        g().g_s2 = 2;
        g().g_g0 = 4;
        g().g_czy = QStringLiteral("王五");
        // The padding is compared in full, so only the 机 part of the tail may change: 机0 becomes
        // 机7 after taking 7.
        frame->setWindowTitle(QString(54, QLatin1Char('h')) + QString(8, QLatin1Char(' ')) +
                              QStringLiteral("主1从2机0岗4王五"));
    }
    // A station row with fixed wk# values; uig says which machine holds it, and the tests compare
    // it with g_yxh (9).
    void station(int j, int uig = 0) {
        exec(QStringLiteral("insert into jjwtab (j#, wk#, wk#2, ms, uig, xsb) values (:j, 7, 7, '后台站点', :u, 0)"),
             {{"j", j}, {"u", uig}});
    }
    void partner(int bx, const char* htt = "2020-01-01 00:00:00.000") {
        exec(QStringLiteral("insert into jbrtab (bx#, mc, htt) values (:bx, :mc, :htt)"),
             {{"bx", bx}, {"mc", QString::number(bx)}, {"htt", db::toDateTime(QString::fromLatin1(htt))}});
    }
    QList<int> stations() { return numbers(QStringLiteral("select j# from jjwtab order by j#")); }
    QList<int> partners() { return numbers(QStringLiteral("select bx# from jbrtab order by bx#")); }
    // Returns the first column of each row as an int, in the order the SQL gives.
    QList<int> numbers(const QString& sql) {
        QList<db::Row> rows;
        t().selectRows(sql, {}, rows);
        QList<int> out;
        for (const auto& r : rows)
            out << r.value(0).toInt();
        return out;
    }
    // The answer is queued before the event fires, because the command asks for the number while
    // it runs.
    void run(const QString& answer) {
        ui->answerWindow(answer);
        ui::triggerEvent(frame.get(), "ue_bjjhsz");
    }
};

// None of these answers writes a row or a box. The command halts only when the machine has no
// number yet (g_jh 0). For 65541, dropping the high 16 bits would leave 65541 − 65536 = 5, yet the
// command must still not treat it as station 5.
TEST_P(StationCommandTest, AnswersThatChangeNothing) {
    struct Case {
        int jh;
        QString answer;
        bool halts;
    };
    const Case cases[] =
        {
            {5, "5", false},    {5, "0", false}, {5, "abc", false},   {5, "211", false},
            {5, "-211", false}, {0, "0", true},  {0, "abc", true},    {0, "211", true},
            {0, "-211", true},  {0, "", true},   {5, "65541", false},  // out of 16 bits: no number, not station 5
        };
    station(5, 9);
    for (const Case& c : cases) {
        ui->clear();
        g().g_jh = c.jh;
        run(c.answer);
        EXPECT_EQ(ui->halted(), c.halts) << c.jh << " " << c.answer.toStdString();
        EXPECT_TRUE(ui->boxes().isEmpty());
        EXPECT_EQ(g().g_jh, c.jh);
        EXPECT_EQ(stations(), QList<int>{5});
    }
    // The first prompt shows the machine's current number (5) in its last brackets.
    EXPECT_EQ(ui->calls()[0].parm.stringparm, QStringLiteral("a机号(店1)\t机号(-回收)(5)"));
}

TEST_P(StationCommandTest, TakingANumberWritesTheRowsAndTheTitle) {
    station(0);  // a row numbered 0 is never the command's to delete
    run(QStringLiteral("7"));
    EXPECT_FALSE(ui->halted());
    EXPECT_TRUE(ui->boxes().isEmpty());
    EXPECT_EQ(g().g_jh, 7);
    // Station 7 is added and row 0 stays; 20007 is 20000 + 7.
    EXPECT_EQ(stations(), (QList<int>{0, 7}));
    EXPECT_EQ(partners(), QList<int>{20007});
    db::Params row;
    // A zero return is required before the selected values are read.
    ASSERT_EQ(
        t().selectInto(
            QStringLiteral("select wk#, wk#2, ms, uig, xsb into :wl, :w, :ms, :uig, :xsb from jjwtab where j# = 7"), {},
            row),
        0);
    // The new row takes wk#, wk#2 and uig from g_wl, g_w and g_yxh.
    EXPECT_EQ(row.value("wl").toULongLong(), 3232235777u);
    EXPECT_EQ(row.value("w").toInt(), -5);
    EXPECT_EQ(row.value("ms").toString(), QStringLiteral("后台站点"));
    EXPECT_EQ(row.value("uig").toInt(), 9);
    EXPECT_EQ(row.value("xsb").toInt(), 0);
    ASSERT_EQ(
        t().selectInto(
            QStringLiteral("select mc, bz, sdr, lb, htt into :mc, :bz, :sdr, :lb, :htt from jbrtab where bx# = 20007"),
            {}, row),
        0);
    EXPECT_EQ(row.value("mc").toString(), QStringLiteral("20007"));
    EXPECT_EQ(row.value("bz").toString(), QStringLiteral("20007"));
    EXPECT_EQ(row.value("sdr").toInt(), 1);
    EXPECT_EQ(row.value("lb").toInt(), 0);
    EXPECT_TRUE(db::toDateTime(row.value("htt")).isValid());
    EXPECT_EQ(frame->windowTitle(),
              QString(54, QLatin1Char('h')) + QString(8, QLatin1Char(' ')) + QStringLiteral("主1从2机7岗4王五"));
}

// Moving from 3 to 8 deletes station 3 and partner 20003. The partner row 20008 that already
// exists is kept with its old htt instead of being written again, and 20000, which belongs to no
// station, is untouched.
TEST_P(StationCommandTest, TakingANewNumberMovesTheMachineAndKeepsALeftoverPartnerRow) {
    g().g_jh = 3;
    station(3, 9);
    partner(20003);
    partner(20008, "2019-05-06 07:08:09.000");
    partner(20000);
    run(QStringLiteral("8"));
    EXPECT_EQ(g().g_jh, 8);
    EXPECT_EQ(stations(), QList<int>{8});
    EXPECT_EQ(partners(), (QList<int>{20000, 20008}));
    EXPECT_EQ(db::toDateTime(value(QStringLiteral("select htt into :h from jbrtab where bx# = 20008"))),
              db::toDateTime(QStringLiteral("2019-05-06 07:08:09.000")));
    EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral("主1从2机8岗4王五")));
}

// The refusal is the same whether or not the machine has a number, and the owner of 7 stays 12.
TEST_P(StationCommandTest, ANumberInUseIsRefused) {
    station(7, 12);
    for (int jh : {3, 0}) {
        ui->clear();
        g().g_jh = jh;
        run(QStringLiteral("7"));
        EXPECT_EQ(boxTexts(), QStringList{"敬告/该机号已有，机号不能相重！"});
        EXPECT_EQ(ui->halted(), jh == 0);
        EXPECT_EQ(g().g_jh, jh);
    }
    EXPECT_EQ(value(QStringLiteral("select uig into :u from jjwtab where j# = 7")).toInt(), 12);
}

// Another machine takes the same free number between this one's check and its write (here: a
// trigger writes the other machine's row just before ours): the same words as above.
TEST_P(StationCommandTest, ANumberTakenAtTheSameMomentIsRefusedInTheSameWords) {
    // The trigger inserts the other machine's row (uig 12) just before ours, so our insert meets a
    // duplicate. The uig guard stops the trigger from firing again on its own insert.
    station(3, 9);
    const QString other = QStringLiteral("insert into jjwtab (\"j#\", uig) values (new.\"j#\", 12)");
    // SQLite takes the body inline; PostgreSQL needs a trigger function.
    if (GetParam() == db::Backend::SQLite) {
        raw(QStringLiteral("create trigger race before insert on jjwtab when new.uig <> 12 begin %1; end").arg(other));
    } else {
        raw(QStringLiteral("create function race() returns trigger as $$ begin if new.uig <> 12 then %1; end if; "
                           "return new; end $$ language plpgsql")
                .arg(other));
        raw(QStringLiteral("create trigger race before insert on jjwtab for each row execute function race()"));
    }
    g().g_jh = 3;
    run(QStringLiteral("7"));
    EXPECT_EQ(boxTexts(), QStringList{"敬告/该机号已有，机号不能相重！"});
    EXPECT_EQ(g().g_jh, 3);
    // Only 3 remains, so the trigger's row was undone together with ours, and no transaction is
    // left open.
    EXPECT_EQ(stations(), QList<int>{3});
    EXPECT_FALSE(t().inTransaction());
}

TEST_P(StationCommandTest, ARefusedInsertKeepsTheOldNumberAndItsRows) {
    station(3, 9);
    partner(20003);
    // With partner inserts refused, the station change must be undone as well: stations and
    // partners stay as they were.
    refuseInserts(QStringLiteral("jbrtab"));
    for (int jh : {3, 0}) {
        ui->clear();
        g().g_jh = jh;
        run(QStringLiteral("7"));
        ASSERT_EQ(ui->boxes().size(), 1);
        EXPECT_EQ(ui->boxes()[0].title, QStringLiteral("错误信息"));
        EXPECT_TRUE(ui->boxes()[0].text.contains(QStringLiteral("拒绝写入"))) << ui->boxes()[0].text.toStdString();
        EXPECT_EQ(ui->halted(), jh == 0);
        EXPECT_EQ(g().g_jh, jh);
        EXPECT_EQ(stations(), QList<int>{3});
        EXPECT_EQ(partners(), QList<int>{20003});
    }
}

// The check whether the number exists cannot read: the box says why (the server out of reach,
// in the program's words; the database's reason), not only that nothing was written.
TEST_P(StationCommandTest, ACheckThatCannotReadSaysWhy) {
    station(3, 9);
    g().g_jh = 3;
    enum Fault { TableGone, ServerOutOfReach };
    for (Fault fault : {TableGone, ServerOutOfReach}) {
        SCOPED_TRACE(testing::Message() << "fault " << fault);
        ui->clear();
        testdb::CuttableWay way;
        // Restores the cut way and reconnects to the main target. The scope guard runs it if an
        // assertion leaves early; it is also called explicitly so that stations() can read.
        const auto reachAgain = [&] {
            way.restore();
            if (t().target() != main.target()) {
                ASSERT_TRUE(t().connect(main.target(), false)) << t().sqlerrtext.toStdString();
            }
        };
        const auto back = qScopeGuard(reachAgain);
        QString said;
        if (fault == TableGone) {
            raw(QStringLiteral("alter table jjwtab rename to jjwtab_away"));
            said = QStringLiteral("jjwtab");
        } else {
            // The cut only runs on PostgreSQL with a usable way; otherwise that fault is skipped.
            if (GetParam() != db::Backend::PostgreSQL || !way.usable())
                continue;
            // The connection goes through the way so that cut() severs exactly this connection.
            ASSERT_TRUE(t().connect(way.via(main.target()), false)) << t().sqlerrtext.toStdString();
            way.cut({&t()});
            said = QStringLiteral("与数据库服务器的连接已经中断，重新连接没有成功");
        }
        run(QStringLiteral("7"));
        ASSERT_EQ(ui->boxes().size(), 1);
        EXPECT_EQ(ui->boxes()[0].title, QStringLiteral("错误信息"));
        EXPECT_EQ(ui->boxes()[0].icon, ui::Icon::StopSign);
        EXPECT_TRUE(ui->boxes()[0].text.contains(said)) << ui->boxes()[0].text.toStdString();
        EXPECT_FALSE(ui->halted());
        EXPECT_EQ(g().g_jh, 3);
        // The table name is put back before stations() reads it.
        if (fault == TableGone)
            raw(QStringLiteral("alter table jjwtab_away rename to jjwtab"));
        else
            reachAgain();
        EXPECT_EQ(stations(), QList<int>{3});
    }
}

// Each case resets both tables. Giving back 5 deletes it even though uig 12 is not this machine's
// 9, and says so. Giving back the machine's own 3 halts, yet g_jh still reads 3.
TEST_P(StationCommandTest, GivingBack) {
    struct Case {
        int jh;
        QString answer;
        QString box;
        bool halts;
        QList<int> stationsLeft;
    };
    const Case cases[] = {
        {3, "-9", "敬告/无此机号可回收！", false, {3, 5}},       {0, "-9", "敬告/无此机号可回收！", true, {3, 5}},
        {3, "-5", "信息/回收的是其他机器的机号！", false, {3}},  {0, "-5", "信息/回收的是其他机器的机号！", true, {3}},
        {3, "-3", "信息/机号已回收，该机已无机号！", true, {5}},
    };
    for (const Case& c : cases) {
        ui->clear();
        exec(QStringLiteral("delete from jjwtab"));
        exec(QStringLiteral("delete from jbrtab"));
        station(3, 9);
        station(5, 12);  // taken by somebody else: giving back does not look at that
        partner(20003);
        partner(20005);
        g().g_jh = c.jh;
        run(c.answer);
        EXPECT_EQ(boxTexts(), QStringList{c.box}) << c.jh << c.answer.toStdString();
        EXPECT_EQ(ui->halted(), c.halts) << c.jh << c.answer.toStdString();
        EXPECT_EQ(g().g_jh, c.jh);
        EXPECT_EQ(stations(), c.stationsLeft) << c.jh << c.answer.toStdString();
        QList<int> partnersLeft;
        // Partners follow the stations left: {3, 5} expects {20003, 20005}.
        for (int j : c.stationsLeft)
            partnersLeft << 20000 + j;
        EXPECT_EQ(partners(), partnersLeft);
    }
}

BACKOFFICE_BOTH_BACKENDS(StationCommandTest);

}  // namespace
