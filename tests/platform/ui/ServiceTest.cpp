/*
 * Tests the scripted user-interface service that takes the place of real dialogs in tests, plus
 * per-action cause tracking and triggering events by name. A testui::Scripted scope installs the
 * service. Answers queued on it are consumed by message boxes, parameter windows and file dialogs,
 * and every call is recorded for inspection. A question or error box with no answer waiting is
 * reported as a test failure rather than blocking. That does not happen if the test said it
 * expects error boxes, queued an answer, hooked boxes, or looked at the record before the box
 * came.
 */
#include "platform/ui/Action.h"
#include "platform/ui/Events.h"
#include "platform/ui/ScriptedService.h"
#include "support/ScriptedUi.h"

#include <QDialog>
#include <QObject>
#include <functional>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

namespace {

// Gives triggerEvent one slot and one invokable method to find by name; each call is recorded in
// seen.
class Recorder : public QObject {
    Q_OBJECT
public:
    QStringList seen;
public slots:
    void ue_save() { seen << "ue_save"; }
    Q_INVOKABLE void ue_print() { seen << "ue_print"; }
};

TEST(ScriptedService, AnswersInOrderAndRecordsWhatWasShown) {
    testui::Scripted ui;
    // The answers are queued before the calls that consume them, here in the same order as the
    // calls.
    ui->answer(2);
    ui->answerWindow(QStringLiteral("123,名称"));
    ui->answerFile(QStringLiteral("/tmp/x.txt"));

    EXPECT_EQ(ui::messageBox(QStringLiteral("确认"), QStringLiteral("数据已有改变，确认是否存盘？"), ui::Icon::Question,
                             ui::Buttons::YesNoCancel, 1),
              2);
    EXPECT_EQ(ui::messageBox(QStringLiteral("信息"), QStringLiteral("完成")), 1);  // one OK button needs no answer
    EXPECT_EQ(ui::openWithParm(QStringLiteral("w_m1"), QStringLiteral("d_m1sp%")).stringparm, QStringLiteral("123,名称"));
    // Only the first FileDialog field is set; the queued file comes back as the answer.
    EXPECT_EQ(ui::service().openFile({QStringLiteral("导入"), {}, {}, {}}), QStringLiteral("/tmp/x.txt"));
    ui::service().halt();

    // boxes() holds only the two message boxes. calls() also holds the window and file calls, so
    // the window call is the third entry, index 2.
    const auto boxes = ui->boxes();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].title, QStringLiteral("确认"));
    EXPECT_EQ(boxes[0].buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(boxes[1].icon, ui::Icon::Information);
    EXPECT_EQ(ui->calls()[2].parm.stringparm, QStringLiteral("d_m1sp%"));
    EXPECT_TRUE(ui->halted());
    // pending() is false once every queued answer has been taken.
    EXPECT_FALSE(ui->pending());
}

TEST(ScriptedService, UnexpectedQuestionFailsInsteadOfWaiting) {
    // EXPECT_NONFATAL_FAILURE passes only if the block produces exactly one nonfatal failure whose
    // message contains the given text, here the box's question.
    EXPECT_NONFATAL_FAILURE(
        {
            testui::Scripted ui;
            ui::messageBox(QStringLiteral("退出确认"), QStringLiteral("真要退出系统吗？"), ui::Icon::Exclamation,
                           ui::Buttons::OKCancel, 2);
        },
        "真要退出系统吗");
}

// A stop sign or an exclamation mark that the test did not expect fails it, like a question.
TEST(ScriptedService, AnErrorBoxTheTestDidNotExpectFailsIt) {
    const auto stop = [] {
        ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("拒绝写入"), ui::Icon::StopSign);
    };
    EXPECT_NONFATAL_FAILURE(
        {
            testui::Scripted ui;
            stop();
        },
        "拒绝写入");
    // Clearing the record and only then saying error boxes are expected does not excuse a box
    // already shown.
    EXPECT_NONFATAL_FAILURE(
        {
            testui::Scripted ui;
            ui::messageBox(QStringLiteral("敬告"), QStringLiteral("该机号已有"), ui::Icon::Exclamation);
            ui->clear();  // before clear(), not after the test
            ui->expectErrorBoxes();
        },
        "该机号已有");
    // Looking at the boxes covers those shown until then, not a later one.
    EXPECT_NONFATAL_FAILURE(
        {
            testui::Scripted ui;
            stop();
            EXPECT_EQ(ui->boxes().size(), 1);
            ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("第二次"), ui::Icon::StopSign);
        },
        "第二次");
}

TEST(ScriptedService, ATestSaysThatItExpectsAnErrorBox) {
    using Kind = ui::ScriptedService::Kind;
    // Each of these ways of preparing the service lets the stop-sign box that follows pass without
    // a failure.
    const std::function<void(ui::ScriptedService&)> ways[] = {
        [](ui::ScriptedService& s) { s.expectErrorBoxes(); },
        [](ui::ScriptedService& s) { s.answer(1); },
        [](ui::ScriptedService& s) { s.onBox([](const ui::MessageBox&) {}); },
    };
    for (const auto& way : ways) {
        testui::Scripted ui;
        way(*ui);
        ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("拒绝写入"), ui::Icon::StopSign);
    }
    // Reading the record in any of these forms counts as having seen the exclamation box shown
    // before it.
    const std::function<void(ui::ScriptedService&)> looks[] = {
        [](ui::ScriptedService& s) { EXPECT_EQ(s.boxes().size(), 1); },
        [](ui::ScriptedService& s) { EXPECT_EQ(s.count(Kind::MessageBox), 1); },
        [](ui::ScriptedService& s) { EXPECT_EQ(s.calls().size(), 1); },
    };
    for (const auto& look : looks) {
        testui::Scripted ui;
        ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("拒绝写入"), ui::Icon::Exclamation);
        look(*ui);
    }
    testui::Scripted ui;
    ui::messageBox(QStringLiteral("信息"), QStringLiteral("完成"));  // information boxes need nothing
}

TEST(ScriptedService, DrivesRegisteredWindowsWithoutAModalLoop) {
    testui::Scripted ui;
    // The factory builds the window from the message without running it. driveWindows receives the
    // widget and the message in place of a modal loop, and what it writes into the message comes
    // back from openWithParm, so hi becomes hi!.
    ui::registerWindow(QStringLiteral("w_echo"), [](const QString&, ui::Message& m, QWidget* parent) {
        auto* d = new QDialog(parent);
        d->setProperty("echo", m.stringparm);
        return d;
    });
    ui->driveWindows([](QWidget* w, ui::Message& m) { m.stringparm = w->property("echo").toString() + "!"; });
    EXPECT_EQ(ui::openWithParm(QStringLiteral("w_echo"), QStringLiteral("hi")).stringparm, QStringLiteral("hi!"));
}

// A cause is told once in one action, its nested steps included, and in what the action sets off
// after its end until the next action begins (a window that takes the focus back once a box has
// gone); in a modal window that waits for the user, what the user does there is an action of its
// own.
TEST(Action, ACauseIsToldOncePerAction) {
    // Different server names give different causes, and each is told separately.
    const QString lost = ui::Action::lostServer(QStringLiteral("db"));
    {
        const ui::Action action;
        EXPECT_TRUE(ui::Action::firstTime(lost));
        {
            // A nested Action belongs to the outer one, so a cause already told stays told inside
            // it.
            const ui::Action step;
            EXPECT_FALSE(ui::Action::firstTime(lost));
            EXPECT_TRUE(ui::Action::firstTime(ui::Action::lostServer(QStringLiteral("other"))));
        }
        {
            // A Waiting scope marks a modal window; an Action inside it is the user's own action
            // and tells the cause again.
            const ui::Action::Waiting window;
            const ui::Action inWindow;
            EXPECT_TRUE(ui::Action::firstTime(lost));
        }
        // Back outside the window, the outer action's record stands.
        EXPECT_FALSE(ui::Action::firstTime(lost));
    }
    // After the action ends and until the next one begins, the cause stays told.
    EXPECT_FALSE(ui::Action::firstTime(lost));
    const ui::Action next;
    EXPECT_TRUE(ui::Action::firstTime(lost));
}

TEST(Events, TriggerByNameRunsEventsAndIgnoresMissingOnes) {
    Recorder r;
    // triggerEvent returns 1 when it finds a slot or invokable method of that name. It returns -1
    // when it finds none or the object is null.
    EXPECT_EQ(ui::triggerEvent(&r, "ue_save"), 1);
    EXPECT_EQ(ui::triggerEvent(&r, "ue_print"), 1);
    EXPECT_EQ(ui::triggerEvent(&r, "ue_sign"), -1);
    EXPECT_EQ(ui::triggerEvent(nullptr, "ue_save"), -1);
    EXPECT_EQ(r.seen, QStringList({"ue_save", "ue_print"}));
    // className gives the declared class name of the object.
    EXPECT_EQ(ui::className(&r), QStringLiteral("Recorder"));
}

}  // namespace

#include "ServiceTest.moc"
