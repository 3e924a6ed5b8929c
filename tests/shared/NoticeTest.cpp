#include "platform/db/Transaction.h"
#include "shared/Globals.h"
#include "shared/Notice.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

namespace {

using db::Transaction;

class NoticeTest : public ::testing::TestWithParam<db::Backend> {
protected:
    testui::Scripted ui;
    testdb::Fresh fresh{db::sqlca()};

    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        g().g_yxh = 7;
    }

    void message(int tzy, int tzb, const char* tzt, const QString& tz) {
        ASSERT_EQ(
            db::sqlca().execute(QStringLiteral("insert into tzygb values (:a, :b, :c, :d, 1, 0)"),
                                {{"a", tzy}, {"b", tzb}, {"c", db::toDateTime(QString::fromLatin1(tzt))}, {"d", tz}}),
            Transaction::Success)
            << db::sqlca().sqlerrtext.toStdString();
        db::sqlca().commit();
    }

    // The texts of employee 7's unread messages, ordered.
    QStringList unread() {
        QList<db::Row> rows;
        db::sqlca().selectRows(QStringLiteral("select tz from tzygb where tzy = 7 and tzb = 0 order by tz"), {}, rows);
        QStringList out;
        for (const auto& r : rows)
            out << r.value(0).toString();
        return out;
    }

    // The parameters the message window was opened with.
    QStringList shown() {
        QStringList out;
        for (const auto& c : ui->calls())
            if (c.kind == ui::ScriptedService::Kind::Window && c.name == QLatin1String("ws_httk"))
                out << c.parm.stringparm;
        return out;
    }
};

TEST_P(NoticeTest, NothingUnreadOpensNothing) {
    message(7, 1, "2026-01-01 08:00:00.000", QStringLiteral("已读"));
    message(8, 0, "2026-01-01 09:00:00.000", QStringLiteral("别人的"));
    unreadNotice();
    EXPECT_TRUE(shown().isEmpty());
}

TEST_P(NoticeTest, ShowsTheNewestAndCountsTheRest) {
    message(7, 0, "2026-01-01 08:00:00.001", QStringLiteral("a最早"));
    message(7, 0, "2026-01-01 08:00:00.002", QStringLiteral("b中间"));
    message(7, 0, "2026-01-01 08:00:00.003", QStringLiteral("c最新"));
    message(7, 1, "2026-01-02 08:00:00.000", QStringLiteral("已读的更新"));
    for (int i = 0; i < 3; ++i)
        ui->answerWindow(QStringLiteral("0"));

    unreadNotice();
    unreadNotice();
    unreadNotice();
    unreadNotice();  // nothing left

    EXPECT_EQ(shown(),
              (QStringList{QStringLiteral("阅读短信(未阅2条),c最新"), QStringLiteral("阅读短信(未阅1条),b中间"),
                           QStringLiteral("阅读短信(未阅0条),a最早")}));
    EXPECT_TRUE(unread().isEmpty());
}

TEST_P(NoticeTest, MessagesSharingTheNewestTimeAreShownTogetherAndMarkedTogether) {
    message(7, 0, "2026-01-01 08:00:00.000", QStringLiteral("a旧的"));
    message(7, 0, "2026-01-01 09:30:00.250", QStringLiteral("b同时一"));
    message(7, 0, "2026-01-01 09:30:00.250", QStringLiteral("c同时二"));
    ui->answerWindow(QStringLiteral("0"));

    unreadNotice();

    ASSERT_EQ(shown().size(), 1);
    const QString p = shown().first();
    EXPECT_TRUE(p.startsWith(QStringLiteral("阅读短信(未阅1条),"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("b同时一")) && p.contains(QStringLiteral("c同时二"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QLatin1Char('\n')));
    EXPECT_EQ(unread(), QStringList{QStringLiteral("a旧的")});
}

TEST_P(NoticeTest, TextWithCommasIsHandedOnWhole) {
    message(7, 0, "2026-01-01 08:00:00.000", QStringLiteral("一,二,三"));
    ui->answerWindow(QStringLiteral("0"));
    unreadNotice();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("阅读短信(未阅0条),一,二,三")});
}

TEST_P(NoticeTest, AMessageStampedByTheServerIsMarkedRead) {
    // The send time as the server sets it, with its fractions of a second, must find its row.
    ASSERT_EQ(db::sqlca().execute(QStringLiteral("insert into tzygb (tzy, tzb, tzt, tz, fxr, fd0) "
                                                 "values (7, 0, getdate(), :tz, 1, 0)"),
                                  {{"tz", QStringLiteral("服务器时间")}}),
              Transaction::Success)
        << db::sqlca().sqlerrtext.toStdString();
    db::sqlca().commit();
    ui->answerWindow(QStringLiteral("0"));
    unreadNotice();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("阅读短信(未阅0条),服务器时间")});
    EXPECT_TRUE(unread().isEmpty());
}

// Another program's send time, in a form of its own or with the microseconds a PostgreSQL column
// may keep, finds its message too: shown once, and marked read.
TEST_P(NoticeTest, AMessageAnotherProgramStampedIsShownAndMarkedRead) {
    const bool pg = GetParam() == db::Backend::PostgreSQL;
    if (pg) {
        ASSERT_TRUE(db::sqlca().runNative(QStringLiteral("alter table tzygb alter column tzt type timestamp(6)")));
    }
    ASSERT_TRUE(db::sqlca().runNative(QStringLiteral("insert into tzygb (tzy, tzb, tzt, tz, fxr, fd0) values (7, 0, %1, '别处发的', 1, 0)")
                                          .arg(pg ? QStringLiteral("'2026-01-01 08:00:00.123456'")
                                                  : QStringLiteral("'2026-01-01T08:00:00.123456'"))));
    ui->answerWindow(QStringLiteral("0"));
    unreadNotice();
    unreadNotice();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("阅读短信(未阅0条),别处发的")});
    EXPECT_TRUE(unread().isEmpty());
}

TEST_P(NoticeTest, AReadMarkTheDatabaseRefusesIsSaidAndTheMessageStaysUnread) {
    message(7, 0, "2026-01-01 08:00:00.000", QStringLiteral("今晚开会"));
    const QString why = testdb::failCommits(db::sqlca(), QStringLiteral("tzygb"));
    ui->answerWindow(QStringLiteral("0"));
    unreadNotice();
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_TRUE(ui->boxes().first().text.contains(why)) << ui->boxes().first().text.toStdString();
    EXPECT_FALSE(db::sqlca().inTransaction());
    EXPECT_EQ(unread(), QStringList{QStringLiteral("今晚开会")});

    // Shown again next time, and marked then.
    testdb::allowCommits(db::sqlca(), QStringLiteral("tzygb"));
    ui->answerWindow(QStringLiteral("0"));
    unreadNotice();
    EXPECT_EQ(shown().size(), 2);
    EXPECT_TRUE(unread().isEmpty());
}

BACKOFFICE_BOTH_BACKENDS(NoticeTest);

}  // namespace
