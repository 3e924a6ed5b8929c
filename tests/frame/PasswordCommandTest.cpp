/*
 * Runs the frame's two password commands, ue_xgbrmm for changing one's own password and ue_ygcsmm
 * for setting another employee's initial password, on each backend. SetUp inserts four staff rows
 * and logs in as employee 5 on post 2, with g_kl set to that row's stored se. Each case scripts
 * the input-window answers and box answers in advance, fires the event, then compares the box
 * texts, the stored se and g_kl. prompts() gives the wording of the input windows asked since the
 * last clear.
 */
#include "FrameFixture.h"
#include "platform/ui/Events.h"

namespace {

using Kind = ui::ScriptedService::Kind;

class PasswordCommandTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        // A skipped backend has no database, so no rows are inserted.
        if (IsSkipped())
            return;
        // 5 (post 2) holds the password 123456; 6 is front-end staff; 8 the supervisor.
        staff(5, QStringLiteral("张三"), 2, 1, -7488);
        staff(6, QStringLiteral("李四"), 7, 0, 0);
        staff(8, QStringLiteral("总管"), 1, 101, 77);
        staff(9, QStringLiteral("王五"), 3, 0, 55);
        g().g_yxh = 5;
        g().g_gw = 2;
        // g_kl is held unsigned, so it is set through a cast and compared after a cast back to
        // qint16.
        g().g_kl = static_cast<quint16>(-7488);
    }
    void staff(int yx, const QString& xm, int gw, int ybm, int se) {
        exec(QStringLiteral("insert into jygtab (yx#, xm, gw#, ybm, se) values (:yx, :xm, :gw, :ybm, :se)"),
             {{"yx", yx}, {"xm", xm}, {"gw", gw}, {"ybm", ybm}, {"se", se}});
    }
    int se(int yx) {
        return value(QStringLiteral("select se into :se from jygtab where yx# = :yx"), {{"yx", yx}}).toInt();
    }
    // The input boxes the command opened.
    QStringList prompts() {
        QStringList out;
        for (const auto& c : ui->calls())
            if (c.kind == Kind::Window)
                out << c.parm.stringparm;
        return out;
    }
};

// All cases work on the same row and only the last one succeeds, so each earlier case must leave
// -7488. A case that ends without a box (an empty or too long answer) stops asking. pending()
// being false shows that every scripted answer was used, so the command asked exactly as many
// questions as were scripted.
TEST_P(PasswordCommandTest, OwnPasswordChange) {
    struct Case {
        QStringList answers;
        QStringList boxes;
        int stored;  // se of employee 5 afterwards
    };
    const QString wrongOld = QStringLiteral("结果信息/原密码错误");
    const Case cases[] = {
        {{"111"}, {wrongOld}, -7488},
        {{"abc"}, {wrongOld}, -7488},  // letters count as 0
        {{"1234567890"}, {}, -7488},   // more than 9 bytes
        {{"123456", "0"}, {}, -7488},
        {{"123456", "1234567890"}, {}, -7488},
        {{"123456", "999999999", "0"}, {}, -7488},
        {{"123456", "999999999", "999999998"}, {"结果信息/密码核实错误"}, -7488},
        {{"123456", "999999999", "999999999"}, {"结果信息/修改密码成功"}, 17174},  // the product wraps
    };
    for (const Case& c : cases) {
        ui->clear();
        for (const QString& a : c.answers)
            ui->answerWindow(a);
        ui::triggerEvent(frame.get(), "ue_xgbrmm");
        EXPECT_EQ(boxTexts(), c.boxes) << c.answers.join(' ').toStdString();
        EXPECT_EQ(se(5), c.stored) << c.answers.join(' ').toStdString();
        EXPECT_EQ(static_cast<qint16>(g().g_kl), c.stored);
        EXPECT_FALSE(ui->pending());
    }
    // prompts() covers only the last case, which was asked all three questions.
    EXPECT_EQ(prompts(),
              (QStringList{"m修改密码\t输入原密码", "m修改密码(数字)\t新密码(最多9位)", "m修改密码\t核实重输新密码"}));
    // The new password now opens the next change.
    ui->clear();
    ui->answerWindow(QStringLiteral("999999999"));
    ui->answerWindow(QStringLiteral("654321"));
    ui->answerWindow(QStringLiteral("654321"));
    ui::triggerEvent(frame.get(), "ue_xgbrmm");
    EXPECT_EQ(se(5), 9776);
}

TEST_P(PasswordCommandTest, FrontEndStaffChangeTheirOwnWithTheStandardForm) {
    exec(QStringLiteral("update jygtab set se = -7499 where yx# = 6"));  // 123456
    g().g_yxh = 6;
    g().g_gw = 7;
    g().g_kl = static_cast<quint16>(-7499);
    for (const char* a : {"123456", "654321", "654321"})
        ui->answerWindow(QString::fromLatin1(a));
    ui::triggerEvent(frame.get(), "ue_xgbrmm");
    EXPECT_EQ(boxTexts(), QStringList{"结果信息/修改密码成功"});
    // Post 7 is front-end staff, yet their own change is stored in the standard form.
    EXPECT_EQ(se(6), 9765);  // not the front-end form 654 + 321 + 6
}

TEST_P(PasswordCommandTest, AFailedWriteKeepsThePassword) {
    // With the row deleted, the update meets no row and is reported as a failure; g_kl must not
    // move.
    exec(QStringLiteral("delete jygtab where yx# = 5"));
    for (const char* a : {"123456", "654321", "654321"})
        ui->answerWindow(QString::fromLatin1(a));
    ui::triggerEvent(frame.get(), "ue_xgbrmm");
    EXPECT_EQ(boxTexts(), QStringList{"错误信息/修改密码失败"});
    EXPECT_EQ(static_cast<qint16>(g().g_kl), -7488);
}

// Another station has changed the employee's row and not finished (on SQLite another program
// holds the file): the write waits as long as a write waits and then says so; nothing changes.
TEST_P(PasswordCommandTest, AWriteThatMeetsAnotherStationsLockSaysWhyAndKeepsThePassword) {
    for (const char* a : {"123456", "654321", "654321"})
        ui->answerWindow(QString::fromLatin1(a));
    QString holder;
    {
        // HeldLock keeps an uncommitted update on row 5 open in another transaction until the
        // block ends. The command runs inside the block, so its write meets the lock. The lock
        // holder's name is read while the lock is still held.
        testdb::HeldLock other(t(), QStringLiteral("update jygtab set xm = '别处' where yx# = 5"));
        holder = db::lockHolder(GetParam());
        ui::triggerEvent(frame.get(), "ue_xgbrmm");
    }
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_EQ(ui->boxes()[0].title, QStringLiteral("错误信息"));
    const QString text = ui->boxes()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("修改密码失败：") + holder + QStringLiteral("，这次的修改没有存盘")))
        << text.toStdString();
    // After the block the lock is gone, and the row still holds the old se.
    EXPECT_EQ(se(5), -7488);
    EXPECT_EQ(static_cast<qint16>(g().g_kl), -7488);
}

// Case by case: post 2 is refused before anything is asked. An unknown number and letters are both
// not found. The supervisor is left silently. Confirm answer 2 declines, and 1 writes. g_szg 1
// lets post 3 through in the last case.
TEST_P(PasswordCommandTest, InitialPassword) {
    struct Case {
        int gw;
        int szg;
        QStringList answers;
        int confirm;  // 0: no confirmation asked
        QStringList boxes;
        int employee;
        int stored;
    };
    const QString done = QStringLiteral("信息/密码设置完成!");
    const Case cases[] = {
        {2, 0, {}, 0, {"信息/员工初始密码只能由总管或1号岗位的员工设置。"}, 9, 55},
        {1, 0, {"99"}, 0, {"错误信息/员工品库中无此员工"}, 9, 55},
        {1, 0, {"abc"}, 0, {"错误信息/员工品库中无此员工"}, 9, 55},
        {1, 0, {"8"}, 0, {}, 8, 77},  // the supervisor keeps his
        {1, 0, {"9"}, 2, {"员工姓名/王五, 对否? "}, 9, 55},
        {1, 0, {"9"}, 1, {"员工姓名/王五, 对否? ", done}, 9, -29889},  // standard form of 888888
        {3, 1, {"6"}, 1, {"员工姓名/李四, 对否? ", done}, 6, 1782},    // front-end form
    };
    for (const Case& c : cases) {
        ui->clear();
        g().g_gw = c.gw;
        g().g_szg = c.szg;
        for (const QString& a : c.answers)
            ui->answerWindow(a);
        if (c.confirm)
            ui->answer(c.confirm);
        ui::triggerEvent(frame.get(), "ue_ygcsmm");
        EXPECT_EQ(boxTexts(), c.boxes) << c.answers.join(' ').toStdString();
        EXPECT_EQ(se(c.employee), c.stored) << c.answers.join(' ').toStdString();
        EXPECT_FALSE(ui->pending());
    }
    // prompts() holds only the last case's windows; the first asks for the user number.
    EXPECT_EQ(prompts().first(), QStringLiteral("a用户号\t输入用户号"));
    // Setting another employee's password never touches the logged-in g_kl.
    EXPECT_EQ(static_cast<qint16>(g().g_kl), -7488);
}

TEST_P(PasswordCommandTest, ARefusedResetSaysSo) {
    // Updates to jygtab are refused, so after the confirmation the error box carries the
    // database's refusal text and se stays 55.
    refuseUpdates(QStringLiteral("jygtab"));
    g().g_gw = 1;
    ui->answerWindow(QStringLiteral("9"));
    ui->answer(1);
    ui::triggerEvent(frame.get(), "ue_ygcsmm");
    const QStringList shown = boxTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("员工姓名/王五, 对否? "));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("错误信息/修改密码失败："))) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains(QStringLiteral("拒绝写入"))) << shown[1].toStdString();
    EXPECT_EQ(se(9), 55);
}

TEST_P(PasswordCommandTest, WithoutThePasswordSettingsNothingIsWritten) {
    // An empty settings file leaves out the password settings. Both commands then stop with an
    // error box naming backoffice.ini before any input window opens. g_gw is set to 1 so ue_ygcsmm
    // gets past its post check.
    folder.write(QString());
    ui::triggerEvent(frame.get(), "ue_xgbrmm");
    g().g_gw = 1;
    ui::triggerEvent(frame.get(), "ue_ygcsmm");
    ASSERT_EQ(ui->boxes().size(), 2);
    for (const auto& b : ui->boxes()) {
        EXPECT_EQ(b.title, QStringLiteral("错误信息"));
        EXPECT_TRUE(b.text.contains(QStringLiteral("backoffice.ini")));
    }
    EXPECT_EQ(ui->count(Kind::Window), 0);
}

// Instantiates every test above once per backend.
BACKOFFICE_BOTH_BACKENDS(PasswordCommandTest);

}  // namespace
