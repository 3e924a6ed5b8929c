/*
 * Tests the message list sheet w_tzygb against a fresh database. It checks that the list shows
 * only messages whose recipient is on the staff. A double click on a text opens the reading window
 * and marks that message read, both stored and in the grid; a double click elsewhere on a row does
 * nothing, and one over empty space opens the sending window. The fixture seeds two staff and four
 * messages, opens the sheet through a frame with fixed parameters, and reads the stored read marks
 * back. The list also takes no typing, asks nothing on close and ignores the insert and delete
 * commands.
 */
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "rights/RightsWindows.h"
#include "platform/gridview/GridView.h"
#include "rights/w_tzygb.h"
#include "sheet/GridInput.h"
#include "shared/Globals.h"
#include "support/ScriptedUi.h"
#include "support/SheetFrame.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"
#include "support/WindowInput.h"

#include <QLabel>
#include <QTableView>
#include <gtest/gtest.h>

class MessageListTest : public testdb::Fixture {
protected:
    testui::Scripted ui;
    testsettings::Folder folder;
    testdb::Fresh fresh{db::sqlca()};
    testframe::SheetFrame frame;

    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        rights::registerWindows();
        g().g_yxh = 2;
        g().g_jh = 1;
        // Recipient 99 gets no staff row, so its message must stay out of the list; the message to
        // 3 has a null text, so its reading window opens with nothing after the comma.
        exec(QStringLiteral("insert into jygtab (yx#, xm, ybm) values (2, '李', 0), (3, '王', 0)"));
        message(2, "2024-06-01 09:00:00.250", QStringLiteral("开会"));
        message(3, "2024-06-02 10:30:00.000", QVariant());
        message(2, "2024-06-03 11:00:00.000", QStringLiteral("盘点"));
        message(99, "2024-06-03 11:00:00.000", QStringLiteral("无人收"));
    }
    void message(int to, const char* at, const QVariant& text) {
        // Every seeded message starts unread (tzb 0) with fxr and fd0 at 1; the time is parsed
        // with milliseconds, so 开会 keeps its .250.
        exec(QStringLiteral("insert into tzygb (tzy, tzb, tzt, tz, fxr, fd0) values (:y, 0, :t, :z, 1, 1)"),
             {{"y", to}, {"t", QDateTime::fromString(QString::fromLatin1(at), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))},
              {"z", text}});
    }
    testframe::SheetHandle<w_tzygb> openList() {
        s_w0 parm;
        parm.q1 = true;
        parm.tbh = 40;
        return frame.open<w_tzygb>(parm);
    }
    QStringList readMarks() {
        QList<db::Row> rs;
        // Ordered by time then recipient, the seeded rows read 开会 to 2, the null text to 3, 盘点 to
        // 2, then 无人收 to 99; reading 开会 thus gives 2:1, 3:0, 2:0, 99:0.
        db::sqlca().selectRows(QStringLiteral("select tzy, tzb from tzygb order by tzt, tzy"), {}, rs);
        db::sqlca().commit();
        QStringList out;
        for (const auto& r : rs)
            out << QStringLiteral("%1:%2").arg(r.value(0).toInt()).arg(r.value(1).toInt());
        return out;
    }
    // Grid rows count from 1, so 0 means no row has that text; the tests also pass 0 as the row of
    // the empty space below the rows.
    static long long rowOf(const w_tzygb& s, const QString& text) {
        for (long long r = 1; r <= s.dw_1->rowCount(); ++r)
            if (s.dw_1->item(r, QStringLiteral("tz")).toString() == text)
                return r;
        return 0;
    }
};

TEST_P(MessageListTest, ListsMessagesWhoseRecipientIsOnTheStaff) {
    auto s = openList();
    // Only three of the four seeded messages are listed, because 99 is not in jygtab.
    EXPECT_EQ(s->dw_1->rowCount(), 3);
    EXPECT_EQ(rowOf(*s, QStringLiteral("无人收")), 0);
    s->activate();
    EXPECT_EQ(s->i_bbm, QStringLiteral("短信查询表"));
    EXPECT_EQ(s->i_j.c, QStringList({"tzt", "fxr", "fd0"}));
    EXPECT_EQ(s->i_j.g, QList<int>({19, 1, 27}));
}

TEST_P(MessageListTest, DoubleClickingATextOpensItAndMarksItRead) {
    struct Case {
        QString text;        // the row's text; "" for the message without text
        QString object;
        bool onRow;
        QString opened;      // window parameter; empty: nothing opened
        QStringList marks;
    };
    const QStringList unread{"2:0", "3:0", "2:0", "99:0"};
    const Case cases[] = {
        {"开会", "tz", true, "阅读短信,开会", {"2:1", "3:0", "2:0", "99:0"}},
        {"", "tz", true, "阅读短信,", {"2:0", "3:1", "2:0", "99:0"}},
        {"盘点", "tzt", true, "", unread},
        {"盘点", "xm", true, "", unread},
        {"", "", false, "发送短信,", unread},
        {"", "tzy_t", false, "发送短信,", unread},
    };
    for (const Case& c : cases) {
        // Each case starts from all messages unread and a newly opened list, so no mark carries
        // over from the case before.
        exec(QStringLiteral("update tzygb set tzb = 0"));
        ui->clear();
        auto s = openList();
        const long long row = c.onRow ? rowOf(*s, c.text) : 0;
        ASSERT_TRUE(!c.onRow || row > 0);
        // Only cases that expect a window queue an answer for it.
        if (!c.opened.isEmpty())
            ui->answerWindow(QStringLiteral("0"));
        // Row 0 stands for empty space, which opens the sending window with an empty text for any
        // object; on a row, only the tz column opens the reading window.
        s->dw_1_doubleclicked(0, 0, long(row), c.object);
        QStringList opened;
        for (const auto& call : ui->calls())
            if (call.kind == ui::ScriptedService::Kind::Window)
                opened << call.name + QLatin1Char('/') + call.parm.stringparm;
        EXPECT_EQ(opened, c.opened.isEmpty() ? QStringList() : QStringList{"ws_httk/" + c.opened})
            << c.object.toStdString();
        EXPECT_EQ(readMarks(), c.marks) << c.object.toStdString();
        if (c.onRow) {
            // The grid's own tzb matches what was stored: 1 only after a double click on the text.
            EXPECT_EQ(s->dw_1->item(row, QStringLiteral("tzb")).toInt(), c.object == "tz" ? 1 : 0);
        }
    }
}

// As a person does it, each event to the widget under the pointer: the list opens no editor, so
// the cell itself takes the whole double click.
TEST_P(MessageListTest, ADoubleClickMadeWithTheMouseOpensTheTextUnderIt) {
    // The Heard wrapper is registered under its own name, so the frame can open it and record each
    // double click the sheet receives.
    sheet::registerSheet<gridinput::Heard<w_tzygb>>(QStringLiteral("t_heard_tzygb"));
    frame->resize(1600, 600);
    frame->show();
    for (const char* column : {"tz", "tzt"}) {
        SCOPED_TRACE(column);
        exec(QStringLiteral("update tzygb set tzb = 0"));
        ui->clear();
        s_w0 parm;
        parm.q1 = true;
        parm.tbh = 40;
        auto s = frame.open<w_tzygb>(QStringLiteral("t_heard_tzygb"), parm);
        ASSERT_TRUE(s);
        gridinput::show(*s);
        const long long row = rowOf(*s, QStringLiteral("开会"));
        const bool opens = column == QLatin1String("tz");
        if (opens)
            ui->answerWindow(QStringLiteral("0"));
        const real::Took took = gridinput::doubleClick(*s, QString::fromLatin1(column), row);
        // The table's viewport, not an editor, takes the events, since the list opens none.
        EXPECT_EQ(took, s->dw_1_view->table()->viewport());
        EXPECT_EQ(static_cast<gridinput::Heard<w_tzygb>*>(s.get())->doubleClicks,
                  QStringList{QStringLiteral("%1 %2").arg(row).arg(QLatin1String(column))});
        EXPECT_EQ(ui->count(ui::ScriptedService::Kind::Window), opens ? 1 : 0);
        // 开会 sorts first in readMarks, so the first mark is its own.
        EXPECT_EQ(readMarks().first(), opens ? QStringLiteral("2:1") : QStringLiteral("2:0"));
        EXPECT_EQ(s->dw_1->item(row, QStringLiteral("tzb")).toInt(), opens ? 1 : 0);
    }
}

// The list never writes its messages: what is typed over a text goes nowhere, and the double
// click shows the message as it is stored.
TEST_P(MessageListTest, ItsCellsTakeNoTyping) {
    frame->resize(1600, 600);
    frame->show();
    auto s = openList();
    ASSERT_TRUE(s);
    gridinput::show(*s);
    const long long row = rowOf(*s, QStringLiteral("开会"));
    for (const char* column : {"tz", "tzb", "fxr"}) {
        SCOPED_TRACE(column);
        real::click(s->dw_1_view, real::cell(s->dw_1_view, row, QString::fromLatin1(column)));
        // No editor opens on any column, so the typed characters and Return land on the view
        // alone.
        EXPECT_EQ(s->dw_1_view->editor(), nullptr);
        real::type(s->dw_1_view, QStringLiteral("12xyz"));
        real::key(s->dw_1_view, Qt::Key_Return);
    }
    EXPECT_EQ(s->dw_1->item(row, QStringLiteral("tz")).toString(), QStringLiteral("开会"));
    EXPECT_EQ(s->dw_1->item(row, QStringLiteral("tzb")).toInt(), 0);
    EXPECT_EQ(s->dw_1->item(row, QStringLiteral("fxr")).toInt(), 1);
    // Nothing typed changed a value or flagged a row as modified.
    EXPECT_EQ(s->dw_1->modifiedCount(), 0);

    // Clicking the cell and typing over it must not keep the double click from opening the stored
    // text.
    ui->answerWindow(QStringLiteral("0"));
    real::doubleClick(s->dw_1_view, real::cell(s->dw_1_view, row, QStringLiteral("tz")));
    QStringList opened;
    for (const auto& call : ui->calls())
        if (call.kind == ui::ScriptedService::Kind::Window)
            opened << call.name + QLatin1Char('/') + call.parm.stringparm;
    EXPECT_EQ(opened, QStringList{QStringLiteral("ws_httk/阅读短信,开会")});
}

// Messages that another program wrote, their time in a form of its own (on PostgreSQL with the
// microseconds its column keeps), are marked read by the double click as well, each alone.
TEST_P(MessageListTest, AMessageWrittenElsewhereIsMarkedReadToo) {
    const bool pg = GetParam() == db::Backend::PostgreSQL;
    if (pg) {
        // The column is widened to six fractional digits, so the microseconds in the inserts below
        // are kept as written.
        ASSERT_TRUE(db::sqlca().runNative(QStringLiteral("alter table tzygb alter column tzt type timestamp(6)")));
    }
    const struct {
        const char* text;
        const char* sqlite;
        const char* postgres;
    } messages[] = {
        {"周报", "'2024-06-04'", "'2024-06-04 00:00:00.0002'"},
        {"例会", "'2024-06-04T09:00:00'", "'2024-06-04 09:00:00.000499'"},
        {"盘库", "'2024-06-04 10:00:00.123456'", "'2024-06-04 10:00:00.123456'"},
    };
    for (const auto& m : messages)
        ASSERT_TRUE(db::sqlca().runNative(QStringLiteral("insert into tzygb (tzy, tzb, tzt, tz, fxr, fd0) values (2, 0, %1, '%2', 1, 1)")
                                              .arg(QLatin1String(pg ? m.postgres : m.sqlite), QString::fromUtf8(m.text))));
    frame->resize(1600, 600);
    frame->show();
    auto s = openList();
    ASSERT_TRUE(s);
    gridinput::show(*s);
    const auto unread = [&] {
        return value(QStringLiteral("select count(*) from tzygb where tzb = 0")).toInt();
    };
    // Seven unread: the four seeded in SetUp plus the three inserted here.
    ASSERT_EQ(unread(), 7);
    for (const auto& m : messages) {
        SCOPED_TRACE(m.text);
        const long long row = rowOf(*s, QString::fromUtf8(m.text));
        ASSERT_GT(row, 0);
        const int before = unread();
        ui->answerWindow(QStringLiteral("0"));
        gridinput::doubleClick(*s, QStringLiteral("tz"), row);
        // Each double click marks exactly the message clicked, whatever form or precision its
        // stored time has.
        EXPECT_EQ(unread(), before - 1);
        EXPECT_EQ(value(QStringLiteral("select tzb from tzygb where tz = :z"), {{"z", QString::fromUtf8(m.text)}}).toInt(), 1);
    }
    EXPECT_TRUE(ui->boxes().isEmpty());
}

TEST_P(MessageListTest, ClosingAsksNothingAndTheEditCommandsAreOff) {
    auto s = openList();
    // A change in the grid gives closing something it could ask about; it still asks nothing.
    s->dw_1->setItem(1, QStringLiteral("tzb"), 1);
    frame.command("m_insert");
    frame.command("m_d");
    // Neither the insert nor the delete command changed the number of rows.
    EXPECT_EQ(s->dw_1->rowCount(), 3);
    EXPECT_EQ(s->closequery(), 0);
    EXPECT_TRUE(ui->calls().isEmpty());
}

TEST_P(MessageListTest, OverEmptySpaceTheHelpLabelInvitesToWrite) {
    auto s = openList();
    // Row 0 puts the pointer over empty space, so no tip text is set and the help label shows.
    s->dw_1_ue_mouseon(0, 200, 500);
    EXPECT_TRUE(s->i_atp.isEmpty());
    EXPECT_FALSE(s->st_help->isHidden());
    EXPECT_EQ(s->st_help->text(), QStringLiteral("双击可发短信"));
}

// Every test runs once for each backend this macro supplies; GetParam in SetUp and in the
// timestamp test reports which one is in use.
BACKOFFICE_BOTH_BACKENDS(MessageListTest);
