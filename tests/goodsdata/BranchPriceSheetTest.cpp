// The branch store price sheet: choosing goods, stamping edits, new rows and saving.
#include "GoodsFixture.h"

#include "goodsdata/w_gfdjg.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>

namespace {

// Expected message boxes, each written as title and text joined by '/' to match what the fixture's
// boxes() returns. A case names at most one of them.
const QString kNoGoods = QStringLiteral("错误信息/货品库中无此货品，或已停销。");
const QString kNoBarcode = QStringLiteral("错误信息/货品库中或该货商无此货品");
const QString kNoInternalCode = QStringLiteral("信息/货品库中无此内部码。");
const QString kPackage = QStringLiteral("信息/该条码是包货品条码。");

// Every test here shares this setup: employee number 7, four goods rows with different bzt values,
// and one auxiliary barcode.
class BranchPriceSheetTest : public GoodsFixture {
protected:
    // The base SetUp may skip the test or fail fatally. Returning early in that case keeps the
    // inserts below away from a database that was never opened.
    void SetUp() override {
        GoodsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // g_yxh is 7, not the base fixture's 1, so a stamped fry (10007 = 10000 + 7) can be told
        // apart from an untouched one (7).
        g().g_yxh = 7;
        goods(888, "6901234567890", "N888", 0, 3.5, 3.2);
        // Goods 777 has bzt 2, the "discontinued" cases. Goods 666 has bzt 1 and is still chosen
        // normally.
        goods(777, "6907770000000", "N777", 2, 9, 8);
        goods(666, "6906660000000", "N666", 1, 12, 11);
        // Typing the barcode of goods 100000123 is still chosen, but it also raises the kPackage
        // box.
        goods(100000123, "6900000000123", "P123", 0, 40, 38);
        // Auxiliary barcode 2000000000001 belongs to goods 888. Typing it must fill the row with
        // 888's main barcode, not the typed one.
        exec(QStringLiteral("insert into s_sp1 (sx1, tm1) values (888, '2000000000001')"));
    }
    // All goods share one name and one spec, so c_3 is expected to read "可乐330ml" for any goods
    // that is found.
    void goods(int n, const char* tm, const char* z0, int bzt, double lsj, double dj) {
        exec(QStringLiteral("insert into jsptab (sx#, tm, z0, na, gg, lsj, dj, jj, htj, bzt, thh) "
                            "values (:n, :tm, :z0, '可乐', '330ml', :lsj, :dj, 2, 2, :bzt, 0)"),
             {{"n", n}, {"tm", QString::fromLatin1(tm)}, {"z0", QString::fromLatin1(z0)}, {"bzt", bzt}, {"lsj", lsj}, {"dj", dj}});
    }
    // Stores one gfdjg row with fixed fdj 3, fsj 3.5, fxx 1 and fsx 9, and a frq in the past. A
    // later stamp shows up as frq turning to today and fry changing.
    void price(int fhh, int fdh, int fry) {
        exec(QStringLiteral("insert into gfdjg (fhh, fdh, fdj, fsj, fry, frq, fxx, fsx) "
                            "values (:h, :d, 3, 3.5, :fry, :frq, 1, 9)"),
             {{"h", fhh}, {"d", fdh}, {"fry", fry}, {"frq", QDateTime(QDate(2024, 1, 1), QTime(9, 30))}});
    }
    testframe::SheetHandle<w_gfdjg> openSheet() { return open<w_gfdjg>(editor()); }
};

TEST_P(BranchPriceSheetTest, ChangeEventChoosesGoodsOrStampsTheRow) {
    struct Case {
        const char* name;
        const char* column;
        const char* typed;
        bool taken;
        int fhh;           // goods number of the row afterwards, 0 for none
        const char* tm;    // barcode of the row afterwards
        bool stamped;
        // Points to the single expected box, or nullptr when no box may appear.
        const QString* box;
    };
    // Goods lookups by fhh, tm or z0 never return 1, even when the goods is found; the row is
    // filled in instead. Numbers 0 and below, and every other column, are taken and stamp the row.
    // For example, "888" in fhh gives result ≠ 1, fhh 888, tm 6901234567890, fry 7 and c_9 0.
    const Case cases[] = {
        {"number of goods on sale", "fhh", "888", false, 888, "6901234567890", false, nullptr},
        {"number of goods with status 1", "fhh", "666", false, 666, "6906660000000", false, nullptr},
        {"number of discontinued goods", "fhh", "777", false, 0, "", false, &kNoGoods},
        {"number of no goods", "fhh", "12345", false, 0, "", false, &kNoGoods},
        {"number 0", "fhh", "0", true, 0, "", true, nullptr},
        {"negative number", "fhh", "-5", true, -5, "", true, nullptr},
        {"main barcode", "tm", "6901234567890", false, 888, "6901234567890", false, nullptr},
        {"auxiliary barcode", "tm", "2000000000001", false, 888, "6901234567890", false, nullptr},
        {"package barcode", "tm", "6900000000123", false, 100000123, "6900000000123", false, &kPackage},
        {"unknown barcode", "tm", "1111111111111", false, 0, "", false, &kNoBarcode},
        {"barcode of discontinued goods", "tm", "6907770000000", false, 0, "", false, &kNoGoods},
        {"internal code", "z0", "N888", false, 888, "6901234567890", false, nullptr},
        {"unknown internal code", "z0", "X1", false, 0, "", false, &kNoInternalCode},
        {"internal code of discontinued goods", "z0", "N777", false, 0, "", false, &kNoGoods},
        {"retail price", "fsj", "4.5", true, 0, "", true, nullptr},
        {"lower limit", "fxx", "3", true, 0, "", true, nullptr},
        {"upper limit", "fsx", "30", true, 0, "", true, nullptr},
        {"branch store", "fdh", "2", true, 0, "", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears earlier boxes so that boxes() below sees only this case's messages.
        ui->clear();
        auto sheet = openSheet();
        grid::DataStore& dw = *sheet->dw_1;
        // Every case starts on a freshly inserted row. i_xb is asserted true to prove the insert
        // happened.
        clickMenu("m_insert", sheet.get());
        ASSERT_TRUE(sheet->i_xb);
        const long long row = dw.currentRow();
        const QString column = QString::fromLatin1(c.column);

        const int result = dw.acceptText(row, dw.column(column), QString::fromLatin1(c.typed));

        EXPECT_EQ(result == 1, c.taken);
        EXPECT_EQ(dw.item(row, QStringLiteral("fhh")).toInt(), c.fhh);
        EXPECT_EQ(dw.item(row, QStringLiteral("tm")).toString(), QString::fromLatin1(c.tm));
        // Only found goods are checked for name plus spec, internal code, and a retail price above
        // the cost. For goods 888 that is fsj 3.5 > fdj 3.2.
        if (c.fhh > 0 && !c.taken) {
            EXPECT_EQ(dw.item(row, QStringLiteral("c_3")).toString(), QStringLiteral("可乐330ml"));
            EXPECT_FALSE(dw.item(row, QStringLiteral("z0")).toString().isEmpty());
            EXPECT_GT(dw.item(row, QStringLiteral("fsj")).toDouble(), dw.item(row, QStringLiteral("fdj")).toDouble());
        }
        // New rows carry employee 7 in c_10 and today's frq in every case. Only a stamp turns fry
        // into 10007 and c_9 into 1.
        EXPECT_EQ(dw.item(row, QStringLiteral("fry")).toInt(), c.stamped ? 10007 : 7);
        EXPECT_EQ(dw.item(row, QStringLiteral("c_9")).toInt(), c.stamped ? 1 : 0);
        EXPECT_EQ(dw.item(row, QStringLiteral("c_10")).toInt(), 7);
        EXPECT_EQ(dw.item(row, QStringLiteral("frq")).toDateTime().date(), QDate::currentDate());
        EXPECT_EQ(boxes(), c.box ? QStringList{*c.box} : QStringList());
    }
}

// Stored fry 5 reads back as c_9 0 and c_10 5. After an fsj edit and a save, fry is 10007 and frq
// is today. The re-read then shows c_9 1 and c_10 7.
TEST_P(BranchPriceSheetTest, StampOverwritesAStoredRowsMarkEmployeeAndDay) {
    price(888, 1, 5);
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    // Rows are numbered from 1. The single gfdjg row inserted above is row 1.
    ASSERT_EQ(dw.rowCount(), 1);
    EXPECT_EQ(dw.item(1, QStringLiteral("c_9")).toInt(), 0);
    EXPECT_EQ(dw.item(1, QStringLiteral("c_10")).toInt(), 5);
    EXPECT_EQ(dw.item(1, QStringLiteral("c_3")).toString(), QStringLiteral("可乐330ml"));

    ASSERT_EQ(dw.acceptText(1, dw.column(QStringLiteral("fsj")), QStringLiteral("4.8")), 1);
    clickMenu("m_save", sheet.get());

    EXPECT_EQ(value(QStringLiteral("select fry from gfdjg where fhh = 888 and fdh = 1")).toInt(), 10007);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select fsj from gfdjg where fhh = 888 and fdh = 1")).toDouble(), 4.8);
    EXPECT_EQ(value(QStringLiteral("select frq from gfdjg where fhh = 888 and fdh = 1")).toDateTime().date(),
              QDate::currentDate());
    clickMenu("m_retrieve", sheet.get());
    EXPECT_EQ(dw.item(1, QStringLiteral("c_9")).toInt(), 1);
    EXPECT_EQ(dw.item(1, QStringLiteral("c_10")).toInt(), 7);
}

// With g_jh 0 the insert still works, but the save stores nothing. The second insert saves the
// pending row first, so it reaches gfdjg with fdj 3.2 and fsj 3.5 taken from goods 888's dj and
// lsj, fry 7 unstamped, and the default fdh 0.
TEST_P(BranchPriceSheetTest, NewRowIsAddedOnAnyStationAndStoredWithTheNextSave) {
    g().g_jh = 0;
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    clickMenu("m_insert", sheet.get());
    ASSERT_TRUE(sheet->i_xb);
    ASSERT_EQ(dw.rowCount(), 1);
    EXPECT_EQ(dw.item(1, QStringLiteral("fdh")).toInt(), 0);
    EXPECT_EQ(dw.item(1, QStringLiteral("fxx")).toInt(), 0);
    dw.acceptText(1, dw.column(QStringLiteral("fhh")), QStringLiteral("888"));
    // Without a station number the save does nothing; the next insert saves first.
    clickMenu("m_save", sheet.get());
    // The first save stores nothing because g_jh is 0.
    EXPECT_EQ(value(QStringLiteral("select count(*) from gfdjg")).toInt(), 0);
    clickMenu("m_insert", sheet.get());
    EXPECT_EQ(dw.rowCount(), 2);
    db::Params stored;
    t().selectInto(QStringLiteral("select fdj, fsj, fry, fdh into :fdj, :fsj, :fry, :fdh from gfdjg where fhh = 888"), {},
                   stored);
    t().commit();
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("fdj")).toDouble(), 3.2);
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("fsj")).toDouble(), 3.5);
    EXPECT_EQ(stored.value(QStringLiteral("fry")).toInt(), 7);
    EXPECT_EQ(stored.value(QStringLiteral("fdh")).toInt(), 0);

    // Without the edit right nothing is added.
    s_w0 reader = editor();
    // A sheet opened with q1 false refuses the insert (i_xb false). It still shows the one row
    // stored above.
    reader.q1 = false;
    auto readOnly = open<w_gfdjg>(reader);
    clickMenu("m_insert", readOnly.get());
    EXPECT_FALSE(readOnly->i_xb);
    EXPECT_EQ(readOnly->dw_1->rowCount(), 1);
}

TEST_P(BranchPriceSheetTest, ImportedRowsKeepTheirSentMarkAndEmployee) {
    // This row carries an already stamped fry, 10012, which the import must keep.
    price(888, 1, 10012);
    price(777, 2, 5);
    g().g_dy = 2;
    // Export and import go through a file in a temporary folder, named by scripting the file
    // dialog with answerFile before each menu command.
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("prices.txt"));
    {
        // The exporting sheet lives in its own block and is closed before the table is emptied.
        auto source = openSheet();
        ui->answerFile(path);
        clickMenu("m_xz", source.get());
        ASSERT_TRUE(boxes().isEmpty());
    }
    // The table is emptied so that anything the save writes can only come from the imported file.
    exec(QStringLiteral("delete from gfdjg"));
    auto sheet = openSheet();
    ui->answerFile(path);
    clickMenu("m_sz", sheet.get());
    ASSERT_EQ(sheet->dw_1->rowCount(), 2);
    // A row without its employee is this employee's.
    sheet->dw_1->setItem(sheet->dw_1->find(QStringLiteral("fhh = 777")), QStringLiteral("c_10"), QVariant());
    clickMenu("m_save", sheet.get());
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(value(QStringLiteral("select fry from gfdjg where fhh = 888")).toInt(), 10012);
    EXPECT_EQ(value(QStringLiteral("select fry from gfdjg where fhh = 777")).toInt(), 7);
}

// The sheet is activated twice to show that a repeat neither repeats the title suffix nor grows
// the query field lists. The title is built as g_jfm + i_bbm + i_j.s.
TEST_P(BranchPriceSheetTest, ActivateNamesTheSheetAndOffersTwentyNineQueryFields) {
    auto sheet = openSheet();
    sheet->i_j.s = QStringLiteral(":分店=2");
    g().g_ori.clear();
    sheet->activate();
    sheet->activate();
    EXPECT_EQ(sheet->i_bbm, QStringLiteral("各分店价格表"));
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("一店:各分店价格表:分店=2"));
    // i_j.m, i_j.c and i_j.g are parallel lists, one entry per query field, all of length 29.
    ASSERT_EQ(sheet->i_j.m.size(), 29);
    ASSERT_EQ(sheet->i_j.c.size(), 29);
    ASSERT_EQ(sheet->i_j.g.size(), 29);
    EXPECT_EQ(sheet->i_j.m.first(), QStringLiteral("零售价"));
    EXPECT_EQ(sheet->i_j.c.at(7), QStringLiteral("na+gg"));
    EXPECT_EQ(sheet->i_j.g.at(25), 12);
    EXPECT_EQ(sheet->i_j.m.last(), QStringLiteral("连货号"));
    // Activation copies the sheet's orii into g_ori, which was cleared above.
    EXPECT_EQ(g().g_ori, sheet->orii);
}

}  // namespace

// Instantiates every TEST_P above once for each database backend; the fixture picks the backend
// from GetParam().
BACKOFFICE_BOTH_BACKENDS(BranchPriceSheetTest);
