/*
 * Tests the colour window, which edits the red, green and blue parts of the grid colour, and its
 * index-upkeep button. A scripted UI scope records the message boxes, and a temporary settings
 * folder receives the saved colour. stored() reads that colour back from the settings file as nine
 * digits, three per part. The upkeep tests run once for each database backend on a fresh database
 * and skip when that backend cannot be opened.
 */
#include "platform/db/Transaction.h"
#include "platform/text/GridColour.h"
#include "platform/text/IniFile.h"
#include "platform/text/InstallPath.h"
#include "print/w_setcolor.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"
#include "support/WindowInput.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Reads the colour a swatch label fills its background with.
QColor swatch(const QLabel* l) { return l->palette().color(QPalette::Window); }

// The Windows-style name goes through resolve, so it lands on the settings file below the install
// folder, whatever its case on disk.
QString stored() {
    return text::iniRead(text::resolve(QStringLiteral("C:\\tp\\tpsave.INI")), QStringLiteral("color"), QStringLiteral("dwcolor"));
}

class ColourWindowTest : public ::testing::Test {
protected:
    testui::Scripted ui;
    testsettings::Folder folder;
};

TEST_F(ColourWindowTest, OpensOnTheDefaultWhateverIsStored) {
    // The stored colour is ignored: the window still opens on 166, 202, 240.
    ASSERT_TRUE(text::setGridColour(1, 2, 3));
    w_setcolor w;
    EXPECT_EQ(QList<int>({w.em_1->value(), w.em_2->value(), w.em_3->value()}), QList<int>({166, 202, 240}));
    EXPECT_EQ(swatch(w.st_4), QColor(166, 0, 0));
    EXPECT_EQ(swatch(w.st_5), QColor(0, 202, 0));
    EXPECT_EQ(swatch(w.st_6), QColor(0, 0, 240));
    EXPECT_EQ(swatch(w.st_7), QColor(166, 202, 240));
    // cb_1, the save button, is the dialog's default button.
    EXPECT_TRUE(w.cb_1->isDefault());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("颜色设置窗口"));
}

TEST_F(ColourWindowTest, SavesNineDigitsThatSheetsReadAfterwards) {
    struct Case {
        int r, g, b;
        const char* text;
    };
    // Each part is written as three digits with leading zeros, so 5, 66, 255 is stored as
    // 005066255.
    for (const Case& c : {Case{5, 66, 255, "005066255"}, Case{0, 0, 0, "000000000"}, Case{166, 202, 240, "166202240"}}) {
        w_setcolor w;
        w.em_1->setValue(c.r);
        w.em_2->setValue(c.g);
        w.em_3->setValue(c.b);
        w.cb_1->click();
        EXPECT_EQ(stored(), QString::fromLatin1(c.text));
        EXPECT_EQ(text::gridColour(), (text::Rgb{c.r, c.g, c.b}));
        EXPECT_EQ(w.em_2->value(), c.g) << "the window keeps showing what it saved";
    }
    // A part can be no more than 255.
    w_setcolor w;
    // The edit clamps the value to 255 instead of reporting it, so no box appears.
    w.em_1->setValue(999);
    EXPECT_EQ(w.em_1->value(), 255);
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::MessageBox), 0);
}

TEST_F(ColourWindowTest, SwatchesFollowAnEditWhenItLosesTheFocus) {
    w_setcolor w;
    // setValue changes only the edit; a swatch updates when its edit loses the focus.
    w.em_1->setValue(10);
    w.em_3->setValue(30);
    EXPECT_EQ(swatch(w.st_4), QColor(166, 0, 0)) << "not while the user types or spins";
    // A focus-out on em_1 updates its own swatch and the mixed one. em_3's swatch waits for its
    // own focus-out, even though its value has changed.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w.em_1, &out);
    EXPECT_EQ(swatch(w.st_4), QColor(10, 0, 0));
    EXPECT_EQ(swatch(w.st_6), QColor(0, 0, 240));
    EXPECT_EQ(swatch(w.st_7), QColor(10, 202, 30));
    // Calling the handler directly has the same effect as the event.
    w.em_3_losefocus();
    EXPECT_EQ(swatch(w.st_6), QColor(0, 0, 30));
}

TEST_F(ColourWindowTest, EnterInAnEditSaves) {
    w_setcolor w;
    // The window is shown and the edit focused, so the key press reaches the edit as it would in
    // use.
    w.show();
    w.em_2->setValue(77);
    w.em_2->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Enter saves with the other parts unchanged, giving 166077240, and leaves the window open.
    QApplication::sendEvent(w.em_2, &enter);
    EXPECT_EQ(stored(), QStringLiteral("166077240"));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(ColourWindowTest, AFailedSaveIsReported) {
    // A folder where the settings file should be: the file cannot be written.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("tpsave.INI")));
    w_setcolor w;
    w.cb_1->click();
    const QList<ui::MessageBox> boxes = ui->boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().title, QStringLiteral("错误信息"));
    // The error message names the settings file.
    EXPECT_TRUE(boxes.first().text.contains(QStringLiteral("tpsave.INI")));
}

class IndexMaintenanceTest : public ::testing::TestWithParam<db::Backend> {
protected:
    testui::Scripted ui;
    testsettings::Folder folder;
    // The database is fresh for each test, on the shared transaction object that the window also
    // uses.
    testdb::Fresh fresh{db::sqlca()};
};

TEST_P(IndexMaintenanceTest, RunsOncePerOpeningAndSaysDone) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    w_setcolor w;
    EXPECT_TRUE(w.cb_3->isEnabled());
    // After one run the button reads done and stays disabled, with no transaction left open. A new
    // window enables the button again.
    w.cb_3->click();
    EXPECT_EQ(w.cb_3->text(), QStringLiteral("完毕"));
    EXPECT_FALSE(w.cb_3->isEnabled());
    EXPECT_FALSE(db::sqlca().inTransaction());
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::MessageBox), 0);

    w_setcolor again;
    EXPECT_TRUE(again.cb_3->isEnabled());
    EXPECT_EQ(again.cb_3->text(), QStringLiteral("整理索引"));
}

TEST_P(IndexMaintenanceTest, AFailureShowsTheDatabasesText) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    // Disconnecting first makes the upkeep fail, so the button reads failed and the database's own
    // not-connected text appears in the error box.
    db::sqlca().disconnect();
    w_setcolor w;
    w.cb_3->click();
    EXPECT_EQ(w.cb_3->text(), QStringLiteral("整理失败"));
    EXPECT_FALSE(w.cb_3->isEnabled());
    const QList<ui::MessageBox> boxes = ui->boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().title, QStringLiteral("错误信息"));
    EXPECT_TRUE(boxes.first().text.contains(QStringLiteral("数据库没有连接")));
}

// Another station is changing a table (on SQLite another program holds the file): the upkeep
// waits for it as long as a write waits, then says who holds it; the session goes on.
TEST_P(IndexMaintenanceTest, AnotherStationsOpenWriteEndsItWithTheReason) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    db::Transaction& t = db::sqlca();
    {
        // For this scope the lock keeps an open insert in place, so the upkeep has to wait and
        // then give up.
        testdb::HeldLock other(t, QStringLiteral("insert into jhltab (bz, bn) values (5, '美元')"));
        w_setcolor w;
        w.show();
        real::click(w.cb_3);
        EXPECT_EQ(w.cb_3->text(), QStringLiteral("整理失败"));
        const QList<ui::MessageBox> boxes = ui->boxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.first().title, QStringLiteral("错误信息"));
        // The message is a fixed prefix followed by the backend's text naming who holds the lock.
        EXPECT_TRUE(boxes.first().text.startsWith(QStringLiteral("整理索引没有完成：") + db::lockHolder(GetParam())))
            << boxes.first().text.toStdString();
        // After the failure the session is neither lost nor left inside a transaction.
        EXPECT_FALSE(t.lost());
        EXPECT_FALSE(t.inTransaction());
    }
    // Clearing the record accepts the error box already checked. With the lock released, a second
    // window's upkeep completes without any box.
    ui->clear();
    w_setcolor again;
    again.show();
    real::click(again.cb_3);
    EXPECT_EQ(again.cb_3->text(), QStringLiteral("完毕"));
    EXPECT_TRUE(ui->boxes().isEmpty());
}

// Runs the upkeep tests against both backends.
BACKOFFICE_BOTH_BACKENDS(IndexMaintenanceTest);

}  // namespace
