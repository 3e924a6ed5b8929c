// The partner scale sheet and the partner account ledger grid.
#include "GoodsFixture.h"

#include "goodsdata/w_hsdkb.h"

namespace {

// Seeds table hsdkb with scale steps for two partners and two kinds, opens the partner scale sheet
// with a parameter built by scale(), and checks the title for each mode, which steps it shows, how
// a new step is stamped and what a later retrieve uses. PartnerLedgerTest loads the dw_54_1_jzjl
// grid on its own on the fixture's transaction, adds ledger rows to jwltab, and checks the grid's
// computed columns, colours, protection and summary objects.
class PartnerScaleSheetTest : public GoodsFixture {
protected:
    void SetUp() override {
        GoodsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Partner 25 has two kind-1 steps, at rates 5 and 8; the kind-0 step and partner 26's step
        // are the rows the sheet must leave out.
        step(25, 100, 5, 1);
        step(25, 500, 8, 1);
        step(25, 100, 3, 0);  // the deduction scale of the same partner
        step(26, 100, 9, 1);
    }
    void step(int partner, double limit, int rate, int kind) {
        exec(QStringLiteral("insert into hsdkb (khs, kje, kqd, dkfl) values (:h, :j, :q, :k)"),
             {{"h", partner}, {"j", limit}, {"q", rate}, {"k", kind}});
    }
    // b selects the mode, lsh the partner and jt the kind; every other field comes from editor().
    static s_w0 scale(int b, long partner, int kind) {
        s_w0 parm = editor();
        parm.b = b;
        parm.lsh = partner;
        parm.jt = kind;
        return parm;
    }
    // Rows are numbered from 1, and the rates are sorted so the checks do not depend on retrieve
    // order.
    static QList<int> rates(const grid::DataStore& dw) {
        QList<int> out;
        for (long long r = 1; r <= dw.rowCount(); ++r)
            out << dw.item(r, "kqd").toInt();
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_P(PartnerScaleSheetTest, ModeNamesTheSheetOnly) {
    const struct {
        int b;
        const char* name;
    } cases[] = {{1, "货商返利表"}, {2, "客户提成表"}, {0, "货商倒扣表"}, {7, "货商倒扣表"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.b);
        auto sheet = open<w_hsdkb>(scale(c.b, 25, 1));
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("一店:") + QString::fromUtf8(c.name));
        // All cases open partner 25 with kind 1, so the same two rates show whatever the mode: the
        // mode changes only the title.
        EXPECT_EQ(rates(*sheet->dw_1), (QList<int>{5, 8}));
    }
}

TEST_P(PartnerScaleSheetTest, NewStepCarriesPartnerAndKind) {
    auto sheet = open<w_hsdkb>(scale(1, 25, 1));
    grid::DataStore& dw = *sheet->dw_1;
    clickMenu("m_insert", sheet.get());
    ASSERT_TRUE(sheet->i_xb);
    const long long row = dw.currentRow();
    // Row 3 follows the two retrieved steps.
    EXPECT_EQ(row, 3);
    EXPECT_EQ(dw.item(row, "khs").toInt(), 25);
    EXPECT_EQ(dw.item(row, "dkfl").toInt(), 1);
    // The partner stamped on the new row cannot take the cursor.
    EXPECT_FALSE(dw.canTakeCursor(row, dw.column("khs")));
    dw.acceptText(row, dw.column("kje"), QStringLiteral("1000"));
    dw.acceptText(row, dw.column("kqd"), QStringLiteral("12"));
    clickMenu("m_save", sheet.get());
    // After the save the new step is in the table with partner 25 and kind 1, as typed.
    EXPECT_EQ(value("select kqd from hsdkb where khs = 25 and kje = 1000 and dkfl = 1").toInt(), 12);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_P(PartnerScaleSheetTest, WithoutStationNumberInsertAddsNothing) {
    auto sheet = open<w_hsdkb>(scale(0, 25, 1));
    // This insert runs while g_jh still has the fixture's value, so it adds a row and sets i_xb.
    clickMenu("m_insert", sheet.get());  // a row while the station had its number
    ASSERT_TRUE(sheet->i_xb);
    grid::DataStore& dw = *sheet->dw_1;
    dw.setRow(1);
    const QVariant partner = dw.item(1, "khs");
    // With g_jh at 0 and a different partner in the parameter, the second insert must change
    // nothing.
    g().g_jh = 0;
    sheet->i_w0.lsh = 99;

    clickMenu("m_insert", sheet.get());

    // Still 3 rows: the two retrieved plus the first insert; row 1 keeps its partner, so nothing
    // was stamped over it.
    EXPECT_EQ(dw.rowCount(), 3);
    EXPECT_EQ(dw.item(1, "khs"), partner);
}

TEST_P(PartnerScaleSheetTest, RetrieveAfterAnotherSheetUsesItsOwnSelect) {
    auto sheet = open<w_hsdkb>(scale(1, 25, 1));
    // Another sheet's select left in g_ori; after activate the sheet must still retrieve with its
    // own select plus the g_nsql filter, leaving only the step at limit 500, rate 8.
    g().g_ori = QStringLiteral("SELECT yx#,xm FROM jygtab where yx#>0");
    sheet->activate();
    g().g_nsql = QStringLiteral(" and kje > 200");
    clickMenu("m_retrieve", sheet.get());
    EXPECT_EQ(rates(*sheet->dw_1), QList<int>{8});
}

// The ledger grid on its own, as the parts that show it use it.
class PartnerLedgerTest : public GoodsFixture {
protected:
    grid::DataStore dw;
    void SetUp() override {
        GoodsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The definition is set before the transaction, and retrieve() below takes the partner as
        // its one argument.
        ASSERT_TRUE(dw.setDefinition(QStringLiteral("dw_54_1_jzjl")));
        dw.setTransaction(&t());
        exec(QStringLiteral("insert into jygtab (yx#, xm) values (8, '王芳')"));
    }
    // Every entry has document 7001, the same date and xe 1.5, so the xe total is 1.5 times the
    // number of rows shown.
    void entry(int w0, int partner, double e1, double e2, int czr, int b, int jdh = 0) {
        exec(QStringLiteral("insert into jwltab (w0, rq, dh, zy, e1, e2, xe, jdh, hsh, czr, b_) "
                            "values (:w0, '20050721', 7001, '进货', :e1, :e2, 1.5, :jdh, :h, :czr, :b)"),
             {{"w0", w0}, {"e1", e1}, {"e2", e2}, {"jdh", jdh}, {"h", partner}, {"czr", czr}, {"b", b}});
    }
    // Summary objects are evaluated at row 0; an unknown name records a failure and returns a null
    // QVariant.
    QVariant summary(const char* name) {
        for (const grid::GridObject& o : dw.definition().objects)
            if (o.name == QLatin1String(name))
                return dw.evaluate(o.expression, 0);
        ADD_FAILURE() << name;
        return {};
    }
    QVariant colour(const char* column, long long row) {
        // dw.column() is 1-based and the definition's column list is 0-based, hence the minus one.
        return dw.evaluate(dw.definition().columns[dw.column(QLatin1String(column)) - 1].color, row);
    }
    bool locked(const char* column, long long row) { return dw.isProtected(row, dw.column(QLatin1String(column))); }
};

TEST_P(PartnerLedgerTest, PartnerWithoutEntriesCountsNone) {
    // The only entry belongs to partner 26, so retrieving partner 25 gives no rows and the count
    // summary is 0.
    entry(1, 26, 0, 20, 0, 0);
    EXPECT_EQ(dw.retrieve({25}), 0);
    EXPECT_EQ(summary("zy_1t").toInt(), 0);
}

TEST_P(PartnerLedgerTest, SplitsThePackedColumnsAndMarksNegativeAmounts) {
    // czr packs 1 * 10000 + 8 = 10008; the grid shows 10008 in cz, 8 in czr and 1 in c_10, and the
    // b_ value 102 shows as 2 in b_ with 102 kept in b_1.
    entry(1, 25, 30, 20, 1 * 10000 + 8, 102);
    entry(2, 25, 0, 50, 0, 1);
    ASSERT_EQ(dw.retrieve({25}), 2);
    const long long a = dw.find(QStringLiteral("w0 = 1"));
    const long long b = dw.find(QStringLiteral("w0 = 2"));

    // c_7 is e2 minus e1: entry a gives 20 - 30 = -10, which is coloured 255, while entry b gives
    // 50 - 0 = 50, which is coloured 0.
    EXPECT_DOUBLE_EQ(dw.item(a, "c_7").toDouble(), -10);
    EXPECT_EQ(colour("c_7", a).toInt(), 255);
    EXPECT_EQ(colour("c_7", b).toInt(), 0);
    EXPECT_EQ(dw.item(a, "b_").toInt(), 2);
    EXPECT_EQ(dw.item(a, "c_10").toInt(), 1);
    EXPECT_EQ(dw.item(a, "czr").toInt(), 8);
    EXPECT_EQ(dw.item(a, "cz").toInt(), 10008);
    EXPECT_EQ(dw.item(a, "b_1").toInt(), 102);
    EXPECT_EQ(dw.item(b, "c_10").toInt(), 0);

    // An entry by an operator is fixed; an unsigned one keeps the amount it has open.
    EXPECT_TRUE(locked("rq", a));
    EXPECT_TRUE(locked("e1", a));
    EXPECT_FALSE(locked("rq", b));
    // Entry b has e1 at 0 and e2 at 50, so e1 is locked and e2 stays open.
    EXPECT_TRUE(locked("e1", b));
    EXPECT_FALSE(locked("e2", b));

    // Totals over both rows: 2 entries, e1 30 + 0, c_7 -10 + 50 = 40, xe 1.5 + 1.5 = 3.
    EXPECT_EQ(summary("zy_1t").toInt(), 2);
    EXPECT_DOUBLE_EQ(summary("e1_1t").toDouble(), 30);
    EXPECT_DOUBLE_EQ(summary("c_7_1t").toDouble(), 40);
    EXPECT_DOUBLE_EQ(summary("xe_1t").toDouble(), 3);
    // The ledger grid names no update table.
    EXPECT_TRUE(dw.definition().table.isEmpty());
}

}  // namespace

BACKOFFICE_BOTH_BACKENDS(PartnerScaleSheetTest);
BACKOFFICE_BOTH_BACKENDS(PartnerLedgerTest);
