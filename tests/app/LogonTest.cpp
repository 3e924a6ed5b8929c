/*
 * Tests logon against the demo data on each backend. Every fixture opens both connections fresh,
 * loads the demo rows, sets the supervisor's stored password word and adds a store row on sqlc2,
 * while a settings folder supplies the password section and the machine identity. The tests check
 * which globals a good logon fills, that each bad number or password is refused without leaving
 * anyone logged on, that the logon window ends after three refusals, that logon fails with no
 * password settings, and that machineIdentity reads its settings.
 */
#include "app/AppWindows.h"
#include "app/Logon.h"
#include "app/Startup.h"
#include "app/w_logon.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp936.h"
#include "shared/Globals.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// The demo store on both connections; this machine is the demo's station 3 (192.168.1.13) and
// the supervisor's password is 1 (the test constants give -3833).
class LogonTest : public ::testing::TestWithParam<db::Backend> {
protected:
    testui::Scripted ui;
    // The machine section's wl and w come back as g_wl and g_w in the first test.
    testsettings::Folder folder{QString::fromUtf8(testsettings::kPasswordSection) +
                                QStringLiteral("[machine]\nwl=852392\nw=391\n")};
    testdb::Fresh main{db::sqlca()};
    testdb::Fresh second{db::sqlc2()};

    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(main, GetParam());
        BACKOFFICE_OPEN_OR_SKIP(second, GetParam());
        QString error;
        ASSERT_TRUE(loadDemoData(error)) << error.toStdString();
        // Row yx# = 1 is the supervisor every test logs on as.
        exec(db::sqlca(), QStringLiteral("update jygtab set se = -3833 where yx# = 1"));
        exec(db::sqlc2(), QStringLiteral("insert into jbrtab (bx#, mc, fs#) values (20000, '二店', 2)"));
    }
    // Commits each statement at once, so logon sees it on its own connection.
    void exec(db::Transaction& t, const QString& sql) {
        ASSERT_NE(t.execute(sql), db::Transaction::Error) << t.sqlerrtext.toStdString();
        t.commit();
    }
};

TEST_P(LogonTest, FillsTheGlobalsFromTheDemoData) {
    QString error;
    ASSERT_EQ(logon(QStringLiteral("1"), QStringLiteral("1"), error), LogonResult::Ok) << error.toStdString();
    const Globals& x = g();
    EXPECT_EQ(x.g_yxh, 1);
    EXPECT_EQ(x.g_czy, QStringLiteral("张建国"));
    EXPECT_EQ(x.g_gw, 1);
    EXPECT_EQ(x.g_g0, 1);
    EXPECT_EQ(x.g_szg, 1);
    // Only the units digit of g_dy is checked.
    EXPECT_EQ(x.g_dy % 10, 2);
    EXPECT_EQ(x.g_q[0], -1);
    EXPECT_EQ(x.g_q[19], -1);
    EXPECT_EQ(x.g_sn, 1);
    EXPECT_EQ(x.g_jfm, QStringLiteral("示范超市"));
    EXPECT_EQ(x.g_s2, 2);
    EXPECT_EQ(x.g_wl, 852392u);
    EXPECT_EQ(x.g_w, 391);
    EXPECT_EQ(x.g_jh, 3);
    EXPECT_EQ(static_cast<qint16>(x.g_kl), -3833);  // the stored form, never the password
    QVariant uig;
    // Logon leaves uig = 1 on the jjwtab row of station 3, this machine's station.
    db::sqlca().selectValue(QStringLiteral("select uig into :u from jjwtab where j# = 3"), {}, uig);
    EXPECT_EQ(uig.toInt(), 1);

    const QString head = frameHeadText();
    // Measured in bytes, not characters, so each Chinese character counts for more than one.
    EXPECT_EQ(text::byteLength(head), 54);
    EXPECT_TRUE(head.contains(QStringLiteral("示范超市")));
}

TEST_P(LogonTest, AWrongNumberOrPasswordIsOneRefusal) {
    struct Case {
        const char* number;
        const char* password;
    };
    // Wrong password, unknown number, empty password, empty number, non-numeric number, overlong
    // password, and another employee given the supervisor's password.
    const Case cases[] = {{"1", "2"}, {"99", "1"}, {"1", ""}, {"", "1"}, {"abc", "1"}, {"1", "1234567890"}, {"2", "1"}};
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(logon(QString::fromLatin1(c.number), QString::fromLatin1(c.password), error), LogonResult::Refused)
            << c.number << "/" << c.password;
        // Checked after every case: a refusal never leaves a user set.
        EXPECT_EQ(g().g_yxh, 0);
    }
}

TEST_P(LogonTest, TheLogonWindowGivesUpAfterThreeRefusals) {
    app::registerWindows();
    // All three tries use password 5, so each is refused.
    ui->driveWindows([](QWidget* w, ui::Message&) {
        auto* logon = qobject_cast<w_logon*>(w);
        ASSERT_TRUE(logon);
        EXPECT_EQ(logon->sle_kl()->echoMode(), QLineEdit::Password);
        for (const char* number : {"1", "99", "1"}) {
            logon->sle_yxh()->setText(QString::fromLatin1(number));
            logon->sle_kl()->setText(QStringLiteral("5"));
            logon->cb_ok_clicked();
        }
    });
    // After the third refusal the window closes with result 0.
    EXPECT_EQ(ui::openWithParm(QStringLiteral("w_logon"), QString()).result, 0);
    ASSERT_EQ(ui->boxes().size(), 3);
    for (const auto& b : ui->boxes())
        EXPECT_EQ(b.text, QStringLiteral("员工号或密码错误。"));

    ui->clear();
    ui->driveWindows([](QWidget* w, ui::Message&) {
        auto* logon = qobject_cast<w_logon*>(w);
        logon->sle_yxh()->setText(QStringLiteral("1"));
        logon->sle_kl()->setText(QStringLiteral("1"));
        logon->cb_ok_clicked();
    });
    // A correct first try closes the window with result 1 and logs the supervisor on.
    EXPECT_EQ(ui::openWithParm(QStringLiteral("w_logon"), QString()).result, 1);
    EXPECT_EQ(g().g_yxh, 1);
}

TEST_P(LogonTest, WithoutThePasswordSettingsNobodyLogsOn) {
    // Emptying the folder removes the password section, so logon fails outright, not as a refusal.
    folder.write(QString());
    QString error;
    EXPECT_EQ(logon(QStringLiteral("1"), QStringLiteral("1"), error), LogonResult::Failed);
    EXPECT_TRUE(error.contains(QStringLiteral("backoffice.ini")));
    EXPECT_EQ(g().g_yxh, 0);
}

BACKOFFICE_BOTH_BACKENDS(LogonTest);

TEST(MachineIdentityTest, TheSettingWinsAndTheDefaultIsStable) {
    // The extremes: the largest unsigned 32-bit wl and a negative w.
    testsettings::Folder folder(QStringLiteral("[machine]\nwl=4294967295\nw=-2\n"));
    EXPECT_EQ(machineIdentity().wl, 4294967295u);
    EXPECT_EQ(machineIdentity().w, -2);
    // Without the setting the default must come out the same on each call.
    folder.write(QString());
    EXPECT_EQ(machineIdentity().wl, machineIdentity().wl);
    EXPECT_EQ(machineIdentity().w, machineIdentity().w);
}

}  // namespace
