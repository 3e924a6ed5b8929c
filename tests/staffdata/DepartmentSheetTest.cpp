// The departments and counters sheet's own scripts on a small jmgtab.
#include "OrgFixture.h"

#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"
#include "sheet/GridInput.h"
#include "staffdata/w_8_bmgz.h"

#include <QTemporaryDir>

namespace {

// Exercises the department sheet w_8_bmgz on five jmgtab rows seeded for each test: edits through
// acceptText are checked cell by cell, then the sheet is saved, exported and imported, sorted, and
// saved against a held lock. The grid shows the units digit of xz as the nature c_5, and shows mds
// split into the tick c_9 and the amount c_10, as in 10500 = 1 × 10000 + 500. Each change and each
// save packs these back into xz and mds. Each test sets g() and queues message-box answers before
// opening its sheet, because the sheet reads them while it runs. The three warning texts are the
// exact bodies expected when natures 1, 2 and 6 are confirmed.
const QString kNoStock = QStringLiteral("敬告/1号无存柜=该柜不计库存,在汇总时会自动使末进存=0。你真要设该部为无存柜吗？");
const QString kNoProfit =
    QStringLiteral("敬告/2号无利柜=该柜不计毛利同时也不计库存,在汇总时会自动设销进额=销售额,从而使毛利=0,"
                   "并使末进存=0。你真要设该部为无利柜吗？");
const QString kBackCalculated =
    QStringLiteral("敬告/6号倒算柜=该柜的成本是由盘点倒算的,成本=初进存+进货+调入-末进存。你真要设该部为倒算柜吗？");

class DepartmentSheetTest : public OrgFixture {
protected:
    void SetUp() override {
        OrgFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Codes 305 and 306 sit side by side, so a taken code moves on to 307. Code 410 carries
        // nature 5 with tens 3 and mds 10500. Code 520 holds 19999, tick 1 with the largest amount
        // accepted. Code 99 lies below 100, and the sheet does not list it.
        exec(QStringLiteral("insert into jmgtab (gz, ms, tc, xz, smv, sds, mds) values "
                            "(305, '熟食柜', 0, 40, 0, 0, 0), (306, '面包柜', 0, 0, 0, 0, 0), "
                            "(410, '家电柜', 0, 35, 0, 0, 10500), (520, '服装柜', 0, 0, 0, 0, 19999), "
                            "(99, '不列出', 0, 0, 0, 0, 0)"));
    }
    // Each call gives a fresh sheet loaded from jmgtab, so unsaved edits from an earlier case are
    // gone; the loop relies on finding 305 again after "code 100" changed it.
    testframe::SheetHandle<w_8_bmgz> openSheet() { return open<w_8_bmgz>(7); }
    // Gives the row that find returns for that code; a result of 0 means the code is not listed,
    // as for 99.
    static long long rowOf(const w_8_bmgz& sheet, int gz) {
        return sheet.dw_1->find(QStringLiteral("gz = %1").arg(gz));
    }
};

// One acceptText case: the typist (supervisor sets g_szg), the row chosen by its code, the column
// and the typed text, and what the row must hold afterwards.
struct Change {
    const char* name;
    bool supervisor;
    int gz;
    const char* column;
    const char* typed;
    int button;  // answer to the one message box expected, 0 for none
    // Whether acceptText returned 1, that is, whether the text was accepted.
    bool taken;
    const char* cell;  // the cell afterwards
    // xz and mds read back afterwards, to check that the packed columns were rebuilt from the
    // split ones.
    int xz;
    int mds;
    // The body of the single box expected, or null for no box.
    const QString* box;
};

// Codes from 100 to 9999 are accepted for anyone. Only a supervisor sets a nature; 10 and -1 are
// refused, and 1, 2 and 6 ask first. On 305 (xz 40), nature 2 gives 42; on 410 (xz 35), nature 1
// gives 31 and keeps the tens. mds is rebuilt as tick × 10000 + amount: ticking 305 gives 10000,
// clearing 520 gives 9999, and amount 300 on 410 gives 10300. A tick of 2 and amounts outside 0 to
// 9999 are refused.
const Change kChanges[] = {
    {"code 99", true, 305, "gz", "99", 0, false, "305", 40, 0, nullptr},
    {"code 10000", true, 305, "gz", "10000", 0, false, "305", 40, 0, nullptr},
    {"code 100", false, 305, "gz", "100", 0, true, "100", 40, 0, nullptr},
    {"code 9999", false, 305, "gz", "9999", 0, true, "9999", 40, 0, nullptr},
    {"code taken: the next free counter", false, 410, "gz", "306", 0, true, "307", 35, 10500, nullptr},

    {"nature by another", false, 305, "c_5", "3", 0, false, "0", 40, 0, nullptr},
    {"nature 2 cancelled", true, 305, "c_5", "2", 2, false, "0", 40, 0, &kNoProfit},
    {"nature 2 confirmed", true, 305, "c_5", "2", 1, true, "2", 42, 0, &kNoProfit},
    {"nature 3 without question", true, 305, "c_5", "3", 0, true, "3", 43, 0, nullptr},
    {"nature 1 keeps the tens", true, 410, "c_5", "1", 1, true, "1", 31, 10500, &kNoStock},
    {"nature 6 confirmed", true, 305, "c_5", "6", 1, true, "6", 46, 0, &kBackCalculated},
    {"nature 10", true, 305, "c_5", "10", 0, false, "0", 40, 0, nullptr},
    {"nature -1", true, 305, "c_5", "-1", 0, false, "0", 40, 0, nullptr},

    {"whole gift ticked", false, 305, "c_9", "1", 0, true, "1", 40, 10000, nullptr},
    {"whole gift cleared", false, 520, "c_9", "0", 0, true, "0", 0, 9999, nullptr},
    {"whole gift 2", false, 305, "c_9", "2", 0, false, "0", 40, 0, nullptr},
    {"amount keeps the tick", false, 410, "c_10", "300", 0, true, "300", 35, 10300, nullptr},
    {"amount 10000", false, 410, "c_10", "10000", 0, false, "500", 35, 10500, nullptr},
    {"amount -1", false, 410, "c_10", "-1", 0, false, "500", 35, 10500, nullptr},

    {"name by anyone", false, 305, "ms", "卤味柜", 0, true, "卤味柜", 40, 0, nullptr},
    {"margin by anyone", false, 305, "smv", "-5", 0, true, "-5", 40, 0, nullptr},
};

// Boxes are cleared and the answer is queued before the sheet opens, because the confirmation
// appears inside acceptText.
TEST_P(DepartmentSheetTest, ChangeChecksAndPacking) {
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.name);
        g().g_szg = c.supervisor ? 1 : 0;
        ui->clear();
        if (c.button)
            ui->answer(c.button);
        auto sheet = openSheet();
        grid::DataStore& dw = *sheet->dw_1;
        const long long row = rowOf(*sheet, c.gz);
        // An ASSERT inside the loop ends the whole test, so a missing row stops all later cases
        // too.
        ASSERT_GT(row, 0);
        const QString column = QString::fromLatin1(c.column);

        // acceptText runs the sheet's own check for that column; the tests count a result of 1 as
        // taken.
        const int result = dw.acceptText(row, dw.column(column), QString::fromUtf8(c.typed));

        EXPECT_EQ(result == 1, c.taken);
        // A refused text leaves the old value, such as "305" after typing 99; a taken code may
        // show a value other than the one typed, such as 307 for 306.
        EXPECT_EQ(dw.item(row, column).toString(), QString::fromUtf8(c.cell));
        EXPECT_EQ(dw.item(row, QStringLiteral("xz")).toInt(), c.xz);
        EXPECT_EQ(dw.item(row, QStringLiteral("mds")).toInt(), c.mds);
        // A cancelled confirmation still shows its box, so "nature 2 cancelled" expects kNoProfit
        // with nothing taken.
        EXPECT_EQ(boxes(), c.box ? QStringList{*c.box} : QStringList());
    }
}

TEST_P(DepartmentSheetTest, ListsCodesFrom100AndSavesThePackedColumns) {
    g().g_szg = 1;
    // The jm0tab row with l_ 0 and d_ 5 gives the label shown for nature 5, checked through the
    // grid model below.
    exec(QStringLiteral("insert into jm0tab (l_, d_, m_) values (0, 5, '联营柜'), (1, 5, '现结')"));
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    // Codes 305, 306, 410 and 520 are listed; 99 is not, so find returns 0 for it.
    EXPECT_EQ(dw.rowCount(), 4);
    EXPECT_EQ(rowOf(*sheet, 99), 0);
    const long long row = rowOf(*sheet, 410);
    // For 410, xz 35 splits into nature 5, and mds 10500 splits into tick 1 and amount 500; c_2
    // and c_6 are pinned at the values the sheet derives.
    EXPECT_EQ(dw.item(row, QStringLiteral("c_2")).toInt(), 4);
    EXPECT_EQ(dw.item(row, QStringLiteral("c_6")).toInt(), 10);
    EXPECT_EQ(dw.item(row, QStringLiteral("c_5")).toInt(), 5);
    grid::GridModel& model = *sheet->dw_1_view->model();
    EXPECT_EQ(model.displayText(row, model.modelColumnOf(QStringLiteral("c_5"))), QStringLiteral("联营柜"));
    EXPECT_EQ(dw.item(row, QStringLiteral("c_9")).toInt(), 1);
    EXPECT_EQ(dw.item(row, QStringLiteral("c_10")).toInt(), 500);

    // Nature 3 keeps the tens of xz, and amount 800 keeps the tick, so the save must write xz 33
    // and mds 10800 and leave hasChanges false.
    dw.acceptText(row, dw.column(QStringLiteral("c_5")), QStringLiteral("3"));
    dw.acceptText(row, dw.column(QStringLiteral("c_10")), QStringLiteral("800"));
    clickMenu("m_save");
    EXPECT_EQ(value(QStringLiteral("select xz from jmgtab where gz = 410")).toInt(), 33);
    EXPECT_EQ(value(QStringLiteral("select mds from jmgtab where gz = 410")).toInt(), 10800);
    EXPECT_FALSE(sheet->hasChanges());
}

TEST_P(DepartmentSheetTest, ImportedRowsKeepTheirNatureAndBuyAndGiveRule) {
    g().g_dy = 2;
    g().g_szg = 1;
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("departments.txt"));
    {
        auto source = openSheet();
        // The file dialog's answer is queued before the menu item that asks for it.
        ui->answerFile(path);
        clickMenu("m_xz");
        ASSERT_TRUE(boxes().isEmpty());
    }
    exec(QStringLiteral("delete from jmgtab"));
    auto sheet = openSheet();
    ui->answerFile(path);
    clickMenu("m_sz");
    // The four listed rows come back from the file.
    ASSERT_EQ(sheet->dw_1->rowCount(), 4);
    clickMenu("m_save");
    EXPECT_TRUE(boxes().isEmpty());
    // Only the units digit of xz is the nature; the tens come from elsewhere.
    EXPECT_EQ(value(QStringLiteral("select xz from jmgtab where gz = 410")).toInt(), 5);
    EXPECT_EQ(value(QStringLiteral("select mds from jmgtab where gz = 410")).toInt(), 10500);
    EXPECT_EQ(value(QStringLiteral("select mds from jmgtab where gz = 520")).toInt(), 19999);
    EXPECT_EQ(value(QStringLiteral("select xz from jmgtab where gz = 306")).toInt(), 0);

    // Only a supervisor gives a nature, by import as by typing.
    sheet.reset();
    exec(QStringLiteral("delete from jmgtab"));
    g().g_szg = 0;
    sheet = openSheet();
    ui->answerFile(path);
    clickMenu("m_sz");
    clickMenu("m_save");
    EXPECT_TRUE(boxes().isEmpty());
    // With g_szg 0, the same file gives xz 0 for 410 while mds keeps 10500, so only the nature is
    // held back.
    EXPECT_EQ(value(QStringLiteral("select xz from jmgtab where gz = 410")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select mds from jmgtab where gz = 410")).toInt(), 10500);
}

TEST_P(DepartmentSheetTest, TypingBackTheStoredCodeKeepsIt) {
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    const long long row = rowOf(*sheet, 305);
    const int gz = dw.column(QStringLiteral("gz"));
    ASSERT_EQ(dw.acceptText(row, gz, QStringLiteral("500")), 1);
    EXPECT_EQ(dw.item(row, gz).toInt(), 500);
    // Typing back 305 on the row that held it is taken as it is, not moved on to a free code.
    ASSERT_EQ(dw.acceptText(row, gz, QStringLiteral("305")), 1);
    EXPECT_EQ(dw.item(row, gz).toInt(), 305);
    // Another row typing that code still moves on to a free counter.
    const long long other = rowOf(*sheet, 410);
    // Code 306 is still in use, so 305 typed on row 410 moves past both to 307.
    ASSERT_EQ(dw.acceptText(other, gz, QStringLiteral("305")), 1);
    EXPECT_EQ(dw.item(other, gz).toInt(), 307);

    // The saved names show that each code stayed with its row: 305 keeps its own name, and 307 has
    // the name that came from 410.
    clickMenu("m_save");
    EXPECT_EQ(value(QStringLiteral("select ms from jmgtab where gz = 305")).toString(), QStringLiteral("熟食柜"));
    EXPECT_EQ(value(QStringLiteral("select ms from jmgtab where gz = 307")).toString(), QStringLiteral("家电柜"));
}

// Even with g_jh 0, insert adds a fifth row, makes it current and sets i_xb. The code, nature and
// packed columns are filled with 0 rather than left null.
TEST_P(DepartmentSheetTest, InsertAddsAnUnnumberedRowAlsoWithoutStationNumber) {
    g().g_jh = 0;
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    clickMenu("m_insert");
    ASSERT_TRUE(sheet->i_xb);
    EXPECT_EQ(dw.rowCount(), 5);
    EXPECT_EQ(dw.currentRow(), 5);
    for (const char* column : {"gz", "tc", "c_5", "xz", "sds", "mds"})
        EXPECT_EQ(dw.item(5, QString::fromLatin1(column)), QVariant(0)) << column;
}

TEST_P(DepartmentSheetTest, ActivateOffersThreeQueryFields) {
    g().g_jfm = QStringLiteral("示范超市");
    auto sheet = openSheet();
    // g_ori is cleared first, so the last check proves that activate copied orii into it.
    g().g_ori.clear();
    sheet->activate();
    // The title is g_jfm followed by i_bbm. The three query fields pair the labels m with the
    // columns c and the kinds g by position.
    EXPECT_EQ(sheet->i_bbm, QStringLiteral("部门信息表"));
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("示范超市部门信息表"));
    EXPECT_EQ(sheet->i_j.m, (QStringList{"部门性质", "大部号", "(大部)部门名"}));
    EXPECT_EQ(sheet->i_j.c, (QStringList{"xz", "bm", "ms"}));
    EXPECT_EQ(sheet->i_j.g, (QList<int>{11, 1, 2}));
    EXPECT_EQ(g().g_ori, sheet->orii);
}

// A counter's name typed before the rows are sorted from the column menu is that counter's, by F1
// or by Enter and F1.
TEST_P(DepartmentSheetTest, ANameTypedBeforeAGroupSortStaysWithItsCounter) {
    // The frame is made wide and shown so that real input can reach the ms cell and the gz
    // header's column menu.
    frame->resize(1600, 600);
    frame->show();
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter, F1" : "F1");
        // Each round resets 305's name, because the first round saves DPX.
        exec(QStringLiteral("update jmgtab set ms = '熟食柜' where gz = 305"));
        ui->clear();
        auto sheet = openSheet();
        gridinput::show(*sheet);
        // The typed text is still in the open editor when the m_fxx sort from gz's column menu
        // reorders the rows, putting 520 first.
        gridinput::windowClick(*sheet, QStringLiteral("ms"), rowOf(*sheet, 305));
        real::type(sheet.get(), QStringLiteral("DPX"));
        gridinput::fromColumnMenu(*sheet, QStringLiteral("gz"), 1, "m_fxx");
        ASSERT_EQ(rowOf(*sheet, 520), 1);
        // The typed name must be found on 305's row wherever the sort moved it, not at the row
        // index where it was typed.
        EXPECT_EQ(sheet->dw_1->item(rowOf(*sheet, 305), "ms").toString(), QStringLiteral("DPX"));
        if (enter)
            real::key(sheet.get(), Qt::Key_Return);
        // F1 saves, with or without a Return first; the names in code order show that only 305
        // changed.
        real::key(sheet.get(), Qt::Key_F1);
        EXPECT_EQ(column(QStringLiteral("select ms from jmgtab where gz >= 100 order by gz")),
                  (QStringList{"DPX", "面包柜", "家电柜", "服装柜"}));
        EXPECT_TRUE(boxes().isEmpty());
    }
}

// Another station has changed a counter and not finished (on SQLite: another program holds the
// file). F1 waits as long as a write waits, says once who holds it and that nothing of the save
// was stored, and keeps every change as it was on screen; once the other is done, F1 saves.
TEST_P(DepartmentSheetTest, ASaveThatMeetsAnotherStationsLockSaysSoAndKeepsTheChanges) {
    const bool postgres = GetParam() == db::Backend::PostgreSQL;
    auto sheet = openSheet();
    gridinput::show(*sheet);
    grid::DataStore& dw = *sheet->dw_1;
    dw.setItem(rowOf(*sheet, 305), QStringLiteral("ms"), QStringLiteral("卤味柜"));  // written first, then undone
    dw.setItem(rowOf(*sheet, 410), QStringLiteral("ms"), QStringLiteral("电器柜"));
    // Joins each row's name with its row status number, so comparing before and after catches a
    // changed status as well as a changed name.
    const auto onScreen = [&] {
        QStringList out;
        for (long long row = 1; row <= dw.rowCount(); ++row)
            out << dw.item(row, QStringLiteral("ms")).toString() + QString::number(int(dw.rowStatus(row)));
        return out;
    };
    const QStringList before = onScreen();
    const QString names = QStringLiteral("select ms from jmgtab where gz >= 100 order by gz");
    // Kept to prove that the refused save stored nothing.
    const QStringList stored = column(names);
    {
        // HeldLock keeps the lock taken by updating 410 until release(), so the sheet's save has
        // to wait on it.
        testdb::HeldLock other(t(), QStringLiteral("update jmgtab set ms = '别处' where gz = 410"));
        // The backend pid is read before F1 so that the same session can be checked afterwards.
        const QVariant session = postgres ? value(QStringLiteral("select pg_backend_pid()")) : QVariant();
        real::key(sheet.get(), Qt::Key_F1);
        // Exactly one box is expected; on failure, every box text is printed.
        ASSERT_EQ(ui->boxes().size(), 1) << boxes().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ui->boxes()[0].title, QStringLiteral("操作错误-6"));
        const QString text = ui->boxes()[0].text;
        // The wait bound differs by backend, 2 seconds on PostgreSQL and 5 on SQLite, and the
        // message text starts accordingly.
        EXPECT_TRUE(text.startsWith(postgres ? QStringLiteral("另一个工作站正在修改同样的数据，等了 2 秒还没有改完")
                                             : QStringLiteral("另一个程序正占用数据库文件，等了 5 秒还没有放开")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("这次没有存盘，改动都还在"))) << text.toStdString();
        // Names and row statuses match the state before F1, so no row was marked as unchanged by
        // the failed save.
        EXPECT_EQ(onScreen(), before);
        // The wait ended on the server's bound: the session was not cut meanwhile.
        if (postgres) {
            EXPECT_FALSE(t().lost());
            EXPECT_EQ(value(QStringLiteral("select pg_backend_pid()")), session);
        }
        // After the release the table still holds the old names, so neither 305's change nor 410's
        // was stored.
        other.release();
        EXPECT_EQ(column(names), stored);
    }
    // The second F1 meets no lock, stores both names and clears hasChanges.
    ui->clear();
    real::key(sheet.get(), Qt::Key_F1);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(column(names), (QStringList{"卤味柜", "面包柜", "电器柜", "服装柜"}));
    EXPECT_FALSE(sheet->hasChanges());
}

// Runs every test of this fixture once for each backend; GetParam gives the backend.
BACKOFFICE_BOTH_BACKENDS(DepartmentSheetTest);

}  // namespace
