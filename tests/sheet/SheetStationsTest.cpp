#include "sheet/GridInput.h"
#include "sheet/SheetFixture.h"


namespace {

// A sheet of this station and another station saving the same staff rows.
class SheetStationsTest : public SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(other.connect(fresh.target(), false)) << other.sqlerrtext.toStdString();
        staff(1, QStringLiteral("张三"), 1);
        sheet = openSheet();
        ASSERT_TRUE(sheet);
        gridinput::show(*sheet);
    }
    void elsewhere(const QString& sql) {
        ASSERT_EQ(other.execute(sql), 0) << other.sqlerrtext.toStdString();
        ASSERT_EQ(other.commit(), 0);
    }
    // The user types into a cell of row 1, over what it shows.
    void typeInto(const char* column, const QString& text) {
        gridinput::windowClick(*sheet, QString::fromLatin1(column), 1);
        ASSERT_TRUE(sheet->dw_1_view->editor());
        real::key(sheet.get(), Qt::Key_A, Qt::ControlModifier);
        real::type(sheet.get(), text);
    }
    QString row1() {
        return value(QStringLiteral("select xm from jygtab where yx# = 1")).toString() + QLatin1Char('/') +
               value(QStringLiteral("select gw# from jygtab where yx# = 1")).toString();
    }

    db::Transaction other{QStringLiteral("other station")};
    testframe::SheetHandle<w_test_hs> sheet;
};

TEST_P(SheetStationsTest, AValueAnotherStationSavedMeanwhileIsNeverOverwritten) {
    // Another column of the row: both are kept.
    elsewhere(QStringLiteral("update jygtab set xm = '李四' where yx# = 1"));
    typeInto("gw_", QStringLiteral("7"));
    clickMenu("m_save", sheet.get());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(row1(), QStringLiteral("李四/7"));

    // The same cell: refused, the database keeps the other station's value and the sheet what
    // was typed, until a new retrieval shows what is stored.
    elsewhere(QStringLiteral("update jygtab set gw# = 9 where yx# = 1"));
    typeInto("gw_", QStringLiteral("8"));
    sheet->i_xb = true;
    clickMenu("m_save", sheet.get());
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_EQ(ui->boxes()[0].title, QStringLiteral("操作错误-3"));
    EXPECT_TRUE(ui->boxes()[0].text.startsWith(QStringLiteral("存盘错误，按重取按钮。"))) << ui->boxes()[0].text.toStdString();
    EXPECT_FALSE(sheet->i_xb);
    EXPECT_EQ(row1(), QStringLiteral("李四/9"));
    EXPECT_EQ(sheet->dw_1->item(1, QStringLiteral("gw_")).toInt(), 8);
    EXPECT_EQ(sheet->dw_1->modifiedCount(), 1);
    clickMenu("m_retrieve", sheet.get());
    EXPECT_EQ(sheet->dw_1->item(1, QStringLiteral("gw_")).toInt(), 9);
    EXPECT_EQ(sheet->dw_1->item(1, QStringLiteral("xm")).toString(), QStringLiteral("李四"));
    EXPECT_EQ(ui->boxes().size(), 1);
}

TEST_P(SheetStationsTest, ARowAnotherStationChangedIsNotDeletedUnseen) {
    elsewhere(QStringLiteral("update jygtab set xm = '李四' where yx# = 1"));
    gridinput::windowClick(*sheet, QStringLiteral("xm"), 1);
    ASSERT_TRUE(sheet->dw_1->isSelected(1));
    ui->answer(1);  // 你真要删除吗？
    clickMenu("m_d", sheet.get());
    ASSERT_EQ(sheet->dw_1->rowCount(), 0);
    clickMenu("m_save", sheet.get());
    ASSERT_EQ(ui->boxes().size(), 2);
    EXPECT_EQ(ui->boxes()[1].title, QStringLiteral("操作错误-3"));
    EXPECT_EQ(staffRows(), QStringList{QStringLiteral("1:李四")});
    clickMenu("m_retrieve", sheet.get());
    ASSERT_EQ(sheet->dw_1->rowCount(), 1);
    // On the editor the first click left open in the row: a click there is a click on the row.
    ASSERT_NE(sheet->dw_1_view->editor(), nullptr);
    gridinput::windowClick(*sheet, QStringLiteral("xm"), 1);
    ASSERT_TRUE(sheet->dw_1->isSelected(1));
    ui->answer(1);
    clickMenu("m_d", sheet.get());
    clickMenu("m_save", sheet.get());
    EXPECT_EQ(ui->boxes().size(), 3);
    EXPECT_TRUE(staffRows().isEmpty());
}

BACKOFFICE_BOTH_BACKENDS(SheetStationsTest);

}  // namespace
