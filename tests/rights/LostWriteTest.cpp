// Sending a message and saving permissions when the connection breaks while the commit's answer
// is awaited and the server cannot be asked at once: the box says that it is not known yet (not
// that the write failed), and the same press once the server can be asked again finds out first
// and writes nothing twice.
#include "PermissionFixture.h"

#include "platform/db/Schema.h"
#include "rights/ws_httk.h"
#include "support/ServerRelay.h"
#include "support/WindowInput.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using Commit = testdb::ServerRelay::Commit;

using testdb::readStraight;
using testui::expectNotKnownYet;

class LostMessageTest : public ::testing::TestWithParam<db::Backend> {
protected:
    testui::Scripted ui;
    testdb::Fresh main{db::sqlca()};
    testdb::ServerRelay relay;

    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(main, GetParam());
        if (!relay.usable())
            GTEST_SKIP() << "the test server is not reached through a socket file";
        ASSERT_TRUE(db::sqlca().runScript(db::Schema::demoScript())) << db::sqlca().sqlerrtext.toStdString();
        // The messages go through the secondary server, here the same database.
        ASSERT_TRUE(db::sqlc2().connect(relay.via(main.target()), false)) << db::sqlc2().sqlerrtext.toStdString();
        g().g_yxh = 1;
        g().g_sn = 1;
    }
    void TearDown() override { db::sqlc2().disconnect(); }
    int sent(const QString& text) {
        const QString sql = QStringLiteral("select count(*) into :n from tzygb where tz = '%1'").arg(text);
        return readStraight(main.target(), sql).toInt();
    }
    // One press of a message window's `button`, for `employee` when it asks, confirmed.
    void press(QPushButton* button, const QString& employee) {
        ui->clear();
        if (!employee.isEmpty())
            ui->answerWindow(employee);
        ui->answer(1);
        real::click(button);
        EXPECT_FALSE(ui->pending());
    }
};

// 员工 2 and 后台 (seven back-office staff) with the answer lost and the server out of reach,
// then pressed again with the link back, the window closed and opened anew in between. A message the server stored is not sent again and counts as sent; one it did not
// store is sent then. A press after that is a new message.
TEST_P(LostMessageTest, AMessageFoundSentIsNotSentAgain) {
    const QString staff = QStringLiteral("select count(*) into :n from jygtab where yx# > 0 and yx# < 10000 and gw# <> 7");
    const int backOffice = readStraight(main.target(), staff).toInt();
    ASSERT_EQ(backOffice, 7);
    const struct {
        const char* button;
        QString employee;
        Commit commit;
        int rows;  // of one send
    } cases[] = {
        {"cb_5", "2", Commit::Pass, 1},
        {"cb_5", "2", Commit::HoldBack, 1},
        {"cb_3", {}, Commit::Pass, backOffice},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString text = QStringLiteral("开会%1").arg(++n);
        SCOPED_TRACE(text.toStdString());
        const bool committed = c.commit == Commit::Pass;
        // The window answers through its parameter: each opening has one of its own.
        ui::Message parm;
        parm.stringparm = QStringLiteral("发送短信,") + text;
        ui::Message again = parm;
        {
            ws_httk w(parm);
            w.show();
            auto* button = w.findChild<QPushButton*>(QString::fromLatin1(c.button));
            relay.cutAtCommit(c.commit, true);
            press(button, c.employee);
            ASSERT_TRUE(relay.commitCut());
            ASSERT_EQ(ui->boxes().size(), 2);  // the question, and what became of the send
            EXPECT_EQ(ui->boxes()[1].title, QStringLiteral("错误信息"));
            expectNotKnownYet(ui->boxes()[1], QStringLiteral("发送短信"));
            EXPECT_EQ(sent(text), committed ? c.rows : 0);

            // Still out of reach: said again, nothing written.
            press(button, c.employee);
            ASSERT_EQ(ui->boxes().size(), 2);
            expectNotKnownYet(ui->boxes()[1], QStringLiteral("发送短信"));
            EXPECT_EQ(sent(text), committed ? c.rows : 0);
            EXPECT_EQ(w.mle_1->toPlainText(), text);
        }
        relay.refuse(false);
        ws_httk w(again);
        w.show();
        auto* button = w.findChild<QPushButton*>(QString::fromLatin1(c.button));
        press(button, c.employee);
        EXPECT_EQ(testui::told(*ui), QStringList{"提示/短信发送完成了。"});
        EXPECT_EQ(sent(text), c.rows);

        press(button, c.employee);
        EXPECT_EQ(testui::told(*ui), QStringList{"提示/短信发送完成了。"});
        EXPECT_EQ(sent(text), 2 * c.rows);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LostMessageTest, ::testing::Values(db::Backend::PostgreSQL), testdb::backendName);

class LostPermissionTest : public PermissionFixture {
protected:
    testdb::ServerRelay relay;

    void SetUp() override {
        PermissionFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!relay.usable())
            GTEST_SKIP() << "the test server is not reached through a socket file";
        ASSERT_TRUE(t().connect(relay.via(fresh.target()), false)) << t().sqlerrtext.toStdString();
    }
    void TearDown() override {
        if (t().target() != fresh.target())
            t().connect(fresh.target(), false);
    }
};

// 存盘 with the answer lost: the box does not say that the save failed. Pressed again once the
// server can be asked, the save is found stored and said so.
TEST_P(LostPermissionTest, ASaveFoundStoredIsSaidToBeStored) {
    w_qxsz w;
    w.show();
    ASSERT_EQ(choose(w, QStringLiteral("3")), 0);
    w.dw_2->setItem(2, QStringLiteral("c_4"), 1);  // 乙: word 0, bit 1
    relay.cutAtCommit(Commit::Pass, true);
    real::click(w.cb_1);
    ASSERT_TRUE(relay.commitCut());
    ASSERT_EQ(ui->boxes().size(), 1) << boxes().join('\n').toStdString();
    expectNotKnownYet(ui->boxes()[0], QStringLiteral("权限存盘"));
    const QString word0 = QStringLiteral("select q into :q from jqxtab where q# = 3 and st = 0");
    EXPECT_EQ(readStraight(fresh.target(), word0).toInt(), 0x7);

    relay.refuse(false);
    ui->clear();
    real::click(w.cb_1);
    EXPECT_EQ(boxes(), QStringList{"信息/存盘成功！"});
    EXPECT_EQ(readStraight(fresh.target(), word0).toInt(), 0x7);
}

INSTANTIATE_TEST_SUITE_P(Backends, LostPermissionTest, ::testing::Values(db::Backend::PostgreSQL), testdb::backendName);

}  // namespace
