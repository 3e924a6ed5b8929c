/*
 * Drives w_tj directly through the fixture's Window, which opens it with a record of fields, waits
 * until it is the active window and reads the record it answers. Input goes through real clicks
 * and keys to the focused widget, so leaving an editor commits it as it would on screen. The tests
 * look at the window's per-field state: i_r for the current field, and i_s and i_m indexed from 0
 * by field for each term and description, plus i_not and the summary in sle_3. They also check the
 * answer, whose r holds the where-fragment, or "-" on a cancel, and whose s holds the description.
 * SetUp opens an empty SQLite database because the pickers read their rows from it.
 */
#include "QueryFixture.h"
#include "query/QueryWindows.h"
#include "support/WindowInput.h"
#include "support/TestDb.h"

#include <QCheckBox>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

using querytest::click;
using querytest::clickBelowRows;
using querytest::clickRow;
using querytest::press;
using querytest::record;
using querytest::type;
using querytest::Window;

namespace {

class QueryWindowTest : public ::testing::Test {
protected:
    // The pickers read their rows (none here) from the main database.
    void SetUp() override { ASSERT_TRUE(fresh.open(db::Backend::SQLite)); }

    testui::Scripted ui;
    testdb::Fresh fresh{db::sqlca()};
};

TEST_F(QueryWindowTest, OpensWithTheFieldListAndOnlyTheEmptyPicker) {
    s_j fields = record({{"姓名", "xm", 2}, {"数量", "sl", 1}, {"性别", "xb", 3}});
    // r and s are preset so the test can see which of them the window replaces: before any answer,
    // r reads "-" and s keeps ":old".
    fields.r = QStringLiteral(" and old");
    fields.s = QStringLiteral(":old");
    Window win(fields);
    w_tj& w = *win.w;
    ASSERT_EQ(w.dw_1->rowCount(), 3);
    EXPECT_EQ(w.dw_1->item(2, 1).toString(), QStringLiteral("数量"));
    // With no field chosen yet, every editor is hidden; only the empty picker grid is visible.
    for (QWidget* editor : {static_cast<QWidget*>(w.sle_1), static_cast<QWidget*>(w.sle_2),
                            static_cast<QWidget*>(w.rb_1), static_cast<QWidget*>(w.rb_2), static_cast<QWidget*>(w.rb_3),
                            static_cast<QWidget*>(w.mle_1), static_cast<QWidget*>(w.st_4)})
        EXPECT_FALSE(editor->isVisible()) << editor->objectName().toStdString();
    EXPECT_TRUE(w.dw_2_view->isVisible());
    EXPECT_EQ(w.dw_2->rowCount(), 0);
    EXPECT_FALSE(w.cbx_1->isChecked());
    EXPECT_EQ(w.i_not, 0);
    EXPECT_EQ(w.i_r, 0);
    EXPECT_TRUE(w.sle_3->text().isEmpty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("TRPA万能查询器窗口"));
    // Until the window answers, what it hands back is a cancel.
    EXPECT_EQ(win.answer().r, QStringLiteral("-"));
    EXPECT_EQ(win.answer().s, QStringLiteral(":old"));
}

// The captions fill the field list, which never scrolls sideways: neither with a few fields nor
// with so many that it scrolls down.
TEST_F(QueryWindowTest, TheFieldListFitsItsViewAcross) {
    // Three fields fit without a vertical scroll bar and 60 need one, so both layouts are checked.
    for (int count : {3, 60}) {
        s_j fields;
        for (int k = 1; k <= count; ++k) {
            fields.m << QStringLiteral("字段名称%1").arg(k);
            fields.c << QStringLiteral("c%1").arg(k);
            fields.g << 2;
        }
        Window win(fields);
        QTableView* t = win.w->dw_1_view->table();
        EXPECT_EQ(t->verticalScrollBar()->isVisible(), count > 3);
        // The captions give up no more than the room a scroll bar down would take.
        const int bar = count > 3 ? 0 : t->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, t);
        EXPECT_LE(t->horizontalHeader()->length(), t->viewport()->width()) << count;
        EXPECT_GE(t->horizontalHeader()->length(), t->viewport()->width() - bar - 2) << count;
        EXPECT_FALSE(t->horizontalScrollBar()->isVisible()) << count;
    }
}

// Whatever takes the focus from the editor, the typed text is committed before it acts.
TEST_F(QueryWindowTest, TheEditorCommitsBeforeTheControlThatTookTheFocus) {
    // Each way takes the focus away from sle_1 in a new window; the last two also run the query
    // and close the window.
    const char* const ways[] = {"another field", "非", "查询", "Enter"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        Window win(record({{"姓名", "xm", 2}, {"数量", "sl", 1}}));
        w_tj& w = *win.w;
        clickRow(w.dw_1_view, 1);
        ASSERT_TRUE(w.sle_1->hasFocus());
        type(QStringLiteral("abc"));
        const QString way_ = QString::fromUtf8(way);
        if (way_ == QStringLiteral("another field")) {
            clickRow(w.dw_1_view, 2);
            // Field 2 is a number field, so opening it shows the second box, sle_2.
            EXPECT_EQ(w.i_r, 2);
            EXPECT_TRUE(w.sle_2->isVisible());
        } else if (way_ == QStringLiteral("非")) {
            click(w.cbx_1);
            EXPECT_EQ(w.i_not, 1);
        } else if (way_ == QStringLiteral("查询")) {
            click(w.cb_1);
        } else {
            press(Qt::Key_Return);
        }
        // Ticking "非" after typing does not negate what was typed before.
        EXPECT_EQ(w.i_s.value(0), QStringLiteral("xm like `'%abc%`'"));
        EXPECT_EQ(w.i_m.value(0), QStringLiteral("姓名=abc"));
        // The summary joins each description that is not empty and puts a comma after each one.
        EXPECT_EQ(w.sle_3->text(), QStringLiteral("姓名=abc,"));
        if (way_ == QStringLiteral("查询") || way_ == QStringLiteral("Enter")) {
            EXPECT_TRUE(win.closed());
            EXPECT_EQ(win.answer().r, QStringLiteral(" and xm like `'%abc%`'"));
            EXPECT_EQ(win.answer().s, QStringLiteral("姓名=abc,"));
        } else {
            EXPECT_FALSE(win.closed());
        }
    }
}

TEST_F(QueryWindowTest, NegationAppliesAtTheNextCommitAndReplacesTheDescription) {
    Window win(record({{"姓名", "xm", 2}}));
    w_tj& w = *win.w;
    clickRow(w.dw_1_view, 1);
    type(QStringLiteral("abc"));
    click(w.cbx_1);
    click(w.sle_1);
    // The click into sle_1 committed the term while the box was ticked; unticking leaves that
    // negated term in place until sle_1 is left again.
    click(w.cbx_1);  // unticks: the commit reads the flag as it was
    EXPECT_EQ(w.i_s[0], QStringLiteral("xm not like `'%abc%`'"));
    EXPECT_EQ(w.i_m[0], QStringLiteral("姓名!=abc"));
    click(w.sle_1);
    click(w.cb_1);
    // The second commit read the box unticked, so the term is no longer negated and "!=" in the
    // description went back to "=".
    EXPECT_EQ(win.answer().r, QStringLiteral(" and xm like `'%abc%`'"));
    EXPECT_EQ(win.answer().s, QStringLiteral("姓名=abc,"));
}

TEST_F(QueryWindowTest, EnterWalksTheRangeBoxesAndRunsTheQuery) {
    const struct {
        const char* name;
        int kind;
        const char* from;
        const char* to;
        bool negated;
        const char* r;
        const char* s;
    } cases[] = {
        {"numbers", 1, "5", "9", false, " and sl>=5 and sl<=9", "数量=5,9,"},
        {"numbers negated", 1, "5", "9", true, " and (sl<5 or sl>9)", "数量!=5,9,"},
        {"an empty to-box keeps the from-value", 1, "5", "", false, " and sl=5", "数量=5,"},
        {"times negated", 29, "08:00", "12:00", true, " and (sl<`'08:00`' or sl>=`'12:00`')", "数量!=08:00,12:00,"},
        {"month-days", 16, "12-01", "12-31", false, " and sl>=`'12-01`' and sl<`'12-31`'", "数量=12-01,12-31,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window win(record({{"数量", "sl", c.kind}}));
        w_tj& w = *win.w;
        if (c.negated)
            click(w.cbx_1);
        clickRow(w.dw_1_view, 1);
        type(QString::fromUtf8(c.from));
        press(Qt::Key_Return);
        // Enter in the from-box moves the focus to the to-box; Enter there runs the query.
        ASSERT_TRUE(w.sle_2->hasFocus());
        type(QString::fromUtf8(c.to));
        press(Qt::Key_Return);
        ASSERT_TRUE(win.closed());
        EXPECT_EQ(win.answer().r, QString::fromUtf8(c.r));
        EXPECT_EQ(win.answer().s, QString::fromUtf8(c.s));
    }
}

TEST_F(QueryWindowTest, ADayFieldOpensWithTodayAndTakesATime) {
    Window win(record({{"日期", "rq", 19}}));
    w_tj& w = *win.w;
    clickRow(w.dw_1_view, 1);
    // A day field fills both boxes with today in yy-MM-dd and selects the from-box's text, so
    // typing replaces it.
    const QString today = QDate::currentDate().toString(QStringLiteral("yy-MM-dd"));
    EXPECT_EQ(w.sle_1->text(), today);
    EXPECT_EQ(w.sle_1->selectedText(), today);
    EXPECT_EQ(w.sle_2->text(), today);
    type(QStringLiteral("05-07-21 10:30:45"));
    press(Qt::Key_Return);
    // The seconds are dropped, and the from-term alone reaches up to, but not including, the start
    // of the following day.
    EXPECT_EQ(w.sle_1->text(), QStringLiteral("05-07-21 10:30"));
    EXPECT_EQ(w.i_s[0], QStringLiteral("rq>=`'20050721 10:30`' and rq<`'20050722`'"));
    EXPECT_EQ(w.sle_2->selectedText(), today);
    type(QStringLiteral("05-07-22 18:00"));
    press(Qt::Key_Return);
    ASSERT_TRUE(win.closed());
    // A to-time makes that time the upper bound, which is excluded.
    EXPECT_EQ(win.answer().r, QStringLiteral(" and rq>=`'20050721 10:30`' and rq<`'20050722 18:00`'"));
    EXPECT_EQ(win.answer().s, QStringLiteral("日期=05-07-21 10:30,05-07-22 18:00,"));
}

TEST_F(QueryWindowTest, ARefusedValueKeepsItsTextAndTheConditionBefore) {
    Window win(record({{"数量", "sl", 1}}));
    w_tj& w = *win.w;
    clickRow(w.dw_1_view, 1);
    type(QStringLiteral("5"));
    press(Qt::Key_Return);
    // The first value 5 was committed by Enter; now the box is reopened and its text replaced by a
    // character that is not a digit.
    click(w.sle_1);
    w.sle_1->selectAll();
    type(QStringLiteral("五"));
    click(w.cb_1);
    EXPECT_FALSE(win.closed());
    EXPECT_TRUE(w.sle_1->hasFocus());
    EXPECT_EQ(w.sle_1->text(), QStringLiteral("五"));
    // The refusal is shown in st_4, the box keeps the refused text and the focus, and the term and
    // description committed earlier stay.
    EXPECT_TRUE(w.st_4->isVisible());
    EXPECT_EQ(w.st_4->text(), QStringLiteral("请输入数字。"));
    EXPECT_EQ(w.i_s[0], QStringLiteral("sl=5"));
    EXPECT_EQ(w.i_m[0], QStringLiteral("数量=5"));
    // Enter after a refusal stays in the box as well.
    press(Qt::Key_Return);
    EXPECT_TRUE(w.sle_1->hasFocus());
    EXPECT_FALSE(win.closed());
    // A refusal raises no message box; it shows only in st_4.
    EXPECT_TRUE(ui->boxes().isEmpty());

    w.sle_1->selectAll();
    type(QStringLiteral("7"));
    // Once the value is accepted, it replaces the kept term and st_4 is hidden again.
    click(w.cb_1);
    ASSERT_TRUE(win.closed());
    EXPECT_EQ(win.answer().r, QStringLiteral(" and sl=7"));
    EXPECT_FALSE(w.st_4->isVisible());
}

TEST_F(QueryWindowTest, AnEmptiedBoxDropsTermAndDescription) {
    Window win(record({{"姓名", "xm", 2}, {"数量", "sl", 1}}));
    w_tj& w = *win.w;
    clickRow(w.dw_1_view, 2);
    type(QStringLiteral("5"));
    // Leaving field 2 commits sl=5 for it before field 1 is opened.
    clickRow(w.dw_1_view, 1);
    type(QStringLiteral("abc"));
    clickRow(w.dw_1_view, 2);  // opens the number field afresh: its condition is dropped
    EXPECT_TRUE(w.sle_1->text().isEmpty());
    EXPECT_TRUE(w.i_s[1].isEmpty());
    click(w.cb_1);
    ASSERT_TRUE(win.closed());
    EXPECT_EQ(win.answer().r, QStringLiteral(" and xm like `'%abc%`'"));
    EXPECT_EQ(win.answer().s, QStringLiteral("姓名=abc,"));
}

TEST_F(QueryWindowTest, ChoiceButtonsCommitWhatTheyShow) {
    const struct {
        const char* name;
        QStringList clicks;
        bool negated;
        const char* r;
        const char* s;
    } cases[] = {
        {"untouched", {}, false, "", ""},
        {"男", {"rb_1"}, false, " and xb=1", "性别1,"},
        {"男 then 女", {"rb_1", "rb_2"}, false, " and xb=0", "性别0,"},
        {"男 then 男女", {"rb_1", "rb_3"}, false, "", ""},
        {"非 does not apply", {"rb_1"}, true, " and xb=1", "性别1,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window win(record({{"性别", "xb", 3}}));
        w_tj& w = *win.w;
        if (c.negated)
            click(w.cbx_1);
        clickRow(w.dw_1_view, 1);
        // Opening a choice field puts the focus on the checked rb_3.
        EXPECT_TRUE(w.rb_3->hasFocus());
        EXPECT_TRUE(w.rb_3->isChecked());
        for (const QString& b : c.clicks)
            click(w.findChild<QRadioButton*>(b));
        if (QString::fromUtf8(c.r).isEmpty())
            ui->answer(1);  // the question about a query without conditions
        click(w.cb_1);
        ASSERT_TRUE(win.closed());
        EXPECT_EQ(win.answer().r, QString::fromUtf8(c.r));
        EXPECT_EQ(win.answer().s, QString::fromUtf8(c.s));
    }
}

TEST_F(QueryWindowTest, ASecondChoiceFieldStartsWithoutCondition) {
    // Kind 20 labels rb_1 with its own text and gives no "=" in the description either; i_xb keeps
    // the choice.
    Window win(record({{"有卡", "yk", 20}, {"性别", "xb", 3}}));
    w_tj& w = *win.w;
    clickRow(w.dw_1_view, 1);
    EXPECT_EQ(w.rb_1->text(), QStringLiteral("有"));
    click(w.rb_1);
    EXPECT_EQ(w.i_xb, 1);
    // Opening the sex field resets its buttons to rb_3 without touching the first field's term.
    clickRow(w.dw_1_view, 2);
    EXPECT_EQ(w.rb_1->text(), QStringLiteral("男"));
    EXPECT_EQ(w.rb_3->text(), QStringLiteral("男女"));
    EXPECT_TRUE(w.rb_3->isChecked());
    click(w.cb_1);
    ASSERT_TRUE(win.closed());
    EXPECT_EQ(win.answer().r, QStringLiteral(" and yk=1"));
    EXPECT_EQ(win.answer().s, QStringLiteral("有卡1,"));
}

TEST_F(QueryWindowTest, AQueryWithoutConditionsAsksFirst) {
    Window win(record({{"姓名", "xm", 2}}));
    w_tj& w = *win.w;
    // Scripts the reply to the next message box as button 2, which with OKCancel is Cancel, so the
    // window stays open.
    ui->answer(2);
    click(w.cb_1);
    EXPECT_FALSE(win.closed());
    ASSERT_EQ(ui->boxes().size(), 1);
    const ui::MessageBox box = ui->boxes().first();
    EXPECT_EQ(box.title, QStringLiteral("敬告"));
    EXPECT_EQ(box.text, QStringLiteral("无条件查询,可能要很长时间,请加上所需条件。如要查整月数据,请查月汇表。真要无条件查询吗？"));
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    EXPECT_EQ(box.buttons, ui::Buttons::OKCancel);
    EXPECT_EQ(box.defaultButton, 2);

    // This time the reply is OK, and the query runs with an empty fragment and an empty
    // description.
    ui->answer(1);
    click(w.cb_1);
    ASSERT_TRUE(win.closed());
    EXPECT_EQ(win.answer().r, QString());
    EXPECT_EQ(win.answer().s, QString());
}

// 关闭, or Esc wherever the focus is: in an editor's box, in the field list, in the picker grid
// (where a first Esc only undoes what was typed into the cell).
TEST_F(QueryWindowTest, CloseAndEscapeAnswerACancel) {
    const struct {
        const char* name;
        int kind;
        const char* typed;
        bool inFieldList;
        int escapes;  // 0: 关闭
    } cases[] = {
        {"关闭", 2, "abc", false, 0},
        {"Esc in the box", 2, "abc", false, 1},
        {"Esc in the field list", 2, "abc", true, 1},
        {"Esc in the picker", 5, "", false, 1},
        {"Esc in the picker after typing", 5, "12", false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_j fields = record({{"姓名", "xm", c.kind}});
        fields.s = QStringLiteral(":before");
        Window win(fields);
        w_tj& w = *win.w;
        clickRow(w.dw_1_view, 1);
        type(QString::fromUtf8(c.typed));
        if (c.inFieldList) {
            // A click below the rows puts the focus into the field list's table without changing
            // the field.
            clickBelowRows(w.dw_1_view);
            ASSERT_EQ(QApplication::focusWidget(), w.dw_1_view->table());
        }
        if (c.kind == 5) {
            ASSERT_NE(w.dw_2_view->editor(), nullptr);
            ASSERT_EQ(QApplication::focusWidget(), w.dw_2_view->editor());
        }
        if (c.escapes == 0)
            click(w.cb_2);
        for (int i = 0; i < c.escapes; ++i) {
            EXPECT_FALSE(win.closed()) << i;
            // QTest sends Escape straight to the focused widget; in the picker, after typing, the
            // first Escape only undoes the cell edit and the second closes the window.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        ASSERT_TRUE(win.closed());
        EXPECT_EQ(win.answer().r, QStringLiteral("-"));
        EXPECT_EQ(win.answer().s, QStringLiteral(":before"));
        EXPECT_EQ(win.answer().m, fields.m);
        if (c.kind == 5) {
            // The undone edit leaves the picker's cell empty after the cancel.
            EXPECT_TRUE(w.dw_2->item(1, 1).isNull());
        }
    }
}

// The field list scrolled away from the current field: a click on a field far down chooses that
// field, and the condition typed for the one before stays.
TEST_F(QueryWindowTest, AClickOnTheScrolledFieldListChoosesTheFieldUnderThePointer) {
    s_j fields;
    for (int k = 1; k <= 60; ++k) {
        fields.m << QStringLiteral("字段%1").arg(k);
        fields.c << QStringLiteral("c%1").arg(k);
        fields.g << 2;
    }
    Window win(fields);
    w_tj& w = *win.w;
    // 60 fields make the list scroll; text typed for field 2 must be committed when the click on
    // field 55 takes it away.
    clickRow(w.dw_1_view, 2);
    ASSERT_TRUE(w.sle_1->hasFocus());
    type(QStringLiteral("abc"));
    QScrollBar* bar = w.dw_1_view->table()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // objectRect answers row 55's rectangle in view coordinates; it is mapped to the viewport
    // before the click, since the bar has scrolled that row into sight.
    const QRect r = w.dw_1_view->objectRect(QStringLiteral("tjn"), 55);
    ASSERT_FALSE(r.isEmpty());
    QWidget* viewport = w.dw_1_view->table()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFrom(w.dw_1_view, r.center()));
    EXPECT_EQ(w.i_r, 55);
    // Choosing the field must not scroll the list back to it, and the focus moves to the new
    // field's editor.
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(w.sle_1->hasFocus());
    EXPECT_EQ(w.i_s.value(1), QStringLiteral("c2 like `'%abc%`'"));
    EXPECT_EQ(w.sle_3->text(), QStringLiteral("字段2=abc,"));
}

TEST_F(QueryWindowTest, AFieldWithoutEditorShowsNoEditorAndNoDescription) {
    // Kind 24 has no editor: opening it shows neither the box nor the picker, adds no description
    // and leaves field 1's term in the answer.
    Window win(record({{"姓名", "xm", 2}, {"其他", "qt", 24}}));
    w_tj& w = *win.w;
    clickRow(w.dw_1_view, 1);
    type(QStringLiteral("a"));
    clickRow(w.dw_1_view, 2);
    EXPECT_EQ(w.i_r, 2);
    EXPECT_FALSE(w.sle_1->isVisible());
    EXPECT_FALSE(w.dw_2_view->isVisible());
    EXPECT_TRUE(w.i_m[1].isEmpty());
    click(w.cb_1);
    ASSERT_TRUE(win.closed());
    EXPECT_EQ(win.answer().r, QStringLiteral(" and xm like `'%a%`'"));
    EXPECT_EQ(win.answer().s, QStringLiteral("姓名=a,"));
}

TEST_F(QueryWindowTest, OnlyAClickOnAFieldRowOrEnterOnItChangesTheField) {
    Window win(record({{"姓名", "xm", 2}, {"数量", "sl", 1}}));
    w_tj& w = *win.w;
    clickRow(w.dw_1_view, 1);
    type(QStringLiteral("abc"));
    // A click on the empty space below the rows neither changes the field nor drops its term.
    clickBelowRows(w.dw_1_view);
    EXPECT_EQ(w.i_r, 1);
    EXPECT_TRUE(w.sle_1->isVisible());
    EXPECT_EQ(w.i_s[0], QStringLiteral("xm like `'%abc%`'"));

    // setRow only moves the list's current row; the field changes when Enter is pressed in the
    // list, which opens row 2 and puts the focus into sle_1.
    w.dw_1->setRow(2);
    w.dw_1_view->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(w.i_r, 2);
    EXPECT_TRUE(w.sle_2->isVisible());
    EXPECT_TRUE(w.sle_1->hasFocus());
    EXPECT_EQ(w.i_s[0], QStringLiteral("xm like `'%abc%`'"));
}

TEST_F(QueryWindowTest, NumberListRunsOnEnterInAnEmptyLine) {
    Window win(record({{"数量", "sl", 21}}));
    w_tj& w = *win.w;
    clickRow(w.dw_1_view, 1);
    ASSERT_TRUE(w.mle_1->hasFocus());
    // In the list editor mle_1, Enter on a line that has text only starts the next line, so the
    // window stays open.
    type(QStringLiteral("5\n7\nx\n9"));
    EXPECT_FALSE(win.closed());
    // Ticking 非 takes the focus from mle_1 and commits the list as it was, not negated; the line
    // that is not a number is left out and named in st_4, but stays in the text.
    click(w.cbx_1);
    EXPECT_EQ(w.i_s[0], QStringLiteral("sl in (5,7,9)"));
    EXPECT_TRUE(w.st_4->isVisible());
    EXPECT_EQ(w.st_4->text(), QStringLiteral("不是数字，已略去：x"));
    EXPECT_EQ(w.mle_1->toPlainText(), QStringLiteral("5\n7\nx\n9"));

    click(w.mle_1);
    w.mle_1->moveCursor(QTextCursor::End);
    // From the end of the text, the first Enter opens an empty line and Enter on that empty line
    // runs the query, now negated.
    type(QStringLiteral("\n\n"));
    ASSERT_TRUE(win.closed());
    EXPECT_EQ(win.answer().r, QStringLiteral(" and sl not in (5,7,9)"));
    EXPECT_EQ(win.answer().s, QStringLiteral("数量!=5,7,9,"));
}

TEST_F(QueryWindowTest, PickerRowsMakeTheCodeList) {
    const struct {
        const char* name;
        QList<int> rows;  // 0: a row without a code
        bool negated;
        const char* r;
        const char* s;
    } cases[] = {
        {"3, empty, 7, 3", {3, 0, 7, 3}, false, " and gz/100 in (3,7,3)", "部门=3,7,3,"},
        {"negated", {3, 0, 7, 3}, true, " and gz/100 not in (3,7,3)", "部门!=3,7,3,"},
        {"first row empty", {0, 5}, false, "", ""},
        {"only the starting row", {0}, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window win(record({{"部门", "gz/100", 5}}));
        w_tj& w = *win.w;
        if (c.negated)
            click(w.cbx_1);
        clickRow(w.dw_1_view, 1);
        // Kind 5 opens the dw_bm_0 picker with one row and puts the focus inside it.
        ASSERT_EQ(w.dw_2->definitionName(), QStringLiteral("dw_bm_0"));
        ASSERT_EQ(w.dw_2->rowCount(), 1);
        EXPECT_TRUE(w.dw_2_view->isAncestorOf(QApplication::focusWidget()));
        for (int i = 0; i < c.rows.size(); ++i) {
            if (i > 0) {
                // A click below the picker's rows appends a row and makes it current, ready for
                // the next code.
                clickBelowRows(w.dw_2_view);
                ASSERT_EQ(w.dw_2->rowCount(), i + 1);
                EXPECT_EQ(w.dw_2->currentRow(), i + 1);
            }
            if (c.rows[i])
                w.dw_2->setItem(i + 1, 1, c.rows[i]);
        }
        if (QString::fromUtf8(c.r).isEmpty())
            ui->answer(1);
        click(w.cb_1);
        ASSERT_TRUE(win.closed());
        EXPECT_EQ(win.answer().r, QString::fromUtf8(c.r));
        EXPECT_EQ(win.answer().s, QString::fromUtf8(c.s));
    }
}

TEST_F(QueryWindowTest, PickerKeysAndRightClicks) {
    Window win(record({{"部门", "gz/100", 5}, {"姓名", "xm", 2}}));
    w_tj& w = *win.w;
    clickRow(w.dw_1_view, 1);
    // Letters in a code column are dropped without a message; Enter over them runs nothing.
    type(QStringLiteral("ab"));
    press(Qt::Key_Return);
    EXPECT_FALSE(win.closed());
    EXPECT_TRUE(w.dw_2->item(1, 1).isNull());

    // Nor does Enter over a number that no code column holds: the query does not go on with
    // the code the cell held.
    w.dw_2->setItem(1, 1, 4);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // The value is too large for the code column, so Enter refuses it and the cell keeps 4.
    type(QStringLiteral("99999999999"));
    press(Qt::Key_Return);
    EXPECT_FALSE(win.closed());
    EXPECT_EQ(w.dw_2->item(1, 1).toLongLong(), 4);

    // Leaving twice without a change gives the same condition.
    clickRow(w.dw_1_view, 2);
    // The cell held 4 before the field was left, so the term is built from 4.
    EXPECT_EQ(w.i_s[0], QStringLiteral("gz/100 in (4)"));

    // A code just typed into a new row goes with a right click on it, its editor open under the
    // pointer; a right click on the only row leaves no row and no condition.
    clickRow(w.dw_1_view, 1);
    type(QStringLiteral("1"));
    clickBelowRows(w.dw_2_view);
    ASSERT_EQ(w.dw_2->rowCount(), 2);
    type(QStringLiteral("2"));
    // real::cell gives the point of row 2's bmn cell; the right click there answers the widget it
    // hit, the open editor, and deletes row 2 without a popup menu or message box.
    const QPoint second = real::cell(w.dw_2_view, 2, QStringLiteral("bmn"));
    EXPECT_TRUE(real::rightClick(w.dw_2_view, second).is<QLineEdit>());
    ASSERT_EQ(w.dw_2->rowCount(), 1);
    EXPECT_EQ(w.dw_2->item(1, 1).toLongLong(), 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::MessageBox), 0);
    // A right click on the only remaining row leaves none; clicking sle_3 leaves the picker, which
    // then commits an empty term and description.
    real::rightClick(w.dw_2_view, real::cell(w.dw_2_view, 1, QStringLiteral("bmn")));
    EXPECT_EQ(w.dw_2->rowCount(), 0);
    click(w.sle_3);
    EXPECT_TRUE(w.i_s[0].isEmpty());
    EXPECT_TRUE(w.i_m[0].isEmpty());

    clickRow(w.dw_1_view, 1);
    type(QStringLiteral("12"));
    press(Qt::Key_Return);
    ASSERT_TRUE(win.closed());
    EXPECT_EQ(win.answer().r, QStringLiteral(" and gz/100 in (12)"));
    EXPECT_EQ(win.answer().s, QStringLiteral("部门=12,"));
}

// A right click deletes the row under the pointer, even the one being typed in, and the picker
// keeps the focus: the typing goes on there, and the condition waits until the picker is left.
TEST_F(QueryWindowTest, ARightClickInThePickerKeepsTheFocusThere) {
    // Kind 27 opens the dw_sn_0 picker; real::type on the window delivers the keys to whatever
    // widget has the focus.
    Window win(record({{"分店", "fs", 27}, {"姓名", "xm", 2}}));
    w_tj& w = *win.w;
    grid::GridView* picker = w.dw_2_view;
    real::click(w.dw_1_view, real::cell(w.dw_1_view, 1));
    ASSERT_EQ(w.dw_2->definitionName(), QStringLiteral("dw_sn_0"));
    real::type(&w, QStringLiteral("1"));
    real::click(picker, real::belowRows(picker));
    ASSERT_EQ(w.dw_2->rowCount(), 2);
    real::type(&w, QStringLiteral("2"));
    ASSERT_EQ(picker->editText(), QStringLiteral("2"));

    // The right click deletes row 2 while its editor still holds "2"; the focus stays in the
    // picker and nothing is committed yet.
    real::click(picker, real::cell(picker, 2), Qt::RightButton);
    ASSERT_EQ(w.dw_2->rowCount(), 1);
    EXPECT_EQ(w.dw_2->item(1, 1).toLongLong(), 1);
    EXPECT_TRUE(picker->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(w.sle_3->text().isEmpty());
    EXPECT_TRUE(w.i_s[0].isEmpty());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    real::type(&w, QStringLiteral("3"));
    // The editor may hold more than the typed 3, so the expected term is built from whatever
    // editText shows.
    const QString typed = picker->editText();
    EXPECT_TRUE(typed.endsWith(QLatin1Char('3'))) << typed.toStdString();
    real::click(w.cb_1);
    ASSERT_TRUE(win.closed());
    EXPECT_EQ(win.answer().r, QStringLiteral(" and fs in (%1)").arg(typed));
    EXPECT_EQ(win.answer().s, QStringLiteral("分店=%1,").arg(typed));
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::MessageBox), 0);
}

// A code typed into a row is that row's: a right click that deletes a row above it leaves it in
// sight in its row, and the query holds exactly the codes the picker shows.
TEST_F(QueryWindowTest, ARightClickAboveTheTypedCodeKeepsItInItsRow) {
    Window win(record({{"分店", "fs", 27}}));
    w_tj& w = *win.w;
    grid::GridView* picker = w.dw_2_view;
    real::click(w.dw_1_view, real::cell(w.dw_1_view, 1));
    for (const char* code : {"1", "2", "3"}) {
        if (*code != '1')
            real::click(picker, real::belowRows(picker));
        // The third code is still in the open editor, which is why text() reads "3" while the row
        // count is 3.
        real::type(&w, QString::fromLatin1(code));
    }
    ASSERT_EQ(w.dw_2->rowCount(), 3);
    ASSERT_EQ(w.dw_2->text(), QStringLiteral("3"));

    // Deleting row 1 shifts the rows up: the pending "3" is committed into its own row, now row 2,
    // and the current row follows it.
    real::click(picker, real::cell(picker, 1), Qt::RightButton);
    ASSERT_EQ(w.dw_2->rowCount(), 2);
    EXPECT_EQ(w.dw_2->itemText(1, 1), QStringLiteral("2"));
    EXPECT_EQ(w.dw_2->itemText(2, 1), QStringLiteral("3"));
    EXPECT_FALSE(w.dw_2->textPending());
    EXPECT_EQ(w.dw_2->currentRow(), 2);
    EXPECT_EQ(picker->editText(), QStringLiteral("3"));

    real::click(w.cb_1);
    ASSERT_TRUE(win.closed());
    EXPECT_EQ(win.answer().r, QStringLiteral(" and fs in (2,3)"));
    EXPECT_EQ(win.answer().s, QStringLiteral("分店=2,3,"));
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::MessageBox), 0);
}

TEST_F(QueryWindowTest, OpensByNameAndAnswersThroughTheMessage) {
    // Registration makes w_tj openable by name; openWithParm runs the scripted callback on the
    // window and answers the message whose record holds r and s.
    query::registerWindows();
    ui->driveWindows([](QWidget* window, ui::Message&) {
        auto* w = qobject_cast<w_tj*>(window);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(querytest::showActive(*w));
        clickRow(w->dw_1_view, 1);
        type(QStringLiteral("李"));
        click(w->cb_1);
    });
    ui::Message parm;
    parm.powerobjectparm = record({{"姓名", "xm", 2}});
    const ui::Message answer = ui::openWithParm(QStringLiteral("w_tj"), parm);
    ASSERT_NE(answer.record<s_j>(), nullptr);
    EXPECT_EQ(answer.record<s_j>()->r, QStringLiteral(" and xm like `'%李%`'"));
    EXPECT_EQ(answer.record<s_j>()->s, QStringLiteral("姓名=李,"));
}

}  // namespace
