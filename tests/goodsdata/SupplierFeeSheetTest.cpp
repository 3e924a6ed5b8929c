// The supplier fee sheet: numbering, the packed count and basis, cash collection and the veto on
// deleting settled fees.
#include "GoodsFixture.h"

#include "goodsdata/w_hskken.h"
#include "platform/gridview/GridView.h"
#include "platform/text/Cp936.h"
#include "sheet/GridInput.h"

#include <QDate>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Inserts fees straight into c_hsfyb with fee() and opens the supplier fee sheet for one supplier
// with supplier(). The tests cover fee numbering per supplier, two stations numbering fees at
// once, edits of the count and basis packed into cbl, export and re-import, cash collection by
// double click on the settlement, a real mouse double click, deletion of a selection holding
// settled fees, and a count typed before a column-menu sort. The mouse and keyboard tests show the
// fixture's frame and drive real input through gridinput and real.
class SupplierFeeSheetTest : public GoodsFixture {
protected:
    // cdh 0 means unsettled; czy defaults to a single space, the remark a new row also gets.
    void fee(int supplier, int seq, int cdh, int cbl = 0, double cje = 0, const QString& czy = QStringLiteral(" ")) {
        exec(QStringLiteral("insert into c_hsfyb (chs, cxm, ckt, cje, y_c, cx#, ckk, czy, cdh, cbk, czd, crt, cbl) "
                            "values (:chs, 3, '20050701', :cje, 1, :cx, 0, :czy, :cdh, 0, 1, '20050701', :cbl)"),
             {{"chs", supplier}, {"cx", seq}, {"cdh", cdh}, {"cbl", cbl}, {"cje", cje}, {"czy", czy}});
    }
    static s_w0 supplier(long number) {
        s_w0 parm = editor();
        parm.lsh = number;
        return parm;
    }
    static long long rowOf(const w_hskken& sheet, int seq) {
        return sheet.dw_1->find(QStringLiteral("cx_ = %1").arg(seq));
    }
    // The note added to the remark at cash collection: "(收现金", today's date as yy-MM-dd, then ")".
    static QString cashNote() {
        return QStringLiteral("(收现金") + QDate::currentDate().toString(QStringLiteral("yy-MM-dd")) + ')';
    }
};

TEST_P(SupplierFeeSheetTest, NewFeesAreNumberedPerSupplier) {
    // Supplier 26's fee 7 must not affect supplier 25, whose first fee is numbered 1.
    fee(26, 7, 0);  // another supplier's fees do not count
    g().g_yxh = 12;
    auto sheet = open<w_hskken>(supplier(25));
    grid::DataStore& dw = *sheet->dw_1;
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("一店:货商费用表"));

    g().g_jh = 0;  // the sheet numbers fees on any station
    clickMenu("m_insert", sheet.get());
    ASSERT_TRUE(sheet->i_xb);
    long long row = dw.currentRow();
    EXPECT_EQ(dw.item(row, "cx_").toInt(), 1);
    EXPECT_EQ(dw.item(row, "chs").toInt(), 25);
    // czd takes g_yxh, 12.
    EXPECT_EQ(dw.item(row, "czd").toInt(), 12);
    EXPECT_EQ(dw.item(row, "cdh").toInt(), 0);
    EXPECT_EQ(dw.item(row, "czy").toString(), QStringLiteral(" "));
    EXPECT_EQ(dw.item(row, "ckt").toDateTime().date(), QDate::currentDate());

    // The next insert stores the first fee before it reads the number.
    clickMenu("m_insert", sheet.get());
    row = dw.currentRow();
    EXPECT_EQ(dw.item(row, "cx_").toInt(), 2);
    // The second insert saved fee 1 before numbering the new row 2.
    EXPECT_EQ(value("select count(*) from c_hsfyb where chs = 25 and cx# = 1").toInt(), 1);
    EXPECT_TRUE(boxes().isEmpty());
}

// Station A is the sheet on sqlca; station B has a connection of its own to the same database.
TEST_P(SupplierFeeSheetTest, TwoStationsNeverShareAFeeNumber) {
    // Supplier 25 already has fee 5, so both stations number the next fee 6.
    fee(25, 5, 1024);
    db::Transaction b(QStringLiteral("station-b"));
    ASSERT_TRUE(b.connect(fresh.target(), false)) << b.sqlerrtext.toStdString();
    // Commits on success and rolls back otherwise, so a failed insert leaves B's connection ready
    // for the next one; returns the execute code.
    const auto storeOnB = [&b](int seq, int cdh) {
        const int code = b.execute(QStringLiteral("insert into c_hsfyb (chs, cx#, cdh, czy) values (25, :cx, :cdh, 'B')"),
                                   {{"cx", seq}, {"cdh", cdh}});
        if (code == db::Transaction::Success)
            b.commit();
        else
            b.rollback();
        return code;
    };
    auto sheet = open<w_hskken>(supplier(25));
    grid::DataStore& dw = *sheet->dw_1;

    // Both stations number a new fee 6; B stores it first. A collects its fee in cash, so the
    // table's key (which holds the settlement) would take both.
    clickMenu("m_insert", sheet.get());
    const long long row = dw.currentRow();
    ASSERT_EQ(dw.item(row, "cx_").toInt(), 6);
    ASSERT_EQ(storeOnB(6, 0), db::Transaction::Success);
    ui->answer(1);
    // Yes to the cash question sets cdh to 999999999, a different settlement from B's 0.
    sheet->dw_1_doubleclicked(0, 0, row, QStringLiteral("cdh"));
    clickMenu("m_save", sheet.get());
    // The save found 6 taken by B and stored the row as 7, leaving nothing pending in the grid.
    EXPECT_EQ(dw.item(row, "cx_").toInt(), 7);
    EXPECT_EQ(dw.modifiedCount(), 0);
    EXPECT_EQ(value("select cdh from c_hsfyb where chs = 25 and cx# = 7").toInt(), 999999999);

    // The next insert stores the fee added before it, renumbered the same way.
    clickMenu("m_insert", sheet.get());
    ASSERT_EQ(dw.item(dw.currentRow(), "cx_").toInt(), 8);
    ASSERT_EQ(storeOnB(8, 0), db::Transaction::Success);
    // A's fee 8 collides with B's 8, so this insert stores it as 9 and numbers the new row 10.
    clickMenu("m_insert", sheet.get());
    EXPECT_EQ(value("select count(*) from c_hsfyb where chs = 25 and cx# = 9 and czy <> 'B'").toInt(), 1);
    EXPECT_EQ(dw.item(dw.currentRow(), "cx_").toInt(), 10);
    // The only box of the test is the cash question.
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("确认/该行费用要收现金吗?")});

    // Two saves meeting at the same moment: the database takes only the first, whatever the
    // settlement of the second.
    EXPECT_EQ(storeOnB(7, 0), db::Transaction::Error);
    // Stored: 5, B's 6, A's 7, B's 8 and A's 9; the unsaved row 10 is not counted.
    EXPECT_EQ(value("select count(*) from c_hsfyb where chs = 25").toInt(), 5);
}

TEST_P(SupplierFeeSheetTest, CountAndBasisEditsRewriteThePackedColumn) {
    const struct {
        const char* name;
        int cbl;
        const char* column;
        const char* typed;
        bool taken;
        int cblAfter;
    } cases[] = {
        {"count 3", 105, "c_5", "3", true, 103},
        {"count 99 on sales discount", 100, "c_5", "99", true, 199},
        {"basis 0", 105, "c_6", "0", true, 5},
        {"basis 1", 3, "c_6", "1", true, 103},
        {"count 100 would spill into the basis", 105, "c_5", "100", false, 105},
        {"count -1", 105, "c_5", "-1", false, 105},
        {"basis 2", 3, "c_6", "2", false, 3},
    };
    int seq = 0;
    // One fee per case, numbered 1 to 7 in case order, so each case edits its own row.
    for (const auto& c : cases)
        fee(25, ++seq, 0, c.cbl);
    auto sheet = open<w_hskken>(supplier(25));
    grid::DataStore& dw = *sheet->dw_1;
    seq = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui->clear();
        if (!c.taken)
            ui->answer(1);
        const long long row = rowOf(*sheet, ++seq);
        const QString column = QString::fromLatin1(c.column);
        const QVariant before = dw.item(row, column);
        const int result = dw.acceptText(row, dw.column(column), QString::fromLatin1(c.typed));
        EXPECT_EQ(result == 1, c.taken);
        EXPECT_EQ(dw.item(row, "cbl").toInt(), c.cblAfter);
        // A value that is taken shows as an integer.
        EXPECT_EQ(dw.item(row, column), c.taken ? QVariant(QString::fromLatin1(c.typed).toLongLong()) : before);
        EXPECT_EQ(ui->boxes().size(), c.taken ? 0 : 1);
    }
    clickMenu("m_save", sheet.get());
    // Cases 1 and 4 both end at 103 and are checked after the save.
    EXPECT_EQ(value("select cbl from c_hsfyb where chs = 25 and cx# = 1").toInt(), 103);
    EXPECT_EQ(value("select cbl from c_hsfyb where chs = 25 and cx# = 4").toInt(), 103);
}

TEST_P(SupplierFeeSheetTest, ImportedFeesKeepTheirCountAndBasis) {
    fee(25, 1, 0, 105);
    fee(25, 2, 0, 3);
    g().g_dy = 2;
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("fees.txt"));
    {
        auto source = open<w_hskken>(supplier(25));
        ui->answerFile(path);
        // The source sheet exports to the file and is destroyed at the end of the scope, before
        // the table is emptied.
        clickMenu("m_xz", source.get());
        ASSERT_TRUE(boxes().isEmpty());
    }
    exec(QStringLiteral("delete from c_hsfyb"));
    auto sheet = open<w_hskken>(supplier(25));
    ui->answerFile(path);
    // The import reads the same file back; the save must store cbl 105 and 3 unchanged.
    clickMenu("m_sz", sheet.get());
    ASSERT_EQ(sheet->dw_1->rowCount(), 2);
    clickMenu("m_save", sheet.get());
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(value("select cbl from c_hsfyb where chs = 25 and cx# = 1").toInt(), 105);
    EXPECT_EQ(value("select cbl from c_hsfyb where chs = 25 and cx# = 2").toInt(), 3);
}

TEST_P(SupplierFeeSheetTest, DoubleClickOnTheSettlementCollectsAnUnsettledFeeInCash) {
    fee(25, 1, 0, 0, 80, QStringLiteral("场地费"));
    fee(25, 2, 12345, 0, 90, QStringLiteral("条码费"));
    // 24 copies of 费 take 48 bytes; with the note of 1 + 6 + 8 + 1 = 16 bytes the remark is cut to
    // 34 bytes, 17 characters, so the total is 50.
    const QString longRemark = QString(24, QChar(0x8D39));  // 48 bytes of 费
    fee(25, 3, 0, 0, 70, longRemark);
    auto sheet = open<w_hskken>(supplier(25));
    grid::DataStore& dw = *sheet->dw_1;
    const long long open = rowOf(*sheet, 1);
    const long long settled = rowOf(*sheet, 2);

    // Settled, another column, or No: nothing changes.
    sheet->dw_1_doubleclicked(0, 0, settled, QStringLiteral("cdh"));
    sheet->dw_1_doubleclicked(0, 0, open, QStringLiteral("czy"));
    ui->answer(2);
    sheet->dw_1_doubleclicked(0, 0, open, QStringLiteral("cdh"));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("确认/该行费用要收现金吗?")});
    EXPECT_EQ(ui->boxes().first().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(dw.modifiedCount(), 0);
    // After No the row is unchanged and ckt is still open.
    EXPECT_FALSE(dw.isProtected(open, dw.column("ckt")));

    ui->answer(1);
    sheet->dw_1_doubleclicked(0, 0, open, QStringLiteral("cdh"));
    // Yes copies cje, 80, into ckk, appends the note, sets cdh to 999999999 and locks ckt; the
    // table keeps 0 until the save.
    EXPECT_DOUBLE_EQ(dw.item(open, "ckk").toDouble(), 80);
    EXPECT_EQ(dw.item(open, "czy").toString(), QStringLiteral("场地费") + cashNote());
    EXPECT_EQ(dw.item(open, "cdh").toInt(), 999999999);
    EXPECT_TRUE(dw.isProtected(open, dw.column("ckt")));
    EXPECT_EQ(value("select cdh from c_hsfyb where chs = 25 and cx# = 1").toInt(), 0);

    // A long remark gives way to the note so that the row still fits its column.
    const long long full = rowOf(*sheet, 3);
    ui->answer(1);
    sheet->dw_1_doubleclicked(0, 0, full, QStringLiteral("cdh"));
    const QString remark = dw.item(full, "czy").toString();
    EXPECT_TRUE(remark.endsWith(cashNote()));
    EXPECT_EQ(text::byteLength(remark), 50);

    clickMenu("m_save", sheet.get());
    EXPECT_EQ(value("select cdh from c_hsfyb where chs = 25 and cx# = 1").toInt(), 999999999);
    EXPECT_EQ(value("select czy from c_hsfyb where chs = 25 and cx# = 3").toString(), remark);
}

// With the mouse, as a person does it: on the remark the first press opens its editor, which takes
// the rest of the double click; the settlement takes no typing.
TEST_P(SupplierFeeSheetTest, ADoubleClickMadeWithTheMouseReachesTheSheetOnce) {
    // The Heard subclass records each double click the sheet receives, under a name registered for
    // this test.
    sheet::registerSheet<gridinput::Heard<w_hskken>>(QStringLiteral("t_heard_hskken"));
    fee(25, 1, 0, 0, 80, QStringLiteral("场地费"));
    frame->resize(1600, 600);
    frame->show();
    for (const auto& [column, typing] : {std::pair{"czy", true}, std::pair{"cdh", false}}) {
        SCOPED_TRACE(column);
        ui->clear();
        if (!typing)
            ui->answer(1);
        auto sheet = frame.open<w_hskken>(QStringLiteral("t_heard_hskken"), supplier(25));
        ASSERT_TRUE(sheet);
        gridinput::show(*sheet);
        const long long row = rowOf(*sheet, 1);
        // took is the widget that received the double click: for czy the editor opened by the
        // first press, for cdh the viewport.
        const real::Took took = gridinput::doubleClick(*sheet, QString::fromLatin1(column), row);
        EXPECT_EQ(took != sheet->dw_1_view->table()->viewport(), typing);
        // Either way the sheet sees exactly one double click, with its row and column.
        EXPECT_EQ(static_cast<gridinput::Heard<w_hskken>*>(sheet.get())->doubleClicks,
                  QStringList{QStringLiteral("%1 %2").arg(row).arg(QLatin1String(column))});
        EXPECT_EQ(boxes(), typing ? QStringList() : QStringList{QStringLiteral("确认/该行费用要收现金吗?")});
        EXPECT_EQ(sheet->dw_1->item(row, "cdh").toInt(), typing ? 0 : 999999999);
    }
}

TEST_P(SupplierFeeSheetTest, SettledFeesStayWhenASelectionIsDeleted) {
    fee(25, 1, 0);
    fee(25, 2, 555);
    // Fee 2 (cdh 555) counts as settled; fees 1 (cdh 0) and 3 (cdh -1) are removed.
    fee(25, 3, -1);
    auto sheet = open<w_hskken>(supplier(25));
    grid::DataStore& dw = *sheet->dw_1;
    for (int seq : {1, 2, 3})
        dw.selectRow(rowOf(*sheet, seq), true);
    ui->answer(1);  // 删除确认

    clickMenu("m_d", sheet.get());

    ASSERT_EQ(dw.rowCount(), 1);
    EXPECT_EQ(dw.item(1, "cx_").toInt(), 2);
    EXPECT_FALSE(dw.isSelected(1));
    // The one box is the delete confirmation; the remaining fee is also taken out of the
    // selection.
    EXPECT_EQ(ui->boxes().size(), 1);
    clickMenu("m_save", sheet.get());
    EXPECT_EQ(value("select count(*) from c_hsfyb where chs = 25").toInt(), 1);
}

// A count typed into fee 1 before the fees are sorted by 序 from the column menu is fee 1's, and so
// is the packed column that the count's check rewrites, by F1 or by Enter and F1.
TEST_P(SupplierFeeSheetTest, ACountTypedBeforeAGroupSortStaysWithItsFee) {
    frame->resize(1600, 600);
    frame->show();
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter, F1" : "F1");
        exec(QStringLiteral("delete from c_hsfyb"));
        // Fee 1 starts at cbl 100, basis 1 with count 0, so typing 7 into c_5 makes 107.
        fee(25, 1, 0, 100);
        fee(25, 2, 0, 0);
        fee(25, 3, 0, 101);
        ui->clear();
        auto sheet = open<w_hskken>(supplier(25));
        gridinput::show(*sheet);
        gridinput::windowClick(*sheet, QStringLiteral("c_5"), rowOf(*sheet, 1));
        real::type(sheet.get(), QStringLiteral("7"));
        // Sorting by cx_ from the column menu while the 7 is still being typed.
        gridinput::fromColumnMenu(*sheet, QStringLiteral("cx_"), 1, "m_fxx");
        // The sort puts fee 1 on row 3, and its cbl there already reads 107.
        ASSERT_EQ(rowOf(*sheet, 1), 3);
        EXPECT_EQ(sheet->dw_1->item(3, "cbl").toInt(), 107);
        if (enter)
            real::key(sheet.get(), Qt::Key_Return);
        // After F1, whether or not Enter came first, the table holds 107 only for fee 1; fees 2
        // and 3 keep 0 and 101.
        real::key(sheet.get(), Qt::Key_F1);
        for (const auto& [seq, cbl] : {std::pair{1, 107}, std::pair{2, 0}, std::pair{3, 101}})
            EXPECT_EQ(value(QStringLiteral("select cbl from c_hsfyb where chs = 25 and cx# = %1").arg(seq)).toInt(), cbl)
                << "fee " << seq;
        EXPECT_TRUE(boxes().isEmpty());
    }
}

}  // namespace

BACKOFFICE_BOTH_BACKENDS(SupplierFeeSheetTest);
