/*
 * Runs the query-window helpers and the w_tj condition window against a freshly filled database on
 * each backend. Each test's SetUp loads goods with barcodes and groups, auxiliary barcodes,
 * partners and goods categories, then commits. The tests then either call resolveBarcodes and
 * lookUpName directly, or drive w_tj through clicks and typing. Pick lists and message boxes go to
 * the scripted ui service, which answers them and records them. The window tests check the term it
 * builds per row (i_s), the per-row descriptions (i_m), and the final answer's r and s.
 */
#include "QueryFixture.h"
#include "platform/db/Transaction.h"
#include "query/BarcodeList.h"
#include "query/NameLookup.h"
#include "shared/SharedWindows.h"
#include "support/PickListAnswer.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QSqlQuery>

using querytest::click;
using querytest::clickRow;
using querytest::record;
using querytest::type;
using querytest::Window;

namespace {

// Barcodes of goods 1 to 4; the cases expect lookups to return them in these exact forms.
const QString kTm1 = QStringLiteral("6901000000011");
const QString kTm2 = QStringLiteral("6902000000028");
const QString kTm3 = QStringLiteral("6903000000035");
const QString kTm4 = QStringLiteral("6904000000042");

// Goods 2 and 3 form group 7; A1 and A3 are auxiliary barcodes of goods 1 and 3. Suppliers,
// customers, the partners 10000 and 20000, and goods categories of several levels.
class QueryDbTest : public ::testing::TestWithParam<db::Backend> {
protected:
    // BACKOFFICE_OPEN_OR_SKIP leaves the test skipped when the backend for GetParam() cannot be
    // opened.
    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        db::Transaction& t = db::sqlca();
        // Goods sharing a nonzero thh form one group; goods 2 and 3 share group 7, and 0 leaves
        // goods 1 and 4 ungrouped.
        const struct {
            int sx;
            const QString& tm;
            int thh;
        } goods[] = {{1, kTm1, 0}, {2, kTm2, 7}, {3, kTm3, 7}, {4, kTm4, 0}};
        for (const auto& g : goods)
            exec("insert into jsptab (sx#, tm, thh) values (:sx, :tm, :thh)", {{"sx", g.sx}, {"tm", g.tm}, {"thh", g.thh}});
        // Auxiliary barcodes: A1 belongs to goods 1 and A3 to goods 3.
        exec("insert into s_sp1 (sx1, tm1) values (1, 'A1')");
        exec("insert into s_sp1 (sx1, tm1) values (3, 'A3')");
        // The lookup cases expect 1 and 3 to be the suppliers matching 食品, 10001 to 10003 to be
        // customers, and 10000 and 20000 to match neither supplier nor customer.
        const struct {
            int bx;
            const char* mc;
        } partners[] = {{1, "华北食品"},      {2, "东方粮油"},      {3, "华东食品"},  {9999, "其他货商"},
                        {10000, "边界客商"},  {10001, "海星科技"},  {10002, "海星幼儿园"}, {10003, "阳光批发"},
                        {20000, "示范超市"}};
        for (const auto& p : partners)
            exec("insert into jbrtab (bx#, mc) values (:bx, :mc)", {{"bx", p.bx}, {"mc", QString::fromUtf8(p.mc)}});
        // Only 10010101, the eight-digit lb 1 code, is expected for 饼干. The six-digit code, the
        // four-digit code and the lb 4 code that also contain the name are not matched.
        const struct {
            int c1;
            const char* lqm;
            int lb;
        } categories[] = {{10010101, "饼干", 1}, {10010102, "蛋糕面包", 1}, {100101, "饼干糕点", 1},
                          {1001, "休闲食品", 1},  {10010103, "供应商饼干", 4}};
        for (const auto& c : categories)
            exec("insert into jlqtab (c1, lqm, lb, c) values (:c1, :lqm, :lb, 0)",
                 {{"c1", c.c1}, {"lqm", QString::fromUtf8(c.lqm)}, {"lb", c.lb}});
        ASSERT_EQ(t.commit(), 0) << t.sqlerrtext.toStdString();
    }

    // ASSERT_EQ inside this helper returns only from the helper, so a failed insert does not stop
    // the calling test.
    void exec(const char* sql, const db::Params& p = {}) {
        ASSERT_EQ(db::sqlca().execute(QString::fromUtf8(sql), p), 0) << db::sqlca().sqlerrtext.toStdString();
    }

    testui::Scripted ui;
    testdb::Fresh fresh{db::sqlca()};
};

// An auxiliary code resolves to its goods' barcode. A barcode or auxiliary code of a grouped goods
// item expands to every barcode in the group. An unknown code is kept but cut to 13 bytes without
// splitting a character. Leading and trailing blank lines vanish, while a blank line between codes
// stays as an empty entry.
TEST_P(QueryDbTest, ResolvesBarcodesThroughAuxiliaryCodesAndGroups) {
    const struct {
        const char* name;
        const char* typed;
        QStringList barcodes;
    } cases[] = {
        {"auxiliary barcode", "A1", {kTm1}},
        {"group barcode", "6902000000028", {kTm2, kTm3}},
        {"auxiliary barcode of a group", "A3", {kTm2, kTm3}},
        {"several lines", "6904000000042\nA1\n", {kTm4, kTm1}},
        {"unknown code cut to 13 bytes", "12345678901234567890", {QStringLiteral("1234567890123")}},
        {"a cut never splits a character", "条码条码条码条码", {QStringLiteral("条码条码条码")}},
        {"empty lines", "\nX\n\nY\n\n", {QStringLiteral("X"), QString(), QStringLiteral("Y")}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(query::resolveBarcodes(QString::fromUtf8(c.typed), db::sqlca()), c.barcodes);
    }
    // resolveBarcodes must leave no transaction open behind it.
    EXPECT_FALSE(db::sqlca().inTransaction());
}

// hsn looks up suppliers, khn customers and xln goods categories. One match returns its code and
// none returns 0. Several matches open w_m1 with the typed text placed unchanged between % signs,
// so _ still acts as a wildcard. An empty answer, or one without a leading code, yields no value.
// A column without name lookup yields no value and opens no window.
TEST_P(QueryDbTest, LooksTypedNamesUp) {
    const struct {
        const char* name;
        const char* column;
        const char* typed;
        const char* pickAnswer;  // nullptr: no pick list expected
        std::optional<qint64> code;
        const char* pickParm;
    } cases[] = {
        {"one supplier", "hsn", "华北", nullptr, 1, nullptr},
        {"no supplier", "hsn", "不存在", nullptr, 0, nullptr},
        {"several suppliers", "hsn", "食品", "3,华东食品", 3, "d_m1hs%食品%"},
        {"wildcards work as typed", "hsn", "华_食", "1,华北食品", 1, "d_m1hs%华_食%"},
        {"several customers", "khn", "海星", "10002,海星幼儿园", 10002, "d_m1kh%海星%"},
        {"a pick list left without a choice", "khn", "海星", "", std::nullopt, "d_m1kh%海星%"},
        {"an answer without a code", "khn", "海星", "取消", std::nullopt, "d_m1kh%海星%"},
        {"partner 10000 is no customer", "khn", "边界", nullptr, 0, nullptr},
        {"partner 20000 is nobody", "hsn", "示范", nullptr, 0, nullptr},
        {"partner 20000 is no customer", "khn", "示范", nullptr, 0, nullptr},
        {"eight-digit goods category", "xln", "饼干", nullptr, 10010101, nullptr},
        {"only shorter codes match", "xln", "休闲", nullptr, 0, nullptr},
        {"another column takes no names", "bmn", "华北", nullptr, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded calls are cleared per case, so each window count covers that case alone.
        ui->clear();
        if (c.pickAnswer)
            ui->answerWindow(QString::fromUtf8(c.pickAnswer));
        EXPECT_EQ(query::lookUpName(QString::fromLatin1(c.column), QString::fromUtf8(c.typed), db::sqlca()), c.code);
        ASSERT_EQ(ui->count(ui::ScriptedService::Kind::Window), c.pickParm ? 1 : 0);
        if (c.pickParm) {
            EXPECT_EQ(ui->calls().first().name, QStringLiteral("w_m1"));
            EXPECT_EQ(ui->calls().first().parm.stringparm, QString::fromUtf8(c.pickParm));
        }
    }
}

// Kind 22 is the list editor. Clicking 非 resolves A3 into its group's two barcodes, writes them
// back into the box, and quotes X'1 with a doubled apostrophe.
TEST_P(QueryDbTest, ListEditorShowsTheBarcodesItQueriesAndKeepsThemOnANegation) {
    Window win(record({{"条码", "tm", 22}}));
    w_tj& w = *win.w;
    clickRow(w.dw_1_view, 1);
    type(QStringLiteral("A3\nX'1"));
    click(w.cbx_1);
    EXPECT_EQ(w.mle_1->toPlainText(), kTm2 + QLatin1Char('\n') + kTm3 + QStringLiteral("\nX'1"));
    EXPECT_EQ(w.i_s[0], QStringLiteral("tm in (`'") + kTm2 + QStringLiteral("`',`'") + kTm3 + QStringLiteral("`',`'X''1`')"));

    // Leaving the unchanged list again applies "非" to the same barcodes.
    click(w.mle_1);
    click(w.cb_1);
    ASSERT_TRUE(win.closed());
    EXPECT_EQ(win.answer().r,
              QStringLiteral(" and tm not in (`'") + kTm2 + QStringLiteral("`',`'") + kTm3 + QStringLiteral("`',`'X''1`')"));
    EXPECT_EQ(win.answer().s,
              QStringLiteral("条码!=") + kTm2 + QStringLiteral("`',`'") + kTm3 + QStringLiteral("`',`'X''1,"));
}

// Kinds 17 and 18 are pickers. A name with a single match becomes its code when the row is left,
// without a pick list.
TEST_P(QueryDbTest, ANameTypedIntoThePickerBecomesItsCode) {
    Window win(record({{"货商", "hs", 17}, {"客户", "kh", 18}}));
    w_tj& w = *win.w;
    clickRow(w.dw_1_view, 1);
    ASSERT_EQ(w.dw_2->definitionName(), QStringLiteral("dw_hs_0"));
    type(QStringLiteral("华北"));
    clickRow(w.dw_1_view, 2);
    EXPECT_EQ(w.i_s[0], QStringLiteral("hs in (1)"));
    EXPECT_EQ(w.i_m[0], QStringLiteral("货商=1"));
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::Window), 0);

    ui->answerWindow(QStringLiteral("10001,海星科技"));
    type(QStringLiteral("海星"));
    // The pre-set answer picks 10001 for 海星, and the click below the rows commits it into row 1.
    querytest::clickBelowRows(w.dw_2_view);
    EXPECT_EQ(w.dw_2->item(1, 1).toLongLong(), 10001);

    // A pick list left without a choice keeps the name typed in its cell, and the query waits.
    w.dw_2->setItem(2, 1, 10003);
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    type(QStringLiteral("海星"));
    // An empty answer leaves the pick list without a choice. The query stays open, the typed name
    // keeps its cell and the focus, and row 2 keeps 10003.
    ui->answerWindow(QString());
    click(w.cb_1);
    QApplication::processEvents();
    EXPECT_FALSE(win.closed());
    EXPECT_EQ(w.dw_2_view->editText(), QStringLiteral("海星"));
    EXPECT_TRUE(w.dw_2_view->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(w.dw_2->item(2, 1).toLongLong(), 10003);
    // So it does when a click below the rows would add one.
    ui->answerWindow(QString());
    querytest::clickBelowRows(w.dw_2_view);
    EXPECT_EQ(w.dw_2->rowCount(), 2);
    EXPECT_EQ(w.dw_2->currentRow(), 2);
    EXPECT_EQ(w.dw_2_view->editText(), QStringLiteral("海星"));

    // This answer replaces 10003 with 10002, so the closing term reads kh in (10001,10002).
    ui->answerWindow(QStringLiteral("10002,海星幼儿园"));
    click(w.cb_1);
    ASSERT_TRUE(win.closed());
    // Four pick lists: 10001, the two left without a choice, and 10002.
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::Window), 4);
    EXPECT_EQ(win.answer().r, QStringLiteral(" and hs in (1) and kh in (10001,10002)"));
    // The customer row is described before the supplier row, because descriptions run from the
    // last row to the first.
    EXPECT_EQ(win.answer().s, QStringLiteral("客户=10001,10002,货商=1,"));
}

// The pick list of a name typed into the picker comes up inside the focus loss that a click on
// another control sets off, as a modal window of its own: the release of that click lands while
// it is up and is lost to the condition window. Once the user has answered the list, the click
// takes effect all the same. A list left without a choice keeps the name typed in its cell: what
// needs the code waits for it (the query), what does not goes on (关闭, 非, another field).
TEST_P(QueryDbTest, AClickThatOpensThePickListTakesEffectOnceTheListIsAnswered) {
    // Registers the shared windows so that the pick list for 食品 opens as its own modal window.
    shared::registerWindows();
    enum class Target { Query, Close, Not, Field };
    const struct {
        const char* name;
        Target target;
        qlonglong choice;  // the supplier double-clicked in the list; 0: 取消
        bool closed;
        const char* r;     // the window's answer, when it closed
        const char* term;  // the supplier field's term, while it is open
        bool nameWaits;    // the name stays typed in its cell with the focus
    } cases[] = {
        {"查询 and a pick", Target::Query, 3, true, " and hs in (3)", nullptr, false},
        {"查询 and 取消", Target::Query, 0, false, nullptr, "", true},
        {"关闭 and a pick", Target::Close, 3, true, "-", nullptr, false},
        {"关闭 and 取消", Target::Close, 0, true, "-", nullptr, false},
        {"非 and a pick", Target::Not, 3, false, nullptr, "hs in (3)", false},
        {"非 and 取消", Target::Not, 0, false, nullptr, "", true},
        {"another field and a pick", Target::Field, 3, false, nullptr, "hs in (3)", false},
        {"another field and 取消", Target::Field, 0, false, nullptr, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui->clear();
        Window win(record({{"货商", "hs", 17}, {"客户", "kh", 18}}));
        w_tj& w = *win.w;
        int queries = 0;
        // Counts accepted() signals, so a query that ran is told apart from one that did not.
        QObject::connect(&w, &QDialog::accepted, [&queries] { ++queries; });
        real::click(w.dw_1_view, real::cell(w.dw_1_view, 1));
        real::type(&w, QStringLiteral("食品"));

        QWidget* target = c.target == Target::Query ? static_cast<QWidget*>(w.cb_1)
                          : c.target == Target::Close ? static_cast<QWidget*>(w.cb_2)
                          : c.target == Target::Not   ? static_cast<QWidget*>(w.cbx_1)
                                                      : static_cast<QWidget*>(w.dw_1_view);
        const QPoint at = c.target == Target::Field ? real::cell(w.dw_1_view, 2)
                          : c.target == Target::Not ? QPoint(6, w.cbx_1->height() / 2)
                                                    : real::middle(target);
        QStringList offered;
        // While the pick list is up, answerPickList records the offered codes, answers with choice
        // (0 for 取消) and delivers the release of the click. This reproduces a release that lands
        // while the modal list is open.
        ui->driveWindows(answerPickList(&w, c.choice, offered, [&] { real::release(target, at); }));
        // The press moves the focus away from the picker, and that focus loss is what opens the
        // pick list.
        real::press(target, at);
        QApplication::processEvents();
        // Clears the driver so that no answer is left over for the next case.
        ui->driveWindows({});

        EXPECT_EQ(ui->count(ui::ScriptedService::Kind::Window), 1);
        EXPECT_EQ(offered, (QStringList{"1", "3"}));
        EXPECT_EQ(win.closed(), c.closed);
        // Only 查询 followed by a pick runs the query; 查询 followed by 取消 waits for the code.
        EXPECT_EQ(queries, c.target == Target::Query && c.choice ? 1 : 0);
        if (c.closed) {
            EXPECT_EQ(win.answer().r, QString::fromUtf8(c.r));
            continue;
        }
        EXPECT_EQ(w.i_s.value(0), QString::fromUtf8(c.term));
        EXPECT_EQ(w.i_not, c.target == Target::Not ? 1 : 0);
        // A click on another field moves the current row to 2, while every other target leaves row
        // 1 current.
        EXPECT_EQ(w.i_r, c.target == Target::Field ? 2 : 1);
        if (c.nameWaits) {
            EXPECT_EQ(w.dw_2_view->editText(), QStringLiteral("食品"));
            EXPECT_TRUE(w.dw_2_view->isAncestorOf(QApplication::focusWidget()));
        }
    }
}

// A picker's drop-down list that cannot be read (a refused read, a server out of reach) says so
// in the click that opens it, once, and is read again when it drops.
TEST_P(QueryDbTest, APickerListThatCannotBeReadSaysSoOnceAndIsReadAgainWhenItDrops) {
    // The read failure is made in two ways. On PostgreSQL the connection is rerouted through a
    // Unix-socket way that can be cut. On the other backend the column the list reads is renamed
    // away.
    const bool pg = GetParam() == db::Backend::PostgreSQL;
    exec("insert into jqxtab (q#, qm, st) values (3, '收银员', 0)");
    ASSERT_EQ(db::sqlca().commit(), 0);
    testdb::CuttableWay way;
    if (pg) {
        if (!way.usable())
            GTEST_SKIP() << "the test server is not reached through a Unix socket";
        // Reconnects through the cuttable way, so that cutting it later breaks this connection.
        ASSERT_TRUE(db::sqlca().connect(way.via(fresh.target()), false)) << db::sqlca().sqlerrtext.toStdString();
    }
    // Runs SQL directly on the connection, outside the db::sqlca execute path.
    const auto raw = [](const char* sql) {
        QSqlQuery q(db::sqlca().database());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
    };
    Window win(record({{"岗位", "gw#", 10}}));
    w_tj& w = *win.w;
    // The failure is set up after the window is built, so it is the first click on the field row
    // that reads the list and fails.
    if (pg)
        way.cut({&db::sqlca()});
    else
        raw("alter table jqxtab rename column qm to qm_away");

    clickRow(w.dw_1_view, 1);
    ASSERT_EQ(w.dw_2->definitionName(), QStringLiteral("dw_gw_0"));
    // Exactly one message box reports the failure, naming the field and the reason on each
    // backend.
    ASSERT_EQ(ui->boxes().size(), 1);
    // Which list, and why.
    EXPECT_TRUE(ui->boxes()[0].text.startsWith(pg ? QStringLiteral("“岗位”的列表没有读出") : QStringLiteral("“岗位”的下拉列表没有读出")))
        << ui->boxes()[0].text.toStdString();
    EXPECT_TRUE(ui->boxes()[0].text.contains(pg ? QStringLiteral("与数据库服务器的连接已经中断") : QStringLiteral("qm")))
        << ui->boxes()[0].text.toStdString();
    auto* list = qobject_cast<QComboBox*>(w.dw_2_view->editor());
    ASSERT_NE(list, nullptr);
    // The failed read leaves the picker's list empty.
    EXPECT_EQ(list->count(), 0);

    if (pg)
        way.restore();
    else
        raw("alter table jqxtab rename column qm_away to qm");
    ui->clear();
    // Once the cause is undone, dropping the list reads it again with no message box, and the one
    // row appears.
    click(list);
    EXPECT_TRUE(ui->boxes().isEmpty());
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->itemText(0), QStringLiteral("收银员"));
    list->hidePopup();
    // Reconnects straight to the test database, so that later use of the connection does not go
    // through the way.
    if (pg)
        db::sqlca().connect(fresh.target(), false);
}

BACKOFFICE_BOTH_BACKENDS(QueryDbTest);

}  // namespace
