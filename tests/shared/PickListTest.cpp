/*
 * Drives the w_m1 pick list against a seeded database on each backend, opening it through
 * ui::openWithParm with a definition name, its arguments and a search pattern. Each test works the
 * shown window with real keys and clicks, then reads the answer. The answer is the picked code and
 * its shown values joined by commas, empty for a cancel, or "_dhfh2" for marked goods, whose codes
 * pickedCodes recovers from the returned message. The seeded rows are chosen so each list's filter
 * both keeps and drops something.
 */
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "shared/SharedWindows.h"
#include "shared/w_m1.h"
#include "support/ScriptedUi.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Suppliers 12, 1 and 2, customers 10001 and 10002, the own store, goods of several states and
// suppliers (not in code order), stock and a wholesale price, and categories of every level.
class PickListTest : public ::testing::TestWithParam<db::Backend> {
protected:
    // Routes windows and message boxes through a script, so driveWindows can work the list and
    // boxes reports what was shown.
    testui::Scripted ui;
    testdb::Fresh fresh{db::sqlca()};

    void SetUp() override {
        // Skips the test when the backend can't be opened, before any row is inserted.
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        // Registers w_m1 and the other shared windows so openWithParm can find them by name.
        shared::registerWindows();
        const char* rows[] = {
            "insert into jbrtab (bx#, mc, lb) values (12, '王五商店', 0)",
            "insert into jbrtab (bx#, mc, lb) values (1, '张三商行', 0)",
            "insert into jbrtab (bx#, mc, lb) values (2, '李四百货', 0)",
            "insert into jbrtab (bx#, mc, lb) values (10001, '商城客户', 3)",
            "insert into jbrtab (bx#, mc, lb) values (10002, '赵家', 5)",
            "insert into jbrtab (bx#, mc, fs#) values (20000, '本店商场', 1)",
            "insert into jsptab (sx#, tm, na, hs, bzt, thh) values (20006, '1237', '矿泉水', 1, 0, 32000)",
            "insert into jsptab (sx#, tm, na, hs, bzt, thh, lsj) values (20001, '6901234567890', '可口可乐', 1, 0, 0, 3.5)",
            "insert into jsptab (sx#, tm, na, hs, bzt, thh) values (20002, '1234', '百事可乐', 2, 1, 0)",
            "insert into jsptab (sx#, tm, na, hs, bzt, thh) values (20003, '1235', '可乐旧款', 1, 2, 0)",
            "insert into jsptab (sx#, tm, na, hs, bzt, thh) values (20004, '6909999', '雪碧', 12, 0, 0)",
            "insert into jsptab (sx#, tm, na, hs, bzt, thh) values (20005, '1236', '可乐无商', 0, 0, 0)",
            "insert into jkcxtab (ks#, yl) values (20001, 3)",
            "insert into jkcxtab (ks#, yl) values (20001, 2.5)",
            "insert into s_pfsp (kh#, hh#, pfj) values (10005, 20001, 2.8)",
            "insert into jlqtab (c1, lqm, lb, c) values (0, '饮料总类', 1, 0)",
            "insert into jlqtab (c1, lqm, lb, c) values (10, '饮料', 1, 0)",
            "insert into jlqtab (c1, lqm, lb, c) values (1001, '碳酸饮料', 1, 0)",
            "insert into jlqtab (c1, lqm, lb, c) values (10010001, '可乐饮料', 1, 0)",
            "insert into jlqtab (c1, lqm, lb, c) values (10010002, '饮料二', 2, 0)",
        };
        // A failed insert stops the setup with the database's error text, since every later count
        // depends on these rows.
        for (const char* sql : rows)
            ASSERT_EQ(db::sqlca().execute(QString::fromUtf8(sql)), 0) << sql << db::sqlca().sqlerrtext.toStdString();
        // Commits so the seeded rows are in place before the pick list runs its own queries.
        db::sqlca().commit();
    }

    // Opens the pick list with the parameter and lets `drive` work it, shown and active.
    QString open(const QString& parameter, const std::function<void(w_m1&)>& drive, ui::Message* answer = nullptr) {
        // The callback runs once the window exists. The list must be shown and active because
        // key() sends to whatever widget has the focus.
        ui->driveWindows([&](QWidget* w, ui::Message&) {
            auto* list = qobject_cast<w_m1*>(w);
            ASSERT_TRUE(list) << parameter.toStdString();
            list->show();
            list->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(list));
            drive(*list);
        });
        // openWithParm returns when the list closes; stringparm carries the answer, and the whole
        // message is kept for pickedCodes.
        const ui::Message m = ui::openWithParm(QStringLiteral("w_m1"), parameter);
        if (answer)
            *answer = m;
        return m.stringparm;
    }
    static QList<qlonglong> codes(const w_m1& w) {
        QList<qlonglong> out;
        // Rows are numbered from 1, and column 1 holds the code.
        for (long long r = 1; r <= w.dw_1->rowCount(); ++r)
            out << w.dw_1->item(r, 1).toLongLong();
        return out;
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // Goes to the focused widget, as a real key press would, rather than to a chosen one.
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    static QPoint cell(const w_m1& w, long long row) {
        // Column 1's rectangle at that row in view coordinates; an empty one means the row isn't
        // laid out.
        const QRect r = w.dw_1_view->objectRect(w.dw_1->columnName(1), row);
        EXPECT_FALSE(r.isEmpty());
        // Mouse events go to the table's viewport, so the centre is mapped into its coordinates.
        return w.dw_1_view->table()->viewport()->mapFrom(w.dw_1_view, r.center());
    }
};

// The goods argument: g_au, the supplier, the group 32000, then the search pattern.
QString goods(const char* supplier, const QString& pattern) {
    // The arguments sit ahead of the pattern: goods("0012", "%----%") gives
    // d_m1sp00050012032000%----%.
    return QStringLiteral("d_m1sp0005") + QString::fromLatin1(supplier) + QStringLiteral("032000") + pattern;
}

TEST_P(PickListTest, EachDefinitionListsItsRowsByCode) {
    const struct {
        QString parameter;
        QList<qlonglong> codes;
        QString title;
    } cases[] = {
        {QStringLiteral("d_m1hs%商%"), {1, 12}, QStringLiteral("选择货商")},
        {QStringLiteral("d_m1kh%客户%"), {10001}, QStringLiteral("选择客户")},
        {QStringLiteral("d_m1kh5"), {10002}, QStringLiteral("选择客户")},  // the customer kind
        {QStringLiteral("d_m1fl%饮料%"), {10, 1001, 10010001}, QStringLiteral("选择分类")},
        // names, the group 32000, states below 2 and suppliers 1 to 9999 only
        {goods("0000", QStringLiteral("%可乐%")), {20001, 20002, 20006}, QStringLiteral("选择货品")},
        // the supplier key
        {goods("0012", QStringLiteral("%----%")), {20004, 20006}, QStringLiteral("选择货品")},
        // barcodes that begin with the text
        {goods("0000", QStringLiteral("%690%")), {20001, 20004, 20006}, QStringLiteral("选择货品")},
        {QStringLiteral("d_m1sw0005%可乐%"), {20001, 20002}, QStringLiteral("选择货品")},
    };
    // 商城客户, of kind 3, stays out of the supplier list, and the category list leaves out code 0 and
    // the lb 2 row. The goods lists drop 20003 (state 2) and 20005 (supplier 0) but keep 20006
    // through group 32000.
    for (const auto& c : cases) {
        open(c.parameter, [&](w_m1& w) {
            EXPECT_EQ(codes(w), c.codes) << c.parameter.toStdString();
            EXPECT_EQ(w.windowTitle(), c.title);
            // The third button shows only on goods lists.
            EXPECT_EQ(w.cb_3->isVisible(), w.goodsList());
            // Cancels so openWithParm returns and the next case can open.
            w.cb_2_clicked();
        });
    }
    // No case may raise a message box.
    EXPECT_TRUE(ui->boxes().isEmpty());
}

TEST_P(PickListTest, GoodsRowsCarryStockAndTheCustomersWholesalePrice) {
    open(goods("0000", QStringLiteral("%可乐%")), [&](w_m1& w) {
        // Row 1 is 20001: its stock rows 3 and 2.5 sum to 5.5, and it alone has a wholesale price
        // row, so row 2's price is null.
        ASSERT_EQ(w.dw_1->rowCount(), 3);
        EXPECT_DOUBLE_EQ(w.dw_1->item(1, QStringLiteral("c_10")).toDouble(), 5.5);
        EXPECT_DOUBLE_EQ(w.dw_1->item(1, QStringLiteral("pfj")).toDouble(), 2.8);
        EXPECT_TRUE(w.dw_1->item(2, QStringLiteral("pfj")).isNull());
        w.cb_2_clicked();
    });
}

TEST_P(PickListTest, EnterAndDoubleClickAnswerTheRowEscAndCancelAnswerNothing) {
    // Enter on the row the arrows reached; the answer is the code, then the shown values.
    EXPECT_EQ(open(QStringLiteral("d_m1hs%商%"),
                   [&](w_m1& w) {
                       // The first row starts selected, and moving the current row moves the
                       // selection with it, so Return answers row 2, supplier 12.
                       EXPECT_TRUE(w.dw_1->isSelected(1));
                       key(Qt::Key_Down);
                       EXPECT_EQ(w.dw_1->currentRow(), 2);
                       EXPECT_FALSE(w.dw_1->isSelected(1));
                       EXPECT_TRUE(w.dw_1->isSelected(2));
                       key(Qt::Key_Return);
                   }),
              QStringLiteral("12,王五商店"));

    // Only the code before the first comma is compared: row 2 of the cola goods is 20002.
    EXPECT_EQ(open(goods("0000", QStringLiteral("%可乐%")),
                   [&](w_m1& w) { QTest::mouseDClick(w.dw_1_view->table()->viewport(), Qt::LeftButton, {}, cell(w, 2)); })
                  .section(QLatin1Char(','), 0, 0),
              QStringLiteral("20002"));

    // Esc and the cancel button answer an empty string, while the OK button answers the current
    // first row, category 10.
    EXPECT_EQ(open(QStringLiteral("d_m1fl%饮料%"), [&](w_m1&) { key(Qt::Key_Escape); }), QString());
    EXPECT_EQ(open(QStringLiteral("d_m1fl%饮料%"), [&](w_m1& w) { QTest::mouseClick(w.cb_2, Qt::LeftButton); }),
              QString());
    EXPECT_EQ(open(QStringLiteral("d_m1fl%饮料%"), [&](w_m1& w) { QTest::mouseClick(w.cb_1, Qt::LeftButton); }),
              QStringLiteral("10,饮料"));
}

TEST_P(PickListTest, AnEmptyListTakesNoEnter) {
    EXPECT_EQ(open(QStringLiteral("d_m1hs%没有%"),
                   [&](w_m1& w) {
                       // With no rows, Return neither answers nor closes; only Esc does.
                       key(Qt::Key_Return);
                       EXPECT_TRUE(w.isVisible());
                       key(Qt::Key_Escape);
                       EXPECT_FALSE(w.isVisible());
                   }),
              QString());
}

TEST_P(PickListTest, TheGoodsListAnswersDhfh2WithTheMarkedRows) {
    ui::Message answer;
    // Space and Ctrl+click mark, a second mark unmarks; F2 answers the marked rows in order.
    EXPECT_EQ(open(goods("0000", QStringLiteral("%690%")),
                   [&](w_m1& w) {
                       // Space marks row 1, and the next two Spaces mark and then unmark row 2.
                       // Ctrl+click then marks row 3 (20006), leaving 20001 and 20006 for F2.
                       key(Qt::Key_Space);
                       key(Qt::Key_Down);
                       key(Qt::Key_Space);
                       key(Qt::Key_Space);
                       QTest::mouseClick(w.dw_1_view->table()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                         cell(w, 3));
                       EXPECT_TRUE(w.dw_1->isSelected(1));
                       EXPECT_FALSE(w.dw_1->isSelected(2));
                       EXPECT_TRUE(w.dw_1->isSelected(3));
                       key(Qt::Key_F2);
                   },
                   &answer),
              QStringLiteral("_dhfh2"));
    EXPECT_EQ(pickedCodes(answer), (QList<qlonglong>{20001, 20006}));

    // Nothing marked: the current row.
    EXPECT_EQ(open(goods("0000", QStringLiteral("%690%")),
                   [&](w_m1&) {
                       // With nothing marked, F2 answers the current row, here row 2, 20004.
                       key(Qt::Key_Down);
                       key(Qt::Key_F2);
                   },
                   &answer),
              QStringLiteral("_dhfh2"));
    EXPECT_EQ(pickedCodes(answer), (QList<qlonglong>{20004}));

    // Other lists neither mark nor answer "_dhfh2".
    EXPECT_EQ(open(QStringLiteral("d_m1hs%商%"),
                   [&](w_m1& w) {
                       // On a supplier list Space marks nothing and F2 leaves the window open.
                       key(Qt::Key_Space);
                       key(Qt::Key_F2);
                       EXPECT_TRUE(w.isVisible());
                       key(Qt::Key_Down);
                       EXPECT_FALSE(w.dw_1->isSelected(1));
                       key(Qt::Key_Return);
                   },
                   &answer),
              QStringLiteral("12,王五商店"));
    // A plain comma answer carries no picked codes.
    EXPECT_TRUE(pickedCodes(answer).isEmpty());
}

TEST_P(PickListTest, AListThatCannotBeShownSaysWhyAndAnswersNothing) {
    QSqlQuery drop(db::sqlca().database());
    // Dropping the category table makes the category list's query fail, while the first parameter
    // fails on its unknown definition name.
    ASSERT_TRUE(drop.exec(QStringLiteral("drop table jlqtab")));
    for (const char* parameter : {"d_nosuchlist%x%", "d_m1fl%饮料%"}) {
        // Clears what was recorded so each parameter's boxes are counted alone.
        ui->clear();
        // Any window handed to the script is a failure: neither request may show a list.
        ui->driveWindows([](QWidget* w, ui::Message&) { EXPECT_EQ(w, nullptr); });
        EXPECT_EQ(ui::openWithParm(QStringLiteral("w_m1"), QString::fromUtf8(parameter)).stringparm, QString());
        // Each failure shows exactly one box, titled 错误信息, and answers an empty string.
        ASSERT_EQ(ui->boxes().size(), 1) << parameter;
        EXPECT_EQ(ui->boxes()[0].title, QStringLiteral("错误信息"));
    }
}

// Runs the fixture's tests against both database backends.
BACKOFFICE_BOTH_BACKENDS(PickListTest);

}  // namespace
