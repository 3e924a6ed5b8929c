// The goods and partner category sheets on a small category table.
#include "GoodsFixture.h"

#include "goodsdata/w_2_xl.h"
#include "goodsdata/w_khfl.h"
#include "sheet/GridInput.h"

#include <QTemporaryDir>

namespace {

// Helpers for seeding jlqtab rows and for reading back what the two category sheets show and
// store.
class CategorySheetTest : public GoodsFixture {
protected:
    // Inserts one jlqtab row of kind lb. jhm defaults to 0, and the other columns are filled with
    // fixed empty or zero values.
    void category(int code, const char* name, int lb, int jhm = 0) {
        exec(QStringLiteral("insert into jlqtab (c1, lqm, lsm, c0, jy1f, jhm, c_, c, lb) "
                             "values (:c1, :lqm, '', 0, 0, :jhm, 0, 0, :lb)"),
             {{"c1", code}, {"lqm", QString::fromUtf8(name)}, {"jhm", jhm}, {"lb", lb}});
    }
    // Reads jhm straight from the database. Tests therefore see what was actually written, not
    // what the grid shows.
    int pickingCode(int code, int lb) {
        return value(QStringLiteral("select jhm from jlqtab where c1 = :c and lb = :lb"), {{"c", code}, {"lb", lb}})
            .toInt();
    }
    // Collects c_6 to c_9 trimmed, one two-digit level each. For example, code 1203 gives {"12",
    // "03", "", ""}.
    static QStringList levels(const grid::DataStore& dw, long long row) {
        QStringList out;
        for (int i = 6; i <= 9; ++i)
            out << dw.item(row, QStringLiteral("c_%1").arg(i)).toString().trimmed();
        return out;
    }
    // Finds a row by its c1 value through a DataStore find expression and returns the row number.
    static long long rowOf(const grid::DataStore& dw, int code) { return dw.find(QStringLiteral("c1 = %1").arg(code)); }
    // The goods category sheet opened in its window, where a person types a new name for one
    // category and then a picking code for another, not yet taken.
    testframe::SheetHandle<w_2_xl> typeNameThenPickingCode(int named, const char* name, int coded, const char* code) {
        // The window is resized and shown before any clicks so that windowClick can hit the lqm
        // and jhm cells. The typed picking code is left unaccepted until the caller sends Tab or
        // Enter.
        auto sheet = open<w_2_xl>(editor());
        grid::DataStore& dw = *sheet->dw_1;
        sheet->window()->resize(1200, 600);
        gridinput::show(*sheet);
        gridinput::windowClick(*sheet, QStringLiteral("lqm"), rowOf(dw, named));
        real::type(sheet.get(), QString::fromLatin1(name));
        gridinput::windowClick(*sheet, QStringLiteral("jhm"), rowOf(dw, coded));
        real::type(sheet.get(), QString::fromLatin1(code));
        return sheet;
    }
};

// A code is taken only with 2, 4, 6 or 8 digits, and each pair fills one level. One, three, five,
// seven and nine digits are refused, and so are negative and empty input.
TEST_P(CategorySheetTest, CodeCheckTakesTwoFourSixOrEightDigitsAndSplitsThem) {
    struct Case {
        const char* typed;
        bool taken;
        QStringList levels;
    };
    const Case cases[] = {
        {"10", true, {"10", "", "", ""}},
        {"99", true, {"99", "", "", ""}},
        {"1000", true, {"10", "00", "", ""}},
        {"1203", true, {"12", "03", "", ""}},
        {"9999", true, {"99", "99", "", ""}},
        {"100000", true, {"10", "00", "00", ""}},
        {"999999", true, {"99", "99", "99", ""}},
        {"10000000", true, {"10", "00", "00", "00"}},
        {"12345678", true, {"12", "34", "56", "78"}},
        {"99999999", true, {"99", "99", "99", "99"}},
        {"0", false, {}},
        {"9", false, {}},
        {"100", false, {}},
        {"999", false, {}},
        {"10000", false, {}},
        {"99999", false, {}},
        {"1000000", false, {}},
        {"9999999", false, {}},
        {"100000000", false, {}},
        {"-12", false, {}},
        {"", false, {}},
    };
    // Both sheets are opened on each pass. Only the one picked by partners is used, so the same
    // cases check both.
    for (bool partners : {false, true}) {
        auto goods = open<w_2_xl>(editor());
        auto partner = open<w_khfl>(editor());
        grid::DataStore& dw = partners ? *partner->dw_1 : *goods->dw_1;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(partners ? "partners " : "goods ") + c.typed);
            const long long row = dw.insertRow(0);
            // c1 is preset to 55 so that a refusal shows as the cell keeping 55.
            dw.setItem(row, QStringLiteral("c1"), 55);
            const int result = dw.acceptText(row, dw.column(QStringLiteral("c1")), QString::fromLatin1(c.typed));
            EXPECT_EQ(result == 1, c.taken);
            if (c.taken) {
                EXPECT_EQ(dw.item(row, QStringLiteral("c1")).toString(), QString::fromLatin1(c.typed));
                EXPECT_EQ(levels(dw, row), c.levels);
            } else {
                EXPECT_EQ(dw.item(row, QStringLiteral("c1")).toInt(), 55);
            }
        }
        // Refused codes raise no message box on either sheet.
        EXPECT_TRUE(boxes().isEmpty());
    }
}

// Of four kind-1 rows, the goods sheet lists three; the code-0 row is not among them, and the
// kind-4 row never appears. c_10 is 1 only for 12345678, which goods 7 has as its dl.
TEST_P(CategorySheetTest, RetrievalShowsTheLevelsAndOnlyItsOwnKind) {
    category(12, "食品", 1);
    category(1203, "饮料", 1);
    category(12345678, "矿泉水", 1);
    category(1203, "团购客户", 4);
    category(0, "根", 1);
    // Goods 7 uses category 12345678 as its dl; the test expects c_10 to be 1 for that row.
    exec(QStringLiteral("insert into jsptab (sx#, tm, na, dl, bzt) values (7, '6901', '水', 12345678, 0)"));
    auto goods = open<w_2_xl>(editor());
    grid::DataStore& dw = *goods->dw_1;
    ASSERT_EQ(dw.rowCount(), 3);
    EXPECT_EQ(levels(dw, rowOf(dw, 1203)), (QStringList{"12", "03", "", ""}));
    EXPECT_EQ(levels(dw, rowOf(dw, 12345678)), (QStringList{"12", "34", "56", "78"}));
    EXPECT_EQ(dw.item(rowOf(dw, 12345678), QStringLiteral("c_10")).toInt(), 1);
    EXPECT_EQ(dw.item(rowOf(dw, 12), QStringLiteral("c_10")).toInt(), 0);

    auto partner = open<w_khfl>(editor());
    ASSERT_EQ(partner->dw_1->rowCount(), 1);
    EXPECT_EQ(partner->dw_1->item(1, QStringLiteral("lqm")).toString(), QStringLiteral("团购客户"));
    // The partner sheet lists only the kind-4 row and has no c_10 column, so column() returns 0.
    EXPECT_EQ(partner->dw_1->column(QStringLiteral("c_10")), 0);
}

// Partner categories exported and then imported again are stored with lb 4 only, as the last two
// checks show.
TEST_P(CategorySheetTest, ImportedPartnerCategoriesAreStoredAsPartnerCategories) {
    category(1203, "团购客户", 4);
    category(15, "供应商", 4);
    g().g_dy = 2;
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("partners.txt"));
    {
        auto source = open<w_khfl>(editor());
        ui->answerFile(path);
        clickMenu("m_xz", source.get());
        ASSERT_TRUE(boxes().isEmpty());
    }
    exec(QStringLiteral("delete from jlqtab"));
    auto sheet = open<w_khfl>(editor());
    ui->answerFile(path);
    clickMenu("m_sz", sheet.get());
    grid::DataStore& dw = *sheet->dw_1;
    ASSERT_EQ(dw.rowCount(), 2);
    // A code that is no category code is refused as unfinished, and nothing is stored.
    dw.setItem(rowOf(dw, 15), QStringLiteral("c1"), 150);
    clickMenu("m_save", sheet.get());
    EXPECT_EQ(value(QStringLiteral("select count(*) from jlqtab")).toInt(), 0);
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_TRUE(ui->boxes()[0].text.contains(QStringLiteral("该行未填完")));
    ui->clear();
    // The row is looked up again by isnull(c1) and given a valid code, after which the save goes
    // through without a box.
    dw.setItem(dw.find(QStringLiteral("isnull(c1)")), QStringLiteral("c1"), 15);
    clickMenu("m_save", sheet.get());
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(value(QStringLiteral("select count(*) from jlqtab where lb = 4 and c1 in (15, 1203)")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jlqtab where lb <> 4")).toInt(), 0);
}

// On both sheets a new row copies lqm from the row above it and takes the sheet's kind: 4 for
// partners, 1 for goods.
TEST_P(CategorySheetTest, NewRowTakesTheNameAboveAndThePartnerSheetStoresKindFour) {
    for (bool partners : {false, true}) {
        SCOPED_TRACE(partners ? "partners" : "goods");
        exec(QStringLiteral("delete from jlqtab"));
        // A w_khfl sheet is assigned to this SheetHandle<w_2_xl> too, so one body of checks runs
        // on both sheets.
        testframe::SheetHandle<w_2_xl> sheet;
        if (partners)
            sheet = open<w_khfl>(editor());
        else
            sheet = open<w_2_xl>(editor());
        grid::DataStore& dw = *sheet->dw_1;

        clickMenu("m_insert", sheet.get());
        ASSERT_TRUE(sheet->i_xb);
        // The first row has no row above it, so its name stays empty.
        EXPECT_EQ(dw.item(1, QStringLiteral("lqm")).toString(), QString());
        dw.acceptText(1, dw.column(QStringLiteral("c1")), QStringLiteral("12"));
        dw.setItem(1, QStringLiteral("lqm"), QStringLiteral("食品"));
        clickMenu("m_insert", sheet.get());
        EXPECT_EQ(dw.currentRow(), 2);
        EXPECT_EQ(dw.item(2, QStringLiteral("lqm")).toString(), QStringLiteral("食品"));
        EXPECT_EQ(dw.item(2, QStringLiteral("lb")).toInt(), partners ? 4 : 1);
        dw.acceptText(2, dw.column(QStringLiteral("c1")), QStringLiteral("1201"));
        clickMenu("m_save", sheet.get());

        EXPECT_EQ(value(QStringLiteral("select count(*) from jlqtab where lb = :lb and lqm = '食品'"),
                        {{"lb", partners ? 4 : 1}})
                      .toInt(),
                  2);
        // The re-read shows the same two rows, proving the save stored both of them.
        clickMenu("m_retrieve", sheet.get());
        EXPECT_EQ(dw.rowCount(), 2);

        // Without a station number the base adds nothing, and the current row keeps its kind and name.
        g().g_jh = 0;
        clickMenu("m_insert", sheet.get());
        EXPECT_EQ(dw.rowCount(), 2);
        // g_jh is restored because the global persists into the next pass of the loop.
        g().g_jh = 1;
    }
}

// Typing a picking code stores it at once on that category and on every kind-1 category below it
// by code prefix. The 13 subtree keeps its 7, and kind-4 rows with the same codes stay 0.
TEST_P(CategorySheetTest, PickingCodeIsStoredOnTheGoodsSubtreeAtOnce) {
    category(12, "食品", 1);
    category(1201, "饮料", 1);
    category(120101, "水", 1);
    category(12010101, "矿泉水", 1);
    category(12010102, "纯净水", 1);
    category(13, "百货", 1, 7);
    category(1301, "杯子", 1, 7);
    category(12, "团购客户", 4);
    category(1201, "散客", 4);

    struct Case {
        const char* name;
        int code;
        QList<int> changed;  // goods categories that get the picking code 5
    };
    const Case cases[] = {
        {"major category", 12, {12, 1201, 120101, 12010101, 12010102}},
        {"minor category", 120101, {120101, 12010101, 12010102}},
        {"sub category alone", 12010102, {12010102}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with 0 in the 12 subtree; the 13 subtree keeps its 7 as the control.
        exec(QStringLiteral("update jlqtab set jhm = 0 where c1 <> 13 and c1 <> 1301"));
        auto sheet = open<w_2_xl>(editor());
        grid::DataStore& dw = *sheet->dw_1;
        const long long row = rowOf(dw, c.code);
        dw.acceptText(row, dw.column(QStringLiteral("jhm")), QStringLiteral("5"));

        for (int code : {12, 1201, 120101, 12010101, 12010102})
            EXPECT_EQ(pickingCode(code, 1), c.changed.contains(code) ? 5 : 0) << code;
        EXPECT_EQ(pickingCode(13, 1), 7);
        EXPECT_EQ(pickingCode(1301, 1), 7);
        EXPECT_EQ(pickingCode(12, 4), 0);
        EXPECT_EQ(pickingCode(1201, 4), 0);
        // The grid shows what is stored.
        EXPECT_EQ(dw.item(rowOf(dw, c.code), QStringLiteral("jhm")).toInt(), 5);
        // Nothing is left unsaved because the grid shows the stored values.
        EXPECT_FALSE(sheet->hasChanges());
        EXPECT_TRUE(boxes().isEmpty());
    }

    // A new row without a code changes no stored category.
    exec(QStringLiteral("update jlqtab set jhm = 0"));
    auto sheet = open<w_2_xl>(editor());
    grid::DataStore& dw = *sheet->dw_1;
    clickMenu("m_insert", sheet.get());
    const long long row = dw.currentRow();
    EXPECT_EQ(dw.acceptText(row, dw.column(QStringLiteral("jhm")), QStringLiteral("5")), 1);
    EXPECT_EQ(dw.item(row, QStringLiteral("jhm")).toInt(), 5);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jlqtab where jhm <> 0")).toInt(), 0);
    EXPECT_TRUE(boxes().isEmpty());
}

// An unsaved name on 1201 makes a picking code typed on 12 ask whether to save first. Yes stores
// both. No drops the name and still stores the code. Cancel leaves the name unsaved in the grid
// and stores no code.
TEST_P(CategorySheetTest, PickingCodeOffersUnsavedRowsForSavingBeforeTheReRead) {
    struct Case {
        const char* name;
        int answer;  // Yes 1, No 2, Cancel 3
        const char* storedName;
        const char* shownName;
        int picking;
    };
    const Case cases[] = {
        {"saved", 1, "新名", "新名", 5},
        {"dropped", 2, "饮料", "饮料", 5},
        {"cancelled", 3, "饮料", "新名", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from jlqtab"));
        category(12, "食品", 1);
        category(1201, "饮料", 1);
        ui->clear();
        ui->answer(c.answer);
        auto sheet = open<w_2_xl>(editor());
        grid::DataStore& dw = *sheet->dw_1;
        // The name edit is left unsaved in the grid, so the picking code check finds pending
        // changes.
        dw.setItem(rowOf(dw, 1201), QStringLiteral("lqm"), QStringLiteral("新名"));

        dw.acceptText(rowOf(dw, 12), dw.column(QStringLiteral("jhm")), QStringLiteral("5"));

        EXPECT_EQ(boxes(), QStringList{QStringLiteral("确认/数据已有改变，确认是否存盘？")});
        EXPECT_EQ(value(QStringLiteral("select lqm from jlqtab where c1 = 1201")).toString(),
                  QString::fromUtf8(c.storedName));
        EXPECT_EQ(dw.item(rowOf(dw, 1201), QStringLiteral("lqm")).toString(), QString::fromUtf8(c.shownName));
        EXPECT_EQ(pickingCode(1201, 1), c.picking);
    }

    // 是 on a machine without a station number writes nothing and says why. Typed as a person
    // types it.
    exec(QStringLiteral("update jlqtab set lqm = '饮料', jhm = 0 where c1 = 1201"));
    // Reset 1201 to its stored name and to 0 before typing the same edit by hand.
    auto sheet = typeNameThenPickingCode(1201, "NEW", 12, "5");
    grid::DataStore& dw = *sheet->dw_1;
    // g_jh is cleared after typing but before Tab, so the Yes answer meets the missing station
    // number during the save.
    g().g_jh = 0;
    ui->clear();
    ui->answer(1);
    gridinput::key(*sheet, Qt::Key_Tab);
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes()[1].startsWith(QStringLiteral("信息/本机没有机号"))) << boxes()[1].toStdString();
    EXPECT_TRUE(boxes()[1].endsWith(QStringLiteral("不存盘请选“否”。"))) << boxes()[1].toStdString();
    EXPECT_EQ(value(QStringLiteral("select lqm from jlqtab where c1 = 1201")).toString(), QStringLiteral("饮料"));
    EXPECT_EQ(pickingCode(1201, 1), 0);
    // The typed text stays in the grid cell while the stored name and picking code stay unchanged.
    EXPECT_TRUE(dw.item(rowOf(dw, 1201), QStringLiteral("lqm")).toString().endsWith(QStringLiteral("NEW")));
}

// Typed as a person types it: a new name left in its cell, then a picking code on another row,
// taken by Tab or by Enter. 是 to the save question stores the name, and the picking code follows:
// the save inside the code's own check is not held back by the very text being checked. Enter at
// the end of the row goes on to add a row, as it does everywhere.
TEST_P(CategorySheetTest, APickingCodeTypedBesideAnUnsavedNameStoresBothOnYes) {
    // The whole story runs twice on a fresh four-row table, accepting the code once with Tab and
    // once with Return.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Enter");
        exec(QStringLiteral("delete from jlqtab"));
        category(10, "食品", 1);
        category(1001, "饮料", 1);
        category(1002, "水果", 1);
        category(20, "日用", 1);
        ui->clear();
        auto sheet = typeNameThenPickingCode(1002, "NEW", 10, "8");
        grid::DataStore& dw = *sheet->dw_1;
        // The answer is scripted before the key, because the question comes up while the key is
        // being handled.
        ui->answer(1);  // 数据已有改变，确认是否存盘？ 是
        gridinput::key(*sheet, key);

        // No scripted dialog is left unanswered, and only the one save question came up.
        EXPECT_FALSE(ui->pending());
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("确认/数据已有改变，确认是否存盘？")});
        EXPECT_EQ(value(QStringLiteral("select lqm from jlqtab where c1 = 1002")).toString(), QStringLiteral("NEW"));
        // Code 8 reaches 10 and its children 1001 and 1002; 20 is not below 10 and stays 0.
        for (int code : {10, 1001, 1002})
            EXPECT_EQ(pickingCode(code, 1), 8) << code;
        EXPECT_EQ(pickingCode(20, 1), 0);
        EXPECT_EQ(dw.item(rowOf(dw, 10), QStringLiteral("jhm")).toInt(), 8);
        EXPECT_EQ(dw.item(rowOf(dw, 1002), QStringLiteral("lqm")).toString(), QStringLiteral("NEW"));
        EXPECT_FALSE(dw.textPending());
        // The row Enter adds takes the name above it, not yet saved.
        EXPECT_EQ(dw.rowCount(), key == Qt::Key_Return ? 5 : 4);
        EXPECT_EQ(dw.modifiedCount(), key == Qt::Key_Return ? 1 : 0);
        EXPECT_EQ(value(QStringLiteral("select count(*) from jlqtab")).toInt(), 4);
    }
}

// Both sheets build the title as g_jfm + i_bbm + i_j.s and offer seven query fields. i_j.c holds a
// column or c1 expression for each i_j.m name. orii carries the kind filter and is copied into
// g_ori on activation.
TEST_P(CategorySheetTest, ActivateNamesTheSheetsAndOffersSevenQueryFields) {
    for (bool partners : {false, true}) {
        SCOPED_TRACE(partners ? "partners" : "goods");
        testframe::SheetHandle<w_2_xl> sheet;
        if (partners)
            sheet = open<w_khfl>(editor());
        else
            sheet = open<w_2_xl>(editor());
        sheet->i_j.s = QStringLiteral(":类名=食");
        g().g_ori.clear();
        sheet->activate();
        const QString name = partners ? QStringLiteral("客商分类表") : QStringLiteral("货品分类表");
        EXPECT_EQ(sheet->i_bbm, name);
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("一店:") + name + QStringLiteral(":类名=食"));
        EXPECT_EQ(sheet->i_j.m, (QStringList{"类名", "大类码", "中类码", "小类码", "子类码", "类说明", "特类码"}));
        EXPECT_EQ(sheet->i_j.c, (QStringList{"lqm", "c1/1000000", "c1/10000", "c1/100", "c1", "lsm", "c1/100000000"}));
        EXPECT_EQ(sheet->i_j.g, (QList<int>{2, 1, 1, 1, 1, 2, 1}));
        EXPECT_EQ(g().g_ori, sheet->orii);
        EXPECT_TRUE(sheet->orii.contains(partners ? QStringLiteral("lb=4") : QStringLiteral("lb=1")));
    }
}

}  // namespace

// Instantiates every TEST_P above once for each database backend.
BACKOFFICE_BOTH_BACKENDS(CategorySheetTest);
