// The stations sheet: supervisor-only editing, the packed column xsb and the forced logout.
#include "OrgFixture.h"

#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"
#include "staffdata/w_15_zd.h"

#include <QDateTime>

namespace {

// The exact text of the question box; the logout tests compare every box shown against it.
const QString kLogout = QStringLiteral("确认/要将该机号的员工强行退出吗？");

class StationSheetTest : public OrgFixture {
protected:
    // Four stations are stored for every test. Stations 1 and 150 have xsb 305 and 10305, station
    // 201 has a packed address and uig 8, and station 202 has zeros.
    void SetUp() override {
        OrgFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Station 201 sits at 192.168.2.56 in the stored form: wk#2 - 199 and three bytes of wk#.
        exec(QStringLiteral("insert into jjwtab (j#, wk#, wk#2, ms, uig, xsb) values "
                            "(1, 721320, 391, '后台', 0, 305), (150, 0, 391, '办公室', 8, 10305), "
                            "(201, :wk, 391, '收银1', 8, 10305), (202, 0, 391, '收银2', 0, 0)"),
             {{"wk", 18 * 65536 + 2 * 256 + 56}});
        // Gives uig 8 a name, which c_9 then displays for stations 150 and 201.
        staff(8, QStringLiteral("周敏"));
    }
    // Every test sets g_szg before calling this, and each case gets a fresh sheet, so edits from
    // one case never carry into the next.
    testframe::SheetHandle<w_15_zd> openSheet() { return open<w_15_zd>(14); }
    // Rows count from 1; callers treat a result of 0 or less as not found.
    static long long rowOf(const w_15_zd& sheet, int station) {
        return sheet.dw_1->find(QStringLiteral("j_ = %1").arg(station));
    }
};

// xsb packs the tick c_10 and the counter c_11 as tick * 10000 + counter. Ticking station 1 (305)
// gives 10305, and counter 412 on station 150 (10305) gives 10412. A tick of 2, a counter of 10000
// or -1, and any edit without g_szg are refused, leaving cell and xsb unchanged.
TEST_P(StationSheetTest, OnlyTheSupervisorEditsAndThePackedColumnFollows) {
    // taken is whether acceptText returns 1; cell and xsb are what the row holds afterwards.
    struct Case {
        const char* name;
        bool supervisor;
        int station;
        const char* column;
        const char* typed;
        bool taken;
        const char* cell;
        int xsb;
    };
    const Case cases[] = {
        {"name by another", false, 1, "ms", "前台", false, "后台", 305},
        {"tick by another", false, 1, "c_10", "1", false, "0", 305},
        {"name by the supervisor", true, 1, "ms", "前台", true, "前台", 305},
        {"tick", true, 1, "c_10", "1", true, "1", 10305},
        {"untick", true, 150, "c_10", "0", true, "0", 305},
        {"tick an already ticked", true, 150, "c_10", "1", true, "1", 10305},
        {"tick 2", true, 1, "c_10", "2", false, "0", 305},
        {"counter keeps the tick", true, 150, "c_11", "412", true, "412", 10412},
        {"counter without tick", true, 1, "c_11", "9999", true, "9999", 9999},
        {"counter 10000", true, 1, "c_11", "10000", false, "305", 305},
        {"counter -1", true, 1, "c_11", "-1", false, "305", 305},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g().g_szg = c.supervisor ? 1 : 0;
        auto sheet = openSheet();
        grid::DataStore& dw = *sheet->dw_1;
        const long long row = rowOf(*sheet, c.station);
        ASSERT_GT(row, 0);
        const QString column = QString::fromLatin1(c.column);

        EXPECT_EQ(dw.acceptText(row, dw.column(column), QString::fromUtf8(c.typed)) == 1, c.taken);
        EXPECT_EQ(dw.item(row, column).toString(), QString::fromUtf8(c.cell));
        EXPECT_EQ(dw.item(row, QStringLiteral("xsb")).toInt(), c.xsb);
    }
}

// Only a double-click on uig of station 201 by the supervisor asks kLogout. OK (1) sets uig to 0
// and Cancel (2) keeps 8. Stations 150 and 202, another user or another column ask nothing and
// change nothing.
TEST_P(StationSheetTest, DoubleClickOnTheEmployeeForcesATillStationOut) {
    struct Case {
        const char* name;
        bool supervisor;
        int station;
        const char* column;
        int answer;  // OK 1, Cancel 2; 0 when no question is expected
        int uig;
    };
    const Case cases[] = {
        {"back-office station", true, 150, "uig", 0, 8},
        {"nobody logged on", true, 202, "uig", 0, 0},
        {"not the supervisor", false, 201, "uig", 0, 8},
        {"another column", true, 201, "ms", 0, 8},
        {"cancelled", true, 201, "uig", 2, 8},
        {"confirmed", true, 201, "uig", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g().g_szg = c.supervisor ? 1 : 0;
        ui->clear();
        // Sets the button the expected question gets; cases with no question set none.
        if (c.answer)
            ui->answer(c.answer);
        auto sheet = openSheet();
        grid::DataStore& dw = *sheet->dw_1;
        const long long row = rowOf(*sheet, c.station);

        sheet->dw_1_doubleclicked(0, 0, row, QString::fromLatin1(c.column));

        EXPECT_EQ(boxes(), c.answer ? QStringList{kLogout} : QStringList());
        EXPECT_EQ(dw.item(row, QStringLiteral("uig")).toInt(), c.uig);
        // c_9 always holds the same number as uig, so it drops to 0 together with it.
        EXPECT_EQ(dw.item(row, QStringLiteral("c_9")).toInt(), c.uig);
    }
    // Nothing is stored before the save.
    EXPECT_EQ(value(QStringLiteral("select uig from jjwtab where j# = 201")).toInt(), 8);
}

// The logout and the untick stay in the sheet until m_save. It stores uig 0 and turns xsb 10305
// into 305, after which the sheet has no pending changes.
TEST_P(StationSheetTest, SaveStoresLogoutAndPackedColumn) {
    g().g_szg = 1;
    ui->answer(1);
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    const long long row = rowOf(*sheet, 201);
    sheet->dw_1_doubleclicked(0, 0, row, QStringLiteral("uig"));
    dw.acceptText(row, dw.column(QStringLiteral("c_10")), QStringLiteral("0"));
    clickMenu("m_save");
    EXPECT_EQ(value(QStringLiteral("select uig from jjwtab where j# = 201")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select xsb from jjwtab where j# = 201")).toInt(), 305);
    EXPECT_FALSE(sheet->hasChanges());
}

// Station 201's c_4 to c_7 read 192, 56, 2, 18: first wk#2 391 - 199, then the low, middle and
// high bytes of 18*65536 + 2*256 + 56. Station 202 has no jbrtab row, so its htt is null. c_11
// displays the jmgtab ms whose gz is 305.
TEST_P(StationSheetTest, ShowsAddressEmployeeAndAssignmentTime) {
    exec(QStringLiteral("insert into jbrtab (bx#, mc, htt) values (20201, '收银1', :t), (20000, '本店', :t)"),
         {{"t", QDateTime(QDate(2026, 3, 9), QTime(8, 30))}});
    exec(QStringLiteral("insert into jmgtab (gz, ms) values (305, '熟食柜')"));
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    const long long row = rowOf(*sheet, 201);
    QStringList address;
    for (const char* column : {"c_4", "c_5", "c_6", "c_7"})
        address << dw.item(row, QString::fromLatin1(column)).toString().trimmed();
    EXPECT_EQ(address, (QStringList{"192", "56", "2", "18"}));
    EXPECT_EQ(dw.item(row, QStringLiteral("htt")).toDateTime(), QDateTime(QDate(2026, 3, 9), QTime(8, 30)));
    EXPECT_TRUE(dw.item(rowOf(*sheet, 202), QStringLiteral("htt")).isNull());
    EXPECT_EQ(dw.item(row, QStringLiteral("c_9")).toInt(), 8);
    EXPECT_EQ(dw.item(row, QStringLiteral("c_10")).toInt(), 1);
    EXPECT_EQ(dw.item(row, QStringLiteral("c_11")).toInt(), 305);
    grid::GridModel& model = *sheet->dw_1_view->model();
    EXPECT_EQ(model.displayText(row, model.modelColumnOf(QStringLiteral("c_9"))), QStringLiteral("周敏"));
    EXPECT_EQ(model.displayText(row, model.modelColumnOf(QStringLiteral("c_11"))), QStringLiteral("熟食柜"));
}

// Insert, delete and query keep all four rows and show no box. activate sets i_bbm, builds the
// title as g_jfm followed by i_bbm, and copies orii into g_ori. g_ori is cleared first, so the
// copy can be seen.
TEST_P(StationSheetTest, InsertDeleteAndQueryDoNothing) {
    g().g_jfm = QStringLiteral("示范超市");
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    // A current, selected row gives delete a target, yet nothing is removed.
    dw.setRow(1);
    dw.selectRow(1, true);
    clickMenu("m_insert");
    clickMenu("m_d");
    clickMenu("m_query");
    EXPECT_EQ(dw.rowCount(), 4);
    EXPECT_FALSE(sheet->hasChanges());
    EXPECT_TRUE(ui->boxes().isEmpty());

    g().g_ori.clear();
    sheet->activate();
    EXPECT_EQ(sheet->i_bbm, QStringLiteral("站点信息表"));
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("示范超市站点信息表"));
    EXPECT_TRUE(sheet->i_j.m.isEmpty());
    EXPECT_EQ(g().g_ori, sheet->orii);
}

// TEST_P tests run only once instantiated; this macro does it for the suite.
BACKOFFICE_BOTH_BACKENDS(StationSheetTest);

}  // namespace
