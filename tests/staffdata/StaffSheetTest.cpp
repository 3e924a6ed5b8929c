// The staff sheet's own scripts on a small staff table.
#include "StaffFixture.h"

#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"
#include "platform/ui/Service.h"
#include "sheet/GridInput.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QTemporaryDir>

namespace {

// Expected boxes, written in the title/text form that boxes() returns.
const QString kSameNumber = QStringLiteral("编号相同/此工号的员工已存在。");
const QString kReturnsClerk =
    QStringLiteral("敬告/5号专退员用于前台的专门退货,该岗位的员工的权限密码输入后,"
                   "这台前台就成了退货专用机,一直处于退货状态,直到退出TQ。你真要选专退员？");

enum class Who { Supervisor, PostOne, Other };

// The supervisor has g_szg 1, the holder of post 1 has g_gw 1, and everyone else has post 3
// without g_szg; the supervisor also stays on post 3.
void logOn(Who who) {
    g().g_szg = who == Who::Supervisor ? 1 : 0;
    g().g_gw = who == Who::PostOne ? 1 : 3;
}

// Employee 2: ybm 21, ygz 107 (print right 1, commission 1, 7 days), post 3, store 1, account
// set 0. Employee 4: ybm 0, ygz 25. Employee 0 stands for a new row without a name.
struct Change {
    const char* name;
    Who who;
    int employee;
    const char* column;
    const char* typed;
    int button;  // answer to the one message box expected, 0 for none
    // True when acceptText returned 1.
    bool taken;
    const char* cell;  // the cell afterwards
    // ybm and ygz expected afterwards; these are the stored columns behind c_5, c_6 and c_7.
    int ybm;
    int ygz;
    const QString* box;
};

// Worked packing for employee 2: the last digit of ybm 21 is print right 1, so print right 2 gives
// 22 and 0 gives 20, and ygz 107 is commission 1 (100) plus 7 days. c_7 never returns 1; the
// script writes the cell and ygz itself, so 75 and -3 both end as 60 (ygz 160) and 30 ends as 130.
// A refused print right 7 or account set leaves 0 in the cell.
const Change kChanges[] = {
    {"number 0", Who::Other, 0, "yx_", "0", 0, false, "", 0, 0, nullptr},
    {"number 10000", Who::Other, 0, "yx_", "10000", 0, false, "", 0, 0, nullptr},
    {"number taken", Who::Other, 0, "yx_", "2", 1, false, "", 0, 0, &kSameNumber},
    {"new number by anyone", Who::Other, 0, "yx_", "50", 0, true, "50", 0, 0, nullptr},
    {"new number by the supervisor", Who::Supervisor, 0, "yx_", "9999", 0, true, "9999", 0, 0, nullptr},

    {"post by the supervisor", Who::Supervisor, 2, "gw_", "4", 0, true, "4", 21, 107, nullptr},
    {"post by post 1", Who::PostOne, 2, "gw_", "4", 0, false, "3", 21, 107, nullptr},
    {"post by another", Who::Other, 2, "gw_", "4", 0, false, "3", 21, 107, nullptr},
    {"post 5 confirmed", Who::Supervisor, 2, "gw_", "5", 1, true, "5", 21, 107, &kReturnsClerk},
    {"post 5 cancelled", Who::Supervisor, 2, "gw_", "5", 2, false, "3", 21, 107, &kReturnsClerk},
    {"post 5 by another", Who::Other, 2, "gw_", "5", 0, false, "3", 21, 107, nullptr},

    {"print right 2", Who::Supervisor, 2, "c_5", "2", 0, true, "2", 22, 107, nullptr},
    {"print right 0", Who::Supervisor, 2, "c_5", "0", 0, true, "0", 20, 107, nullptr},
    {"unknown print right", Who::Supervisor, 2, "c_5", "7", 0, false, "0", 20, 107, nullptr},
    {"print right by post 1", Who::PostOne, 2, "c_5", "2", 0, false, "1", 21, 107, nullptr},
    {"print right by another", Who::Other, 2, "c_5", "2", 0, false, "1", 21, 107, nullptr},

    {"commission ticked", Who::Supervisor, 4, "c_6", "1", 0, true, "1", 0, 125, nullptr},
    {"commission cleared", Who::Supervisor, 2, "c_6", "0", 0, true, "0", 21, 7, nullptr},
    {"commission by post 1", Who::PostOne, 4, "c_6", "1", 0, true, "1", 0, 125, nullptr},
    {"commission by another", Who::Other, 4, "c_6", "1", 0, false, "0", 0, 25, nullptr},

    {"days 75", Who::Supervisor, 2, "c_7", "75", 0, false, "60", 21, 160, nullptr},
    {"days -3", Who::Supervisor, 2, "c_7", "-3", 0, false, "60", 21, 160, nullptr},
    {"days 30", Who::Supervisor, 2, "c_7", "30", 0, false, "30", 21, 130, nullptr},
    {"days by post 1", Who::PostOne, 2, "c_7", "30", 0, false, "7", 21, 107, nullptr},
    {"days by another", Who::Other, 2, "c_7", "30", 0, false, "7", 21, 107, nullptr},

    {"store by the supervisor", Who::Supervisor, 2, "ysn", "2", 0, true, "2", 21, 107, nullptr},
    {"store by post 1", Who::PostOne, 2, "ysn", "2", 0, false, "1", 21, 107, nullptr},

    {"account set 99", Who::Supervisor, 2, "xsl", "99", 0, true, "99", 21, 107, nullptr},
    {"account set 100", Who::Supervisor, 2, "xsl", "100", 0, false, "0", 21, 107, nullptr},
    {"account set -1", Who::Supervisor, 2, "xsl", "-1", 0, false, "0", 21, 107, nullptr},
    {"account set 70000", Who::Supervisor, 2, "xsl", "70000", 0, false, "0", 21, 107, nullptr},
    {"account set by post 1", Who::PostOne, 2, "xsl", "5", 0, false, "0", 21, 107, nullptr},

    {"name by anyone", Who::Other, 2, "xm", "王五", 0, true, "王五", 21, 107, nullptr},
    {"remark by anyone", Who::Other, 2, "ybz", "夜班", 0, true, "夜班", 21, 107, nullptr},
    {"department by anyone", Who::Other, 2, "ybg", "200", 0, true, "200", 21, 107, nullptr},
};

// Seeds employees 2 and 4 with the ybm and ygz values described above the Change struct.
class StaffSheetTest : public StaffFixture {
protected:
    void SetUp() override {
        StaffFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        staff(2, QStringLiteral("李秀英"), 21, 107);
        staff(4, QStringLiteral("赵丽"), 0, 25);
    }
    // The two employees written by 下载 to a file in the folder, as the supervisor sees them.
    QString exported(const QTemporaryDir& files) {
        // The supervisor with g_dy 2 may export, so the file holds every column the imports need.
        logOn(Who::Supervisor);
        g().g_dy = 2;  // the right to export
        const QString path = files.filePath(QStringLiteral("staff.txt"));
        auto source = openSheet();
        // Queues the path as the answer to the file dialog that the export command opens.
        ui->answerFile(path);
        clickMenu("m_xz");
        EXPECT_TRUE(boxes().isEmpty());
        return path;
    }
};

TEST_P(StaffSheetTest, ChangeChecksByColumnAndUser) {
    // Each change runs on a fresh sheet with its own user and queued answer, so no earlier change
    // or box carries over.
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.name);
        logOn(c.who);
        ui->clear();
        if (c.button)
            ui->answer(c.button);
        auto sheet = openSheet();
        grid::DataStore& dw = *sheet->dw_1;
        // Employee 0 inserts an empty row instead of editing a seeded one.
        const long long row = c.employee ? rowOf(*sheet, c.employee) : dw.insertRow(0);
        ASSERT_GT(row, 0);
        const QString column = QString::fromLatin1(c.column);

        // acceptText runs the sheet's checks as if the text were typed; a result of 1 means the
        // value was taken.
        const int result = dw.acceptText(row, dw.column(column), QString::fromUtf8(c.typed));

        EXPECT_EQ(result == 1, c.taken);
        EXPECT_EQ(dw.item(row, column).toString(), QString::fromUtf8(c.cell));
        EXPECT_EQ(dw.item(row, QStringLiteral("ybm")).toInt(), c.ybm);
        EXPECT_EQ(dw.item(row, QStringLiteral("ygz")).toInt(), c.ygz);
        EXPECT_EQ(boxes(), c.box ? QStringList{*c.box} : QStringList());
    }
}

// The computed columns c_5 and c_7 are not stored themselves; saving must store only their packed
// results and leave no pending changes.
TEST_P(StaffSheetTest, ThePackedColumnsAreSavedAndTheShownPartsAreNot) {
    logOn(Who::Supervisor);
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    const long long row = rowOf(*sheet, 2);
    ASSERT_EQ(dw.acceptText(row, dw.column(QStringLiteral("c_5")), QStringLiteral("2")), 1);
    // The result is ignored because c_7 never returns 1, yet the 75 still reaches ygz as 60: 100 +
    // 60 = 160.
    dw.acceptText(row, dw.column(QStringLiteral("c_7")), QStringLiteral("75"));
    clickMenu("m_save");
    EXPECT_EQ(value(QStringLiteral("select ybm from jygtab where yx# = 2")).toInt(), 22);
    EXPECT_EQ(value(QStringLiteral("select ygz from jygtab where yx# = 2")).toInt(), 160);
    EXPECT_FALSE(sheet->hasChanges());
}

TEST_P(StaffSheetTest, ImportedRowsKeepTheirPrintRightCommissionAndDays) {
    // The file carries the shown columns: the print right, the commission and the days come in
    // through their computed columns, which are never saved themselves.
    QTemporaryDir files;
    const QString path = exported(files);
    exec(QStringLiteral("delete from jygtab"));
    auto sheet = openSheet();
    ui->answerFile(path);
    clickMenu("m_sz");
    ASSERT_EQ(sheet->dw_1->rowCount(), 2);
    // Days beyond 60 are stored as 60, as when typed; an unknown print right as none.
    sheet->dw_1->setItem(rowOf(*sheet, 4), QStringLiteral("c_7"), 75);
    sheet->dw_1->setItem(rowOf(*sheet, 4), QStringLiteral("c_5"), 7);
    // A number outside 1 to 9999 is refused as unfinished and nothing is stored.
    for (const int number : {0, 10000, -2}) {
        SCOPED_TRACE(number);
        ui->clear();
        // An out-of-range number leaves yx_ null, which is how the find below locates the row to
        // restore it to 2 for the next case.
        sheet->dw_1->setItem(rowOf(*sheet, 2), QStringLiteral("yx_"), number);
        clickMenu("m_save");
        EXPECT_EQ(value(QStringLiteral("select count(*) from jygtab")).toInt(), 0);
        ASSERT_EQ(ui->boxes().size(), 1);
        EXPECT_TRUE(ui->boxes()[0].text.contains(QStringLiteral("该行未填完")));
        EXPECT_TRUE(sheet->hasChanges());
        sheet->dw_1->setItem(sheet->dw_1->find(QStringLiteral("isnull(yx_)")), QStringLiteral("yx_"), 2);
    }
    ui->clear();
    clickMenu("m_save");
    EXPECT_TRUE(boxes().isEmpty());
    // Only the print right 1 returns in ybm, not the 21 that was exported, while ygz 107 is
    // rebuilt from commission 1 and 7 days.
    EXPECT_EQ(value(QStringLiteral("select ybm from jygtab where yx# = 2")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select ygz from jygtab where yx# = 2")).toInt(), 107);
    EXPECT_EQ(value(QStringLiteral("select ybm from jygtab where yx# = 4")).toInt(), 0);
    // For employee 4, commission 0 plus the 75 days capped to 60 gives ygz 60, and print right 7
    // is stored as none, so ybm is 0.
    EXPECT_EQ(value(QStringLiteral("select ygz from jygtab where yx# = 4")).toInt(), 60);
}

// What only a supervisor may type, nobody else brings in by import: the rows keep a new row's
// post, print right, days, account set and flag; the holder of post 1 keeps the commission.
TEST_P(StaffSheetTest, ImportedRowsGiveOthersNoMoreThanTheirTyping) {
    QTemporaryDir files;
    const QString path = exported(files);
    // Both non-supervisors import the same exported file into an emptied table.
    for (const Who who : {Who::Other, Who::PostOne}) {
        SCOPED_TRACE(int(who));
        exec(QStringLiteral("delete from jygtab"));
        logOn(who);
        auto sheet = openSheet();
        ui->answerFile(path);
        clickMenu("m_sz");
        ASSERT_EQ(sheet->dw_1->rowCount(), 2);
        clickMenu("m_save");
        EXPECT_TRUE(boxes().isEmpty());
        // Employee 2 came with post 3, print right 1, commission 1 and 7 days.
        EXPECT_EQ(value(QStringLiteral("select gw# from jygtab where yx# = 2")).toInt(), 0);
        EXPECT_EQ(value(QStringLiteral("select ybm from jygtab where yx# = 2")).toInt(), 0);
        // The post 1 holder keeps commission 1, worth 100 in ygz, but not the 7 days.
        EXPECT_EQ(value(QStringLiteral("select ygz from jygtab where yx# = 2")).toInt(), who == Who::PostOne ? 100 : 0);
        // ysn 1 comes through for both users.
        EXPECT_EQ(value(QStringLiteral("select ysn from jygtab where yx# = 2")).toInt(), 1);
    }
}

// The next number is the highest seeded one plus 1: with 2 and 4 present it is 5, and the gaps 1
// and 3 are not reused. The new row lands at position 3, after the two seeded rows.
TEST_P(StaffSheetTest, InsertNumbersTheNewRowWithTheNextStaffNumber) {
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    clickMenu("m_insert");
    ASSERT_TRUE(sheet->i_xb);
    EXPECT_EQ(sheet->i_row, 5);
    EXPECT_EQ(dw.currentRow(), 3);
    EXPECT_EQ(dw.item(3, QStringLiteral("yx_")).toInt(), 5);
    // The number stays open to typing until the row has a name.
    const int number = dw.column(QStringLiteral("yx_"));
    EXPECT_FALSE(dw.isProtected(3, number));
    EXPECT_TRUE(dw.isProtected(rowOf(*sheet, 2), number));
    dw.setItem(3, QStringLiteral("xm"), QStringLiteral("新人"));
    // Once the row has a name, its number locks like that of the saved rows.
    EXPECT_TRUE(dw.isProtected(3, number));

    // Without a station number the base adds no row and leaves i_xb true from the last insert:
    // the current row keeps its number.
    g().g_jh = 0;
    // A marker value, so the test can see that the refused insert never touched i_row.
    sheet->i_row = 77;
    clickMenu("m_insert");
    EXPECT_TRUE(sheet->i_xb);
    EXPECT_EQ(dw.rowCount(), 3);
    EXPECT_EQ(sheet->i_row, 77);
    EXPECT_EQ(dw.item(3, QStringLiteral("yx_")).toInt(), 5);
}

// The recursive query skips the numbers already taken, so afterwards every number from 1 to 9999
// is used exactly once.
TEST_P(StaffSheetTest, WithNoNumberLeftTheNewRowIsRefusedAsUnfinished) {
    // Every staff number from 1 to 9999 taken: there is no next number to give.
    ASSERT_EQ(t().execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 9999) "
                                         "insert into jygtab (yx#, xm) select i, 'x' from n "
                                         "where i not in (select yx# from jygtab)")),
              db::Transaction::Success)
        << t().sqlerrtext.toStdString();
    t().commit();
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    const long long before = dw.rowCount();
    clickMenu("m_insert");
    ASSERT_EQ(dw.rowCount(), before + 1);
    // i_row 0 and a null yx_ mean that no number was given.
    EXPECT_EQ(sheet->i_row, 0);
    EXPECT_TRUE(dw.item(dw.currentRow(), QStringLiteral("yx_")).isNull());
    dw.setItem(dw.currentRow(), QStringLiteral("xm"), QStringLiteral("新人"));
    clickMenu("m_save");
    // A nameless number 0 is not stored either; the save refuses the row as unfinished and keeps
    // the change pending.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jygtab where yx# = 0")).toInt(), 0);
    EXPECT_TRUE(sheet->hasChanges());
    bool unfinished = false;
    for (const auto& box : ui->boxes())
        unfinished = unfinished || box.text.contains(QStringLiteral("该行未填完"));
    EXPECT_TRUE(unfinished);
}

// Selecting with row 0 marks all five employees, yet employee 1 stays, and so does 3, whose ygz
// 200 holds a commission flag above one. Employee 5 with ygz 199 goes like 2 and 4, and the
// selection is cleared afterwards.
TEST_P(StaffSheetTest, DeleteKeepsEmployeeOneAndCommissionFlagsAboveOne) {
    staff(1, QStringLiteral("张建国"), 102, 0);
    staff(3, QStringLiteral("王海涛"), 0, 200);
    staff(5, QStringLiteral("刘洋"), 0, 199);
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    dw.setRow(1);
    dw.selectRow(0, true);
    ui->answer(1);
    clickMenu("m_d");
    clickMenu("m_save");
    QList<db::Row> rows;
    t().selectRows(QStringLiteral("select yx# from jygtab order by yx#"), {}, rows);
    t().commit();
    QList<int> left;
    for (const db::Row& r : rows)
        left << r.value(0).toInt();
    EXPECT_EQ(left, (QList<int>{1, 3}));
    EXPECT_EQ(dw.selectedCount(), 0);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("删除确认/你真要删除吗？")});
}

TEST_P(StaffSheetTest, ClosingCleansOrphanedResponsibilitiesWhateverTheAnswer) {
    struct Case {
        const char* name;
        bool changed;
        int answer;  // Yes 1, No 2, Cancel 3
        int stays;
    };
    const Case cases[] = {
        {"nothing changed", false, 0, 0},
        {"saved", true, 1, 0},
        {"not saved", true, 2, 0},
        {"cancelled", true, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the name and the reference rows so that each case starts alike.
        exec(QStringLiteral("update jygtab set xm = '李秀英' where yx# = 2"));
        exec(QStringLiteral("delete from hszsl"));
        exec(QStringLiteral("delete from jmgtab"));
        exec(QStringLiteral("delete from jlqtab"));
        exec(QStringLiteral("insert into jmgtab (gz, ms) values (101, '休闲食品柜')"));
        exec(QStringLiteral("insert into jlqtab (c1, lqm, lb) values (2001, '团购客户', 4)"));
        exec(QStringLiteral("insert into jlqtab (c1, lqm, lb) values (10, '食品', 1)"));
        // Kind 1 counters, kind 0 partner categories; kind 2 is never cleaned.
        exec(QStringLiteral("insert into hszsl (hsz, hsl, hlb) values (2, 101, 1), (2, 999, 1), (2, 2001, 0), "
                            "(2, 10, 0), (2, 7777, 0), (2, 999, 2)"));
        ui->clear();
        if (c.answer)
            ui->answer(c.answer);
        auto sheet = openSheet();
        if (c.changed)
            sheet->dw_1->setItem(rowOf(*sheet, 2), QStringLiteral("xm"), QStringLiteral("改名"));

        // closequery returns 1 only for Cancel, and the cleanup runs on every path.
        EXPECT_EQ(sheet->closequery(), c.stays);

        QList<db::Row> rows;
        t().selectRows(QStringLiteral("select hlb, hsl from hszsl order by hlb, hsl"), {}, rows);
        t().commit();
        QStringList left;
        for (const db::Row& r : rows)
            left << r.value(0).toString() + QLatin1Char(':') + r.value(1).toString();
        EXPECT_EQ(left, (QStringList{"0:2001", "1:101", "2:999"}));
        // The rename is stored only when the answer is Yes.
        EXPECT_EQ(value(QStringLiteral("select xm from jygtab where yx# = 2")).toString(),
                  c.answer == 1 ? QStringLiteral("改名") : QStringLiteral("李秀英"));
    }
}

TEST_P(StaffSheetTest, ActivateNamesTheSheetAndOffersFourQueryFields) {
    g().g_jfm = QStringLiteral("示范超市");
    auto sheet = openSheet();
    sheet->i_j.s = QStringLiteral(":姓名=李");
    g().g_ori.clear();
    sheet->activate();
    EXPECT_EQ(sheet->i_bbm, QStringLiteral("员工信息表"));
    // The title joins g_jfm, i_bbm and i_j.s in that order.
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("示范超市员工信息表:姓名=李"));
    EXPECT_EQ(sheet->i_j.m, (QStringList{"岗位", "员工号", "姓名", "分店"}));
    EXPECT_EQ(sheet->i_j.c, (QStringList{"gw#", "yx#", "xm", "ysn"}));
    // i_j.m, i_j.c and i_j.g line up by position: the third label goes with column xm and number
    // 2.
    EXPECT_EQ(sheet->i_j.g, (QList<int>{10, 1, 2, 27}));
    EXPECT_EQ(g().g_ori, sheet->orii);
    EXPECT_TRUE(sheet->orii.startsWith(QStringLiteral("SELECT yx#,xm,ysn,gw#,")));
}

TEST_P(StaffSheetTest, DoubleClickOpensTheResponsibilitiesOfTheEmployee) {
    staff(1, QStringLiteral("张建国"), 102, 0);
    QMainWindow frame;
    frame.setCentralWidget(new QMdiArea);
    g().w_m_mdi = &frame;
    auto sheet = openSheet();
    const long long employee = rowOf(*sheet, 2);

    // Until the responsibility sheet exists the double click only takes the employee and kind.
    if (!ui::hasWindow(QStringLiteral("w_hszsl"))) {
        logOn(Who::Supervisor);
        sheet->dw_1_doubleclicked(0, 0, employee, QStringLiteral("xm"));
        EXPECT_EQ(sheet->i_w0.lsh, 2);
        EXPECT_EQ(g().g_au, 1);
    }
    // Static so that the capture-less lambda handed to the registry can still record each opening.
    static QList<s_w0> opened;
    static QList<int> kinds;
    ui::registerWindow(QStringLiteral("w_hszsl"), [](const QString&, ui::Message& parm, QWidget* parent) {
        opened << *parm.record<s_w0>();
        kinds << g().g_au;
        return new QWidget(parent);
    });

    struct Case {
        const char* name;
        Who who;
        int employee;
        const char* column;
        int lsh;   // i_w0.lsh afterwards
        int kind;  // kind the sheet was opened with, -1 for none
    };
    // Columns from yx_ to c_7 open the sheet with kinds 0 to 6; c_6, ybz and xsl open nothing. The
    // supervisor's own row, a user without g_szg and a header text cell leave lsh at 0.
    const Case cases[] = {
        {"number", Who::Supervisor, 2, "yx_", 2, 0},   {"name", Who::Supervisor, 2, "xm", 2, 1},
        {"store", Who::Supervisor, 2, "ysn", 2, 2},    {"department", Who::Supervisor, 2, "ybg", 2, 3},
        {"post", Who::Supervisor, 2, "gw_", 2, 4},     {"print right", Who::Supervisor, 2, "c_5", 2, 5},
        {"days", Who::Supervisor, 2, "c_7", 2, 6},     {"commission", Who::Supervisor, 2, "c_6", 2, -1},
        {"remark", Who::Supervisor, 2, "ybz", 2, -1},  {"account set", Who::Supervisor, 2, "xsl", 2, -1},
        {"the supervisor's row", Who::Supervisor, 1, "xm", 0, -1},
        {"not the supervisor", Who::PostOne, 2, "xm", 0, -1},
        {"a header text", Who::Supervisor, 2, "xm_t", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logOn(c.who);
        // lsh 0 and g_au 99 are markers showing whether the double click touched them.
        sheet->i_w0.lsh = 0;
        g().g_au = 99;
        opened.clear();
        kinds.clear();
        sheet->dw_1_doubleclicked(0, 0, rowOf(*sheet, c.employee), QString::fromLatin1(c.column));
        EXPECT_EQ(sheet->i_w0.lsh, c.lsh);
        if (c.kind < 0) {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(g().g_au, 99);
            continue;
        }
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(kinds, QList<int>{c.kind});
        EXPECT_EQ(opened[0].lsh, 2);
        EXPECT_EQ(opened[0].tbh, sheet->i_w0.tbh);
        // The opened sheet gets lsh 2, the caller's own tbh and the edit right.
        EXPECT_TRUE(opened[0].q1);
    }
    // Clears the pointer to the local frame before it goes out of scope.
    g().w_m_mdi = nullptr;
}

// Codes in the store, post, department and c_5 columns must display as names, and the store and
// post drop-downs must offer only the fitting values.
TEST_P(StaffSheetTest, ShowsStoresPostsAndDepartmentsByName) {
    exec(QStringLiteral("insert into jbrtab (bx#, mc, fs#) values (20000, '示范超市', 1)"));
    exec(QStringLiteral("insert into jqxtab (q#, qm, st) values (3, '采购', 0), (3, '别系统', 1), (200, '非岗位', 0)"));
    exec(QStringLiteral("insert into jmgtab (gz, ms) values (100, '食品部'), (101, '休闲食品柜')"));
    exec(QStringLiteral("insert into gfdjg (fhh, fdh) values (1001, 2)"));
    staff(6, QStringLiteral("孙伟"));
    exec(QStringLiteral("update jygtab set ysn = 3 where yx# = 6"));
    auto sheet = openSheet();
    grid::GridModel& model = *sheet->dw_1_view->model();
    auto shown = [&](int employee, const char* column) {
        return model.displayText(rowOf(*sheet, employee), model.modelColumnOf(QString::fromLatin1(column)));
    };
    EXPECT_EQ(shown(2, "ysn"), QStringLiteral("示范超市"));
    EXPECT_EQ(shown(2, "gw_"), QStringLiteral("采购"));
    EXPECT_EQ(shown(2, "ybg"), QStringLiteral("食品部"));
    EXPECT_EQ(shown(2, "c_5"), QStringLiteral("1报表"));

    // Every store that is in use can be chosen, the own one by its name.
    QStringList stores;
    for (const grid::EditStyle::Entry& e : model.choices(sheet->dw_1->column(QStringLiteral("ysn"))))
        stores << e.data.toString() + QLatin1Char('=') + e.display;
    // Store 1 shows the seeded name, while 2 (found only in gfdjg) and 3 (used only by employee 6)
    // show bare numbers.
    EXPECT_EQ(stores, (QStringList{"1=示范超市", "2=2", "3=3"}));
    QStringList posts;
    for (const grid::EditStyle::Entry& e : model.choices(sheet->dw_1->column(QStringLiteral("gw_"))))
        posts << e.data.toString() + QLatin1Char('=') + e.display;
    // Only post 3 with st 0 is offered; the st 1 row with the same number and post 200 are left
    // out.
    EXPECT_EQ(posts, QStringList{"3=采购"});
}

// A remark typed into an employee's row goes with him when a header click reorders the rows.
TEST_P(StaffSheetTest, ARemarkTypedBeforeAHeaderSortStaysWithItsEmployee) {
    logOn(Who::Supervisor);
    g().g_gnbzw = QStringLiteral("1");
    // Shown at a fixed size so that the real clicks below land on the grid.
    frame->resize(1600, 600);
    frame->show();
    auto sheet = openSheet();
    gridinput::show(*sheet);
    ASSERT_EQ(rowOf(*sheet, 2), 1);
    // Clicks into ybz on employee 2's row and types without leaving the cell, so RR is still
    // pending text.
    gridinput::windowClick(*sheet, QStringLiteral("ybz"), 1);
    real::type(sheet.get(), QStringLiteral("RR"));
    gridinput::windowClick(*sheet, QStringLiteral("yx__t"), 0);
    gridinput::windowClick(*sheet, QStringLiteral("yx__t"), 0);
    // After the second header click employee 2 sits on row 2, and the pending RR must have moved
    // with him.
    ASSERT_EQ(rowOf(*sheet, 2), 2);
    EXPECT_EQ(sheet->dw_1_view->editText(), QStringLiteral("RR"));

    real::key(sheet.get(), Qt::Key_F1);
    EXPECT_EQ(value(QStringLiteral("select ybz from jygtab where yx# = 2")).toString(), QStringLiteral("RR"));
    // Employee 4, now on row 1, must not receive the remark.
    EXPECT_EQ(value(QStringLiteral("select ybz from jygtab where yx# = 4")).toString().trimmed(), QString());
    EXPECT_TRUE(boxes().isEmpty());
}

// Instantiates these TEST_P cases for each parameter the fixture opens its database with.
BACKOFFICE_BOTH_BACKENDS(StaffSheetTest);

}  // namespace
