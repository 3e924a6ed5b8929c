/*
 * Drives the ws_httk message window under a scripted user interface, where the text before the
 * first comma of the string parameter picks the mode. The tests check what each mode enables and
 * what the window answers when opened by name. They check which tzygb rows each send button writes
 * on the secondary connection, and how a right press on sle_1 loads a file into mle_1. The send
 * tests run on both backends, and SetUp fills jygtab on both connections. Each send case clears
 * tzygb and the scripted boxes first, so the rows and boxes it checks are its own.
 */
#include "platform/db/Transaction.h"
#include "platform/text/Cp936.h"
#include "rights/RightsWindows.h"
#include "rights/ws_httk.h"
#include "shared/Globals.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The parm splits at its first comma. The part before it is the caption, and with 窗口 appended it
// is the title, while the rest, commas and all, is the text. Only the 阅读短信 captions disable sle_1.
// Any caption other than 发送短信, including an empty one from a missing or leading comma, disables
// cb_5, cb_4 and cb_3.
TEST(MessageWindowModes, TheModeDecidesWhatIsOffered) {
    testui::Scripted ui;
    struct Case {
        QString parm;
        QString label;
        QString text;
        bool fileBox;
        bool allSends;  // "员工", "岗位" and "后台"; "前台" is always there
    };
    const Case cases[] = {
        {"发送短信,", "发送短信", "", true, true},
        {"阅读短信(未阅0条),你好,明天见", "阅读短信(未阅0条)", "你好,明天见", false, false},
        {"阅读短信,读这条", "阅读短信", "读这条", false, false},
        {"没有逗号的文字", "", "没有逗号的文字", true, false},
        {",只有文字", "", "只有文字", true, false},
    };
    for (const Case& c : cases) {
        ui::Message parm;
        parm.stringparm = c.parm;
        // Built straight from the message, so no registry or scripted answer is involved.
        ws_httk w(parm);
        EXPECT_EQ(w.windowTitle(), c.label + QStringLiteral("窗口")) << c.parm.toStdString();
        EXPECT_EQ(w.st_1->text(), c.label);
        EXPECT_EQ(w.mle_1->toPlainText(), c.text);
        EXPECT_EQ(w.sle_1->isEnabled(), c.fileBox) << c.parm.toStdString();
        EXPECT_EQ(w.cb_5->isEnabled(), c.allSends);
        EXPECT_EQ(w.cb_4->isEnabled(), c.allSends);
        EXPECT_EQ(w.cb_3->isEnabled(), c.allSends);
        // These three stay enabled in every mode, and the text stays editable even when reading.
        EXPECT_TRUE(w.cb_6->isEnabled() && w.cb_1->isEnabled() && w.cb_2->isEnabled());
        EXPECT_FALSE(w.mle_1->isReadOnly());
    }
}

// Opened by name with a read parm, the window hands back the edited text only after cb_1; cb_2 and
// a reject both answer "0".
TEST(MessageWindowModes, AnswersTheTextOnSaveAndZeroOtherwise) {
    testui::Scripted ui;
    // Registers the rights windows so that openWithParm below can find ws_httk by its name.
    rights::registerWindows();
    const QList<QPair<int, QString>> cases{{1, "改过的"}, {2, "0"}, {3, "0"}};
    for (const auto& [how, answer] : cases) {
        // driveWindows hands the opened window to this callback. Each case edits the text first,
        // so an answer of 改过的 can only come from the box and never from the parm's 原文.
        ui->driveWindows([how](QWidget* w, ui::Message&) {
            auto* box = qobject_cast<ws_httk*>(w);
            ASSERT_TRUE(box);
            box->mle_1->setPlainText(QStringLiteral("改过的"));
            if (how == 1)
                box->cb_1->click();
            else if (how == 2)
                box->cb_2->click();
            else
                box->reject();  // Esc
        });
        EXPECT_EQ(ui::openWithParm(QStringLiteral("ws_httk"), QStringLiteral("阅读短信,原文")).stringparm, answer);
    }
}

// Parameterised over db::Backend: main and second wrap db::sqlca() and db::sqlc2(), each opened in
// SetUp for the backend under test.
class MessageSendTest : public ::testing::TestWithParam<db::Backend> {
protected:
    testui::Scripted ui;
    testdb::Fresh main{db::sqlca()};
    testdb::Fresh second{db::sqlc2()};

    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(main, GetParam());
        BACKOFFICE_OPEN_OR_SKIP(second, GetParam());
        // These come back as fxr 77 and fd0 3 of each stored message, as the last check of the
        // send test shows.
        g().g_yxh = 77;
        g().g_sn = 3;
        // The recipients come from the secondary server's staff.
        staff(db::sqlc2(), 1, 7);
        staff(db::sqlc2(), 2, 7);
        staff(db::sqlc2(), 3, 2);
        // A null gw# puts staff 4 in neither group: cb_6 reaches only staff 1 and 2, and cb_3
        // reaches only staff 3.
        staff(db::sqlc2(), 4, QVariant());
        // Staff 10000 has post 7 yet is never among the recipients of cb_6 or of cb_4 with 7. cb_5
        // refuses 10000 while it takes 9999, so the sends stay within numbers 1 to 9999.
        staff(db::sqlc2(), 10000, 7);
        // This staff row is only on the main connection. The check after the loop that the main
        // tzygb stays empty shows the sends write to the secondary connection alone.
        staff(db::sqlca(), 50, 7);
    }
    // Inserts one jygtab row with a fixed name and commits it at once; a failed insert stops SetUp
    // and prints the connection's sqlerrtext.
    void staff(db::Transaction& t, int yx, const QVariant& gw) {
        ASSERT_EQ(t.execute(QStringLiteral("insert into jygtab (yx#, xm, gw#) values (:yx, 'x', :gw)"),
                            {{"yx", yx}, {"gw", gw}}),
                  0)
            << t.sqlerrtext.toStdString();
        t.commit();
    }
    // The rows are ordered by tzy, so the recipient lists compare whatever order the window wrote
    // them in.
    QList<int> recipients(db::Transaction& t) {
        QList<db::Row> rows;
        t.selectRows(QStringLiteral("select tzy from tzygb order by tzy"), {}, rows);
        QList<int> out;
        for (const auto& r : rows)
            out << r.value(0).toInt();
        return out;
    }
    // Each box flattens to title/text, so a whole run of boxes compares as one list.
    QStringList boxTexts() {
        QStringList out;
        for (const auto& b : ui->boxes())
            out << b.title + QLatin1Char('/') + b.text;
        return out;
    }
};

TEST_P(MessageSendTest, SendsToTheChosenStaffThroughTheSecondaryServer) {
    struct Case {
        const char* button;
        QStringList asked;  // answers of the input box
        int confirm;        // 0: no confirmation asked
        QString text;
        QList<int> recipients;
        QStringList boxes;
    };
    const QString sent = QStringLiteral("提示/短信发送完成了。");
    // An answer of 1 to the question lets the send go ahead, and 2 stops it with no rows. An input
    // answer of 100, 0, 10000, empty or abc ends the send before any question. Post 50 has no
    // staff, yet the question and the completion box still come. An empty text is asked about but
    // writes nothing and shows no completion.
    const Case cases[] = {
        {"cb_6", {}, 1, "通知", {1, 2}, {"确认/真的要将短信发给全体前台员工吗? ", sent}},
        {"cb_3", {}, 1, "通知", {3}, {"确认/真的要将短信发给全体后台员工吗? ", sent}},
        {"cb_4", {"7"}, 1, "通知", {1, 2}, {"确认/真的要将短信发给7号岗位的全体员工吗? ", sent}},
        {"cb_4", {"50"}, 1, "通知", {}, {"确认/真的要将短信发给50号岗位的全体员工吗? ", sent}},
        {"cb_4", {"100"}, 0, "通知", {}, {}},
        {"cb_4", {"0"}, 0, "通知", {}, {}},
        {"cb_5", {"9999"}, 1, "通知", {9999}, {"确认/真的要将短信发给9999号员工吗? ", sent}},
        {"cb_5", {"1"}, 1, "通知", {1}, {"确认/真的要将短信发给1号员工吗? ", sent}},
        {"cb_5", {"0"}, 0, "通知", {}, {}},
        {"cb_5", {"10000"}, 0, "通知", {}, {}},
        {"cb_5", {""}, 0, "通知", {}, {}},
        {"cb_5", {"abc"}, 0, "通知", {}, {}},
        {"cb_6", {}, 2, "通知", {}, {"确认/真的要将短信发给全体前台员工吗? "}},
        {"cb_6", {}, 1, "", {}, {"确认/真的要将短信发给全体前台员工吗? "}},
    };
    for (const Case& c : cases) {
        ui->clear();
        // Clears the secondary tzygb and checks that execute's result matches the connection's
        // sqlcode.
        ASSERT_EQ(db::sqlc2().execute(QStringLiteral("delete from tzygb")), db::sqlc2().sqlcode);
        db::sqlc2().commit();
        ui::Message parm;
        // Every case is in send mode; only the text after the comma differs.
        parm.stringparm = QStringLiteral("发送短信,") + c.text;
        ws_httk w(parm);
        // The answers are queued before the click, because the input and question boxes open
        // inside the click handler.
        for (const QString& a : c.asked)
            ui->answerWindow(a);
        if (c.confirm)
            ui->answer(c.confirm);
        w.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        EXPECT_EQ(recipients(db::sqlc2()), c.recipients) << c.button << " " << c.asked.join(' ').toStdString();
        EXPECT_EQ(boxTexts(), c.boxes) << c.button << " " << c.asked.join(' ').toStdString();
        // Every queued answer must have been used by the click.
        EXPECT_FALSE(ui->pending());
        EXPECT_EQ(w.mle_1->toPlainText(), c.text);  // the window keeps its text for further sends
    }
    EXPECT_TRUE(recipients(db::sqlca()).isEmpty());

    // One last send checks the stored columns for staff 1: tzb 0, a valid tzt time, the text, and
    // fxr and fd0 taken from g_yxh 77 and g_sn 3.
    ui::Message parm;
    parm.stringparm = QStringLiteral("发送短信,通知");
    ws_httk w(parm);
    ui->answer(1);
    w.cb_6->click();
    db::Params row;
    ASSERT_EQ(
        db::sqlc2().selectInto(
            QStringLiteral("select tzb, tzt, tz, fxr, fd0 into :b, :t, :z, :f, :d from tzygb where tzy = 1"), {}, row),
        0);
    EXPECT_EQ(row.value("b").toInt(), 0);
    EXPECT_TRUE(db::toDateTime(row.value("t")).isValid());
    EXPECT_EQ(row.value("z").toString(), QStringLiteral("通知"));
    EXPECT_EQ(row.value("f").toInt(), 77);
    EXPECT_EQ(row.value("d").toInt(), 3);
}

// With the secondary connection dropped after construction, the confirmed send shows a second box
// titled 错误信息, and the text stays for another try.
TEST_P(MessageSendTest, AFailedSendSaysSoAndKeepsTheText) {
    ui::Message parm;
    parm.stringparm = QStringLiteral("发送短信,别丢了");
    ws_httk w(parm);
    db::sqlc2().disconnect();
    ui->answer(1);
    w.cb_6->click();
    ASSERT_EQ(ui->boxes().size(), 2);
    EXPECT_EQ(ui->boxes()[1].title, QStringLiteral("错误信息"));
    EXPECT_EQ(w.mle_1->toPlainText(), QStringLiteral("别丢了"));
}

BACKOFFICE_BOTH_BACKENDS(MessageSendTest);

// A right press on sle_1 opens the scripted file dialog. The chosen name goes into sle_1 even when
// the file is not loaded, and mle_1 changes only when it is.
TEST(MessageWindowFile, RightPressLoadsATextFileThatFits) {
    testui::Scripted ui;
    QTemporaryDir dir;
    // Writes the bytes to a named file in the temporary directory and returns its full path; the
    // QFile closes as it leaves scope, so the bytes are on disk before any press.
    const auto file = [&dir](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // 32766 bytes load and 32767 do not, so the size limit lies between these two counts.
    const QString fits = file("fits.txt", QByteArray(32766, 'a'));
    const QString tooLong = file("long.txt", QByteArray(32767, 'b'));
    const QString gbk = file("gbk.txt", text::toGbk(QStringLiteral("促销通知")));
    // These code page 936 bytes are valid UTF-8 as well ("ֻҪ֪ͨȫԱ").
    const QString alsoUtf8 = file("also-utf8.txt", text::toGbk(QStringLiteral("只要通知全员")));
    const QString empty = file("empty.txt", {});

    ui::Message parm;
    parm.stringparm = QStringLiteral("发送短信,原来的");
    ws_httk w(parm);
    // sendEvent delivers the press at once, so the window need not be shown for the press to be
    // handled.
    const auto press = [&w] {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w.sle_1, &e);
    };

    // An empty name counts as a cancel: sle_1 stays empty and the text stays 原来的.
    ui->answerFile(QString());  // cancelled
    press();
    EXPECT_EQ(w.sle_1->text(), QString());
    EXPECT_EQ(w.mle_1->toPlainText(), QStringLiteral("原来的"));

    ui->answerFile(tooLong);
    press();
    EXPECT_EQ(w.sle_1->text(), tooLong);
    EXPECT_EQ(w.mle_1->toPlainText(), QStringLiteral("原来的"));

    ui->answerFile(fits);
    press();
    // Loaded in full, so the 32766 bytes replace 原来的.
    EXPECT_EQ(w.mle_1->toPlainText().size(), 32766);

    ui->answerFile(gbk);
    press();
    // The GBK bytes must decode back to the same Chinese text.
    EXPECT_EQ(w.mle_1->toPlainText(), QStringLiteral("促销通知"));

    ui->answerFile(alsoUtf8);
    press();
    EXPECT_EQ(w.mle_1->toPlainText(), QStringLiteral("只要通知全员"));

    ui->answerFile(empty);
    press();
    // An empty file empties the text rather than keeping the earlier one.
    EXPECT_EQ(w.mle_1->toPlainText(), QString());
    // Six presses give six dialogs, whether or not each file was loaded.
    ASSERT_EQ(ui->count(ui::ScriptedService::Kind::OpenFile), 6);
    EXPECT_EQ(ui->calls()[0].dialog.title, QStringLiteral("选择文件"));

    // In the read mode the file box takes no press.
    ui->clear();
    ui::Message read;
    read.stringparm = QStringLiteral("阅读短信,x");
    ws_httk r(read);
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton,
                  Qt::NoModifier);
    // The same press on a read-mode window opens no dialog.
    QApplication::sendEvent(r.sle_1, &e);
    EXPECT_TRUE(ui->calls().isEmpty());
}

}  // namespace
