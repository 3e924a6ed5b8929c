// Double clicks made as a person makes them, on the staff data sheets whose grids give them an
// action: the first press puts the cell's editor under the pointer, the rest of the double click
// goes to whatever is there then.
#include "StaffFixture.h"

#include "platform/gridview/GridView.h"
#include "platform/ui/Service.h"
#include "sheet/GridInput.h"
#include "support/WindowInput.h"
#include "staffdata/w_15_zd.h"
#include "staffdata/w_yblb.h"

#include <QTableView>

namespace {

using gridinput::Heard;

// Double clicks are made through real input on w_6_yg, w_yblb and w_15_zd, each wrapped in Heard
// so that the double clicks the sheet handles are recorded as "row column". SetUp registers the
// wrappers under their own names and shows a wide frame. openHeard opens a sheet in front with the
// focus in its grid. Each test then checks whether the rest of the double click went to the cell's
// editor or to the viewport, what the wrapper heard, and the action that followed: the
// responsibilities window, the computed ratio, or an employee logged out.
class DoubleClickTest : public StaffFixture {
protected:
    void SetUp() override {
        StaffFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each wrapper is registered under a name of its own, which openHeard passes to
        // frame.open.
        sheet::registerSheet<Heard<w_6_yg>>(QStringLiteral("t_heard_6_yg"));
        sheet::registerSheet<Heard<w_yblb>>(QStringLiteral("t_heard_yblb"));
        sheet::registerSheet<Heard<w_15_zd>>(QStringLiteral("t_heard_15_zd"));
        frame->resize(1800, 700);  // every column in sight
        frame->show();
    }

    // The sheet registered as `name`, in front in the frame with the focus in its grid.
    template <class Sheet>
    testframe::SheetHandle<Sheet> openHeard(const char* name, int tbh) {
        // q1 is set and tbh comes from the caller; each test passes the tbh of its sheet.
        s_w0 parm;
        parm.q1 = true;
        parm.tbh = tbh;
        auto sheet = frame.open<Sheet>(QString::fromLatin1(name), parm);
        // A null handle is returned as it is, so callers ASSERT_TRUE it; otherwise the sheet is
        // put in front with focus in its grid.
        if (sheet)
            gridinput::show(*sheet);
        return sheet;
    }
    template <class Sheet>
    static const QStringList& heard(const testframe::SheetHandle<Sheet>& sheet) {
        // The static_cast is unchecked, so the handle must come from openHeard for that same
        // wrapped type.
        return static_cast<const Heard<Sheet>*>(sheet.get())->doubleClicks;
    }
    // Formats an entry as the wrapper records it; row 3 and column xm give "3 xm".
    static QString at(long long row, const char* column) { return QStringLiteral("%1 %2").arg(row).arg(column); }
    // True when the rest of the double click went to a widget other than the grid's viewport, that
    // is, to the cell's editor.
    static bool inEditor(const real::Took& took, const w_1_hs& sheet) { return took != sheet.dw_1_view->table()->viewport(); }
};

TEST_P(DoubleClickTest, TheSupervisorOpensTheResponsibilitiesOfTheColumnDoubleClicked) {
    staff(2, QStringLiteral("李秀英"), 21, 107);
    // These are static so that the window factory, which captures nothing, can append to them;
    // each case clears them.
    static QList<int> kinds;
    static QList<long> employees;
    // Stands in for the responsibilities window: it records the employee number from the s_w0
    // record and g_au, and returns an empty widget.
    ui::registerWindow(QStringLiteral("w_hszsl"), [](const QString&, ui::Message& parm, QWidget* parent) {
        employees << parm.record<s_w0>()->lsh;
        kinds << g().g_au;
        return new QWidget(parent);
    });
    g().g_szg = 1;
    const struct {
        const char* column;
        bool typing;
        int kind;
    } cases[] = {
        {"yx_", false, 0}, {"xm", true, 1},  {"ysn", true, 2}, {"ybg", true, 3},
        {"gw_", true, 4},  {"c_5", true, 5}, {"c_7", true, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        kinds.clear();
        employees.clear();
        auto sheet = openHeard<w_6_yg>("t_heard_6_yg", 5);
        ASSERT_TRUE(sheet);
        const long long row = rowOf(*sheet, 2);
        const real::Took took = gridinput::doubleClick(*sheet, QString::fromLatin1(c.column), row);
        EXPECT_EQ(inEditor(took, *sheet), c.typing);
        EXPECT_EQ(heard(sheet), QStringList{at(row, c.column)});
        EXPECT_EQ(kinds, QList<int>{c.kind});
        // The window opens once, for employee 2 only.
        EXPECT_EQ(employees, QList<long>{2});
        // The responsibilities are in front; the staff sheet has no editor open behind them.
        EXPECT_EQ(sheet->dw_1_view->editor(), nullptr);
        EXPECT_TRUE(boxes().isEmpty());
    }
}

// A person often clicks a cell first and double clicks it later: the first press of the double
// click then lands on the open editor, and on a list drops its list.
TEST_P(DoubleClickTest, ACellClickedFirstOpensTheResponsibilitiesWithNoListLeftDropped) {
    staff(2, QStringLiteral("李秀英"), 21, 107);
    staff(3, QStringLiteral("王海涛"));
    exec(QStringLiteral("update jygtab set ysn = 2 where yx# = 3"));
    exec(QStringLiteral("insert into jqxtab (q#, qm, st) values (3, '营业员', 0), (7, '收银', 0)"));
    static QList<int> kinds;
    ui::registerWindow(QStringLiteral("w_hszsl"), [](const QString&, ui::Message&, QWidget* parent) {
        kinds << g().g_au;
        return new QWidget(parent);
    });
    g().g_szg = 1;
    const struct {
        const char* column;
        int kind;
    } cases[] = {{"xm", 1}, {"ysn", 2}, {"gw_", 4}, {"c_5", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        kinds.clear();
        auto sheet = openHeard<w_6_yg>("t_heard_6_yg", 5);
        ASSERT_TRUE(sheet);
        const long long row = rowOf(*sheet, 2);
        const QPoint cell = real::cell(sheet->dw_1_view, row, QString::fromLatin1(c.column));
        // The first click opens the cell's editor without a popup, so the first press of the
        // double click lands on that editor.
        real::click(sheet->dw_1_view, cell);
        ASSERT_TRUE(sheet->dw_1_view->editor());
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        real::doubleClick(sheet->dw_1_view, cell);
        EXPECT_EQ(heard(sheet), QStringList{at(row, c.column)});
        EXPECT_EQ(kinds, QList<int>{c.kind});
        // No popup is left open, the editor is closed and the double click changed nothing.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(sheet->dw_1_view->editor(), nullptr);
        EXPECT_FALSE(sheet->hasChanges());
        EXPECT_TRUE(boxes().isEmpty());
    }
}

TEST_P(DoubleClickTest, TheMonthlyRatioIsComputedWhereverTheRowIsDoubleClicked) {
    const QDateTime june(QDate(2024, 6, 1), QTime(0, 0));
    exec(QStringLiteral("insert into yblb (bly, sfl) values (:m, 0.8)"), {{"m", june}});
    // Goods 1001 belongs to supplier 7 and 1002 to supplier 8, so June's sales of 50 and 150 give
    // 50 / 200 = 0.25.
    exec(QStringLiteral("insert into jbrtab (bx#, mc, fs#, txx) values (7, '本地供应', 1, 50), (8, '外地供应', 1, 100)"));
    exec(QStringLiteral("insert into jsptab (sx#, hs) values (1001, 7), (1002, 8)"));
    exec(QStringLiteral("insert into bzsrbak (rq, s, qc) values (:m, 1001, 50)"), {{"m", june}});
    exec(QStringLiteral("insert into bzsrbak (rq, s, qc) values (:m, 1002, 150)"), {{"m", june}});
    // On sfl the double click lands in an editor, on bly it does not; both must compute the ratio.
    for (const auto& [column, typing] : {std::pair{"sfl", true}, std::pair{"bly", false}}) {
        SCOPED_TRACE(column);
        auto sheet = openHeard<w_yblb>("t_heard_yblb", 16);
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->dw_1->rowCount(), 1);
        const real::Took took = gridinput::doubleClick(*sheet, QString::fromLatin1(column), 1);
        EXPECT_EQ(inEditor(took, *sheet), typing);
        EXPECT_EQ(heard(sheet), QStringList{at(1, column)});
        EXPECT_NEAR(sheet->dw_1->item(1, QStringLiteral("sfl")).toDouble(), 0.25, 1e-9);
        // The editor shows the current cell's text, so the computed value is not hidden behind
        // older edit text.
        EXPECT_EQ(sheet->dw_1_view->editText(), sheet->dw_1->itemText(1, sheet->dw_1->currentColumn()));
        EXPECT_TRUE(sheet->hasChanges());
    }
}

TEST_P(DoubleClickTest, TheSupervisorLogsAStationsEmployeeOutByDoubleClickingTheNumber) {
    // uig 8 on station 201 is the employee the double click on uig logs out.
    exec(QStringLiteral("insert into jjwtab (j#, wk#, wk#2, ms, uig, xsb) values (201, 0, 391, '收银1', 8, 10305)"));
    staff(8, QStringLiteral("周敏"));
    g().g_szg = 1;
    for (const auto& [column, typing] : {std::pair{"ms", true}, std::pair{"uig", false}}) {
        SCOPED_TRACE(column);
        ui->clear();
        // Only uig asks; answer 1 is queued for it, and uig goes to 0. On ms an editor opens, no
        // box is shown and uig stays 8.
        const bool logsOut = !typing;
        if (logsOut)
            ui->answer(1);
        auto sheet = openHeard<w_15_zd>("t_heard_15_zd", 14);
        ASSERT_TRUE(sheet);
        const long long row = sheet->dw_1->find(QStringLiteral("j_ = 201"));
        const real::Took took = gridinput::doubleClick(*sheet, QString::fromLatin1(column), row);
        EXPECT_EQ(inEditor(took, *sheet), typing);
        EXPECT_EQ(heard(sheet), QStringList{at(row, column)});
        EXPECT_EQ(boxes(), logsOut ? QStringList{QStringLiteral("确认/要将该机号的员工强行退出吗？")} : QStringList());
        EXPECT_EQ(sheet->dw_1->item(row, QStringLiteral("uig")).toInt(), logsOut ? 0 : 8);
    }
}

BACKOFFICE_BOTH_BACKENDS(DoubleClickTest);

}  // namespace
