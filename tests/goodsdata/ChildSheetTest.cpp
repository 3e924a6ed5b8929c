// The goods child sheet: auxiliary barcodes of a goods item and auxiliary suppliers of a supplier.
#include "GoodsFixture.h"

#include "goodsdata/ws_sp1_1.h"

namespace {

// Expected when the typed fhs is already used under the same fbx. In this setup that is 5 under
// 31.
const QString kTaken = QStringLiteral("提示/该货商已有该辅商号的辅助货商了。");

// 1230005 has two auxiliary barcodes. 1230006 and 777 own auxiliary barcodes without a jsptab row.
// Store 31 already has fhs 5, and store 32 has fhs 6.
class ChildSheetTest : public GoodsFixture {
protected:
    void SetUp() override {
        GoodsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("insert into jsptab (sx#, tm, na, bzt) values (888, '6901234567890', '可乐', 0), "
                            "(1230005, '6900000000005', '雪碧', 0)"));
        exec(QStringLiteral("insert into s_sp1 (sx1, tm1) values (1230005, '2000000000001'), (1230005, '2000000000002'), "
                            "(1230006, '2000000000003'), (777, '2000000000077')"));
        exec(QStringLiteral("insert into sc_fzhsb (fbx, fhs, fmc) values (31, 5, '北仓'), (32, 6, '南仓')"));
    }
    // Builds the opening parameters from editor(), so q1 stays true, and fills in b, lsh, jt and
    // dw.
    static s_w0 list(int b, long lsh, int jt = 0, const char* dw = "") {
        s_w0 parm = editor();
        parm.b = b;
        parm.lsh = lsh;
        parm.jt = jt;
        parm.dw = QString::fromLatin1(dw);
        return parm;
    }
    // Collects one column's text over all rows in row order, starting at row 1.
    static QStringList column(const grid::DataStore& dw, const QString& name) {
        QStringList out;
        for (long long r = 1; r <= dw.rowCount(); ++r)
            out << dw.item(r, name).toString();
        return out;
    }
};

// lsh 123 and jt 5 open the list on goods 1230005's two barcodes. The new row gets sx1 1230005
// even with g_jh 0; the save is made with g_jh back at 1.
TEST_P(ChildSheetTest, BarcodeListShowsTheGoodsItemsBarcodesAndNumbersNewRows) {
    auto sheet = open<ws_sp1_1>(list(0, 123, 5));
    grid::DataStore& dw = *sheet->dw_1;
    EXPECT_EQ(column(dw, QStringLiteral("tm1")), (QStringList{"2000000000001", "2000000000002"}));
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("一店:辅助条码表"));

    g().g_jh = 0;  // the insert works on any station
    clickMenu("m_insert", sheet.get());
    ASSERT_TRUE(sheet->i_xb);
    EXPECT_EQ(dw.currentRow(), 3);
    EXPECT_EQ(dw.item(3, QStringLiteral("sx1")).toLongLong(), 1230005);
    EXPECT_EQ(dw.acceptText(3, dw.column(QStringLiteral("tm1")), QStringLiteral("2000000000009")), 1);
    g().g_jh = 1;
    clickMenu("m_save", sheet.get());
    EXPECT_EQ(value(QStringLiteral("select sx1 from s_sp1 where tm1 = '2000000000009'")).toInt(), 1230005);
    EXPECT_TRUE(boxes().isEmpty());
}

// A typed barcode is refused when any jsptab main barcode or s_sp1 auxiliary barcode already uses
// it. The box names the owner, even 777, which has no jsptab row. A refused cell keeps
// 2000000000001.
TEST_P(ChildSheetTest, BarcodeCheckRefusesMainAndAuxiliaryBarcodesWithTheirOwner) {
    struct Case {
        const char* typed;
        bool taken;
        const char* box;
    };
    const Case cases[] = {
        {"6901234567890", false, "条码相同/货号888已用条码6901234567890"},
        {"2000000000002", false, "条码相同/货号1230005已用条码2000000000002"},
        {"2000000000077", false, "条码相同/货号777已用条码2000000000077"},
        {"2000000000099", true, nullptr},
    };
    // A second goods item with the same main barcode must not let it through.
    exec(QStringLiteral("insert into jsptab (sx#, tm, na, bzt) values (889, '6901234567890', '可乐', 1)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui->clear();
        auto sheet = open<ws_sp1_1>(list(0, 123, 5));
        grid::DataStore& dw = *sheet->dw_1;
        const int result = dw.acceptText(1, dw.column(QStringLiteral("tm1")), QString::fromLatin1(c.typed));
        EXPECT_EQ(result == 1, c.taken);
        EXPECT_EQ(dw.item(1, QStringLiteral("tm1")).toString(),
                  c.taken ? QString::fromLatin1(c.typed) : QStringLiteral("2000000000001"));
        EXPECT_EQ(boxes(), c.box ? QStringList{QString::fromUtf8(c.box)} : QStringList());
    }
}

// In mode 2 under store 31, a new row gets fbx 31. fhs must lie between 1 and 99; values outside
// that range are refused without a box. Inside the range, 5 is taken under 31 and raises kTaken,
// while 6 is used only under 32 and is accepted.
TEST_P(ChildSheetTest, SupplierNumberMustBeFreeAndWithinOneToNinetyNine) {
    struct Case {
        const char* typed;
        bool taken;
        bool box;
    };
    const Case cases[] = {
        {"0", false, false}, {"100", false, false}, {"70000", false, false}, {"-1", false, false},
        {"1", true, false},  {"99", true, false},   {"6", true, false},      {"5", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui->clear();
        auto sheet = open<ws_sp1_1>(list(2, 31, 0, "ds_fzhs"));
        grid::DataStore& dw = *sheet->dw_1;
        EXPECT_EQ(sheet->i_bbm, QStringLiteral("辅助货商表"));
        clickMenu("m_insert", sheet.get());
        ASSERT_TRUE(sheet->i_xb);
        const long long row = dw.currentRow();
        EXPECT_EQ(dw.item(row, QStringLiteral("fbx")).toInt(), 31);
        const int result = dw.acceptText(row, dw.column(QStringLiteral("fhs")), QString::fromLatin1(c.typed));
        EXPECT_EQ(result == 1, c.taken);
        EXPECT_EQ(boxes(), c.box ? QStringList{kTaken} : QStringList());
    }
}

// b 1 and b 2 name their own sheets; 3, -1 and 0 all name the barcode sheet. Only b 0 presets sx1
// on a new row, and no mode offers query fields.
TEST_P(ChildSheetTest, ModeNamesTheSheetAndOtherModesSetNoKey) {
    struct Case {
        int b;
        const char* name;
    };
    const Case cases[] = {{0, "辅助条码表"}, {1, "商品证件表"}, {2, "辅助货商表"}, {3, "辅助条码表"}, {-1, "辅助条码表"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b);
        auto sheet = open<ws_sp1_1>(list(c.b, 123, 5));
        g().g_ori.clear();
        sheet->activate();
        EXPECT_EQ(sheet->i_bbm, QString::fromUtf8(c.name));
        EXPECT_EQ(g().g_ori, sheet->orii);
        EXPECT_TRUE(sheet->i_j.m.isEmpty());
        if (c.b == 0 || c.b > 2 || c.b < 0) {
            clickMenu("m_insert", sheet.get());
            ASSERT_TRUE(sheet->i_xb);
            EXPECT_EQ(sheet->dw_1->item(sheet->dw_1->currentRow(), QStringLiteral("sx1")).isNull(), c.b != 0);
        }
    }
}

// With q1 false the insert is refused with the permission box, and the two listed rows stay
// unchanged.
TEST_P(ChildSheetTest, InsertWithoutTheEditRightChangesNothing) {
    s_w0 parm = list(0, 123, 5);
    parm.q1 = false;
    auto sheet = open<ws_sp1_1>(parm);
    clickMenu("m_insert", sheet.get());
    EXPECT_FALSE(sheet->i_xb);
    EXPECT_EQ(sheet->dw_1->rowCount(), 2);
    EXPECT_FALSE(sheet->hasChanges());
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("权限/你无此权限.")});
}

// lsh is changed after opening, so the list is empty and only the insert sees 214749. The insert
// is refused with the out-of-range box and leaves no change.
TEST_P(ChildSheetTest, GoodsNumberBeyondTheColumnAddsNoRow) {
    auto sheet = open<ws_sp1_1>(list(0, 1, 0));
    sheet->i_w0.lsh = 214749;
    clickMenu("m_insert", sheet.get());
    EXPECT_FALSE(sheet->i_xb);
    EXPECT_EQ(sheet->dw_1->rowCount(), 0);
    EXPECT_FALSE(sheet->hasChanges());
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("错误信息/货号超出范围，不能增加。")});
}

}  // namespace

// Instantiates every TEST_P above once for each database backend.
BACKOFFICE_BOTH_BACKENDS(ChildSheetTest);
