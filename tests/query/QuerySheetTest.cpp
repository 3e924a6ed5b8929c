/*
 * Runs the query window from a sheet on each backend: the m_query command opens w_tj through the
 * scripted ui, whose driveWindows callback clicks and types into it as a user would. The sheet
 * then retrieves with the returned fragment, and the tests check g_nsql, the rows retrieved and
 * the sheet title. SetUp loads the demo schema and data, sets the shop name g_jfm that starts
 * every title, and registers the query windows and both test sheets by name so that frame.open can
 * create them.
 */
#include "QueryFixture.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "query/QueryWindows.h"
#include "sheet/w_1_hs.h"
#include "shared/Globals.h"
#include "support/SheetFrame.h"
#include "support/TestDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using querytest::click;
using querytest::clickRow;
using querytest::press;
using querytest::type;

namespace {

// The staff grid of the demo database as a sheet with three query fields.
class w_demo_yg : public w_1_hs {
    Q_OBJECT
public:
    // The grid definition is set in the constructor; activate then fills the query record i_j with
    // three parallel lists, one entry per field: captions in m, column expressions in c and kind
    // codes in g.
    explicit w_demo_yg(QWidget* parent = nullptr) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("dw_6_yg")); }
    void activate() override {
        activateAs(QStringLiteral("员工信息表"));
        i_j.m = QStringList{QStringLiteral("姓名"), QStringLiteral("员工号"), QStringLiteral("岗位")};
        i_j.c = QStringList{QStringLiteral("xm"), QStringLiteral("yx#"), QStringLiteral("gw#")};
        // In the first test, kind 2 takes a text, kind 1 a from/to range and kind 10 opens a
        // drop-down that is chosen by name.
        i_j.g = QList<int>{2, 1, 10};
    }
};

// The staff sheet queried on the number column se: a single value or range, and a list.
class w_se : public w_demo_yg {
    Q_OBJECT
public:
    using w_demo_yg::w_demo_yg;
    // The base activate runs first for the sheet title, and then its three fields are replaced by
    // two on se: kind 1 for a value or a range, and kind 21 for a list with one number per line.
    void activate() override {
        w_demo_yg::activate();
        i_j.m = QStringList{QStringLiteral("数值"), QStringLiteral("数值表")};
        i_j.c = QStringList{QStringLiteral("se"), QStringLiteral("se")};
        i_j.g = QList<int>{1, 21};
    }
};

class QuerySheetTest : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        // The demo script creates and fills the staff table; the tests below rely on its 10 rows
        // and their staff numbers.
        ASSERT_TRUE(db::sqlca().runScript(db::Schema::demoScript())) << db::sqlca().sqlerrtext.toStdString();
        g().g_jfm = QStringLiteral("示范超市");
        query::registerWindows();
        sheet::registerSheet<w_demo_yg>(QStringLiteral("w_demo_yg"));
        sheet::registerSheet<w_se>(QStringLiteral("w_se"));
    }

    // Collects column xm of every row in the grid's order, so the row order is part of what the
    // tests compare.
    QStringList names(const w_1_hs& sheet) {
        QStringList out;
        for (long long r = 1; r <= sheet.dw_1->rowCount(); ++r)
            out << sheet.dw_1->item(r, QStringLiteral("xm")).toString();
        return out;
    }

    testui::Scripted ui;
    testdb::Fresh fresh{db::sqlca()};
    testframe::SheetFrame frame;
};

TEST_P(QuerySheetTest, TheQueryCommandFiltersTheSheetAndTitlesIt) {
    auto sheet = frame.open<w_demo_yg>(QStringLiteral("w_demo_yg"));
    ASSERT_EQ(sheet->dw_1->rowCount(), 10);

    // The callback runs when m_query opens w_tj: row 3 (the post) opens a drop-down, row 2 takes
    // 12 to 99 with Enter moving between the boxes, and cb_1 runs the query.
    ui->driveWindows([](QWidget* window, ui::Message&) {
        auto* w = qobject_cast<w_tj*>(window);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(querytest::showActive(*w));
        ASSERT_EQ(w->dw_1->rowCount(), 3);
        clickRow(w->dw_1_view, 3);
        // Posts are chosen by name from the drop-down list.
        auto* posts = qobject_cast<QComboBox*>(QApplication::focusWidget());
        ASSERT_NE(posts, nullptr);
        const int cashier = posts->findText(QStringLiteral("收银员"));
        posts->setCurrentIndex(cashier);
        // setCurrentIndex on its own does not emit activated; emitting it makes the window take
        // the choice as it would take a pick made with the mouse.
        emit posts->activated(cashier);
        clickRow(w->dw_1_view, 2);
        type(QStringLiteral("12"));
        press(Qt::Key_Return);
        type(QStringLiteral("99"));
        click(w->cb_1);
    });
    frame.command("m_query");
    // The post chosen by name arrives in the condition as its code, 7, and the number range
    // becomes two inclusive bounds.
    EXPECT_EQ(g().g_nsql, QStringLiteral(" and yx#>=12 and yx#<=99 and gw# in (7)"));
    EXPECT_EQ(names(*sheet), (QStringList{QStringLiteral("吴芳"), QStringLiteral("*郑强")}));
    // The title is g_jfm, then the name given to activateAs, then the description the window
    // answered.
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("示范超市员工信息表:岗位=7,员工号=12,99,"));

    ui->driveWindows([](QWidget* window, ui::Message&) {
        auto* w = qobject_cast<w_tj*>(window);
        ASSERT_TRUE(querytest::showActive(*w));
        clickRow(w->dw_1_view, 1);
        // The typed quote appears doubled inside the like pattern; ticking 非 and then clicking
        // back into sle_1 commits the term already negated.
        type(QStringLiteral("张'"));
        click(w->cbx_1);
        click(w->sle_1);
        click(w->cb_1);
    });
    frame.command("m_query");
    EXPECT_EQ(g().g_nsql, QStringLiteral(" and xm not like `'%张''%`'"));
    // The negated pattern excludes none of the demo names, so all 10 staff come back.
    EXPECT_EQ(sheet->dw_1->rowCount(), 10);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("示范超市员工信息表:姓名!=张',"));
}

// Negative numbers, negated or not, in each number editor: the single value, the range and the
// list select exactly their rows on either backend.
TEST_P(QuerySheetTest, NegativeNumbersSelectTheirRowsInEveryNumberEditor) {
    // Every staff member first gets se = 7; then four of them get different negative values, so
    // each case can tell exactly which rows it selected.
    ASSERT_NE(db::sqlca().execute(QStringLiteral("update jygtab set se = 7")), db::Transaction::Error);
    for (const auto& [staff, se] : {std::pair{1, -5}, {2, -3}, {3, -4}, {4, -6}})
        ASSERT_NE(db::sqlca().execute(QStringLiteral("update jygtab set se = :se where yx# = :yx"),
                                      {{QStringLiteral("se"), se}, {QStringLiteral("yx"), staff}}),
                  db::Transaction::Error);
    db::sqlca().commit();

    // The remaining demo staff keep se = 7, so every negated case must also select them.
    const QList<int> others{5, 6, 7, 11, 12, 13};
    const struct {
        const char* name;
        int row;          // 1 the number box, 2 the list
        const char* from;
        const char* to;   // nullptr: none
        bool negated;
        QList<int> staff;
    } cases[] = {
        {"one value", 1, "-5", nullptr, false, {1}},
        {"not one value", 1, "-5", nullptr, true, QList<int>{2, 3, 4} + others},
        {"written with an exponent", 1, "-.5e1", nullptr, true, QList<int>{2, 3, 4} + others},
        {"between blanks", 1, " -3 ", nullptr, false, {2}},
        {"a range", 1, "-5", "-3", false, {1, 2, 3}},
        {"outside a range", 1, "-5", "-3", true, QList<int>{4} + others},
        {"a list", 2, "-5\n-3", nullptr, false, {1, 2}},
        {"not in a list", 2, "-5\n-3", nullptr, true, QList<int>{3, 4} + others},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sheet is opened for each case, so one case's condition cannot carry over into the
        // next.
        auto sheet = frame.open<w_se>(QStringLiteral("w_se"));
        ui->driveWindows([&c](QWidget* window, ui::Message&) {
            auto* w = qobject_cast<w_tj*>(window);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(querytest::showActive(*w));
            // 非 is ticked before the field is chosen, so the first commit already reads it as set.
            if (c.negated)
                click(w->cbx_1);
            clickRow(w->dw_1_view, c.row);
            type(QString::fromUtf8(c.from));
            if (c.to) {
                press(Qt::Key_Return);
                type(QString::fromUtf8(c.to));
            }
            click(w->cb_1);
        });
        frame.command("m_query");
        // No message box may appear, for example the question about a query without conditions; if
        // one does, the first box's text is printed.
        EXPECT_TRUE(ui->boxes().isEmpty()) << ui->boxes().value(0).text.toStdString();
        QList<int> found;
        for (long long r = 1; r <= sheet->dw_1->rowCount(); ++r)
            found << sheet->dw_1->item(r, QStringLiteral("yx_")).toInt();
        // Sorted because each case lists its staff numbers in ascending order, whatever order the
        // sheet shows them in.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.staff) << g().g_nsql.toStdString();
    }
}

BACKOFFICE_BOTH_BACKENDS(QuerySheetTest);

}  // namespace

#include "QuerySheetTest.moc"
