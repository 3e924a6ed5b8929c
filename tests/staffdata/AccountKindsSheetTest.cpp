// The account kinds and in/out methods sheet on list kind 1 of jm0tab.
#include "CodeListFixture.h"

#include "staffdata/w_10_fs.h"
#include "staffdata/ws_xz.h"

#include <QAbstractItemView>
#include <QScrollBar>

namespace {

// The one notice the test expects when account kinds are renamed.
const QString kKindNotice = QStringLiteral(
    "敬告/你可以改成其他名字, 但其意义不变. 1至4是帐类:1购销,2代销,3倒扣,4订金. 5至75是帐期.");

class AccountKindsSheetTest : public CodeListFixture {
protected:
    // Opens list kind 1 with lsh 0 and jt 75. The fixture's codes show that the view holds codes
    // above lsh up to lsh+jt: 1, 2, 3, 7, 12, 75 are shown, while 0 and 76 are left out.
    testframe::SheetHandle<w_10_fs> openKinds() { return openCodes<w_10_fs>(0, 75); }
};

TEST_P(AccountKindsSheetTest, TheDropDownSwitchesViewsAndSavesTheViewLeft) {
    auto sheet = openKinds();
    EXPECT_EQ(sheet->ddlb_1->currentText(), QString());
    EXPECT_EQ(codes(*sheet->dw_1), (QList<int>{1, 2, 3, 7, 12, 75}));
    // An unsaved change, left in the view before switching.
    sheet->dw_1->setItem(rowOf(*sheet->dw_1, 12), QStringLiteral("m_"), QStringLiteral("月结"));

    // Switching to 出入方式 moves to lsh 150, jt 50 (codes 151 to 200) and stores the change left in
    // the old view.
    pick(*sheet->ddlb_1, QStringLiteral("出入方式"));
    EXPECT_EQ(sheet->i_w0.lsh, 150);
    EXPECT_EQ(sheet->i_w0.jt, 50);
    EXPECT_EQ(codes(*sheet->dw_1), (QList<int>{151, 152, 160, 164, 170, 200}));
    EXPECT_EQ(value(QStringLiteral("select m_ from jm0tab where l_ = 1 and d_ = 12")).toString(), QStringLiteral("月结"));

    pick(*sheet->ddlb_1, QStringLiteral("帐类帐期"));
    EXPECT_EQ(codes(*sheet->dw_1), (QList<int>{1, 2, 3, 7, 12, 75}));
}

// The drop-down box is one line high; opened, its list shows every entry (also the three lists
// of the nature codes sheet).
TEST_P(AccountKindsSheetTest, TheDropDownOpensWithEveryEntryInView) {
    testframe::SheetHandle<w_10_fs> sheets[] = {openKinds(), openCodes<ws_xz>(0, 0)};
    for (const auto& sheet : sheets) {
        sheet->show();
        QComboBox& list = *sheet->ddlb_1;
        SCOPED_TRACE(list.itemText(0).toStdString());
        // Closed, the box is one line high.
        EXPECT_EQ(list.height(), list.sizeHint().height());
        list.showPopup();
        QAbstractItemView* view = list.view();
        ASSERT_TRUE(view->isVisible());
        // With the popup open, there is no scroll range, the rows fit the viewport's height, and
        // every entry is narrower than the viewport.
        EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
        EXPECT_GE(view->viewport()->height(), list.count() * view->sizeHintForRow(0));
        for (int i = 0; i < list.count(); ++i)
            EXPECT_GT(view->viewport()->width(), view->fontMetrics().horizontalAdvance(list.itemText(i)));
        list.hidePopup();
    }
}

TEST_P(AccountKindsSheetTest, ARefusedSaveKeepsTheViewAndItsChanges) {
    auto sheet = openKinds();
    pick(*sheet->ddlb_1, QStringLiteral("帐类帐期"));
    sheet->dw_1->setItem(rowOf(*sheet->dw_1, 12), QStringLiteral("m_"), QStringLiteral("月结"));
    // From here commits to jm0tab fail, and the returned reason is expected inside the box.
    const QString why = failCommit(QStringLiteral("jm0tab"));

    // The refused save keeps the old view: the drop-down text, lsh 0, the codes and the unsaved
    // change all stay.
    pick(*sheet->ddlb_1, QStringLiteral("出入方式"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().contains(why)) << boxes().first().toStdString();
    EXPECT_EQ(sheet->ddlb_1->currentText(), QStringLiteral("帐类帐期"));
    EXPECT_EQ(sheet->i_w0.lsh, 0);
    EXPECT_EQ(codes(*sheet->dw_1), (QList<int>{1, 2, 3, 7, 12, 75}));
    EXPECT_TRUE(sheet->hasChanges());

    // Once commits are allowed, the same pick saves 月结 and switches.
    allowCommit(QStringLiteral("jm0tab"));
    pick(*sheet->ddlb_1, QStringLiteral("出入方式"));
    EXPECT_EQ(codes(*sheet->dw_1), (QList<int>{151, 152, 160, 164, 170, 200}));
    EXPECT_EQ(value(QStringLiteral("select m_ from jm0tab where l_ = 1 and d_ = 12")).toString(), QStringLiteral("月结"));
}

TEST_P(AccountKindsSheetTest, BuiltInCodesStayWhenDeletedWithOthers) {
    auto sheet = openKinds();
    // Of 3 and 12, only 12 is deleted; 3 stays and the selection is cleared. Likewise 152 stays
    // and 170 goes, so stored(1) lacks just 12 and 170, with one confirmation per delete.
    deleteCodes(*sheet, {3, 12});
    EXPECT_EQ(codes(*sheet->dw_1), (QList<int>{1, 2, 3, 7, 75}));
    EXPECT_EQ(sheet->dw_1->selectedCount(), 0);

    pick(*sheet->ddlb_1, QStringLiteral("出入方式"));
    deleteCodes(*sheet, {152, 170});
    EXPECT_EQ(codes(*sheet->dw_1), (QList<int>{151, 152, 160, 164, 200}));
    EXPECT_EQ(stored(1), (QList<int>{0, 1, 2, 3, 7, 75, 76, 150, 151, 152, 160, 164, 200, 201}));
    EXPECT_EQ(boxes(), (QStringList{"删除确认/你真要删除吗？", "删除确认/你真要删除吗？"}));
}

TEST_P(AccountKindsSheetTest, TheDeleteHookVetoesByTheCodeAsASmallInteger) {
    auto sheet = openKinds();
    const long long row = rowOf(*sheet->dw_1, 7);
    struct Case {
        long long d;
        bool kept;
    };
    // Worked: codes 0 to 4, 151 to 159 and 164 to 165 are vetoed. 65536 + 3 is vetoed like 3, so
    // only the code's small-integer value counts; 5, 150, 160, 166 and -1 may go.
    const Case cases[] = {{0, true},    {4, true},    {5, false},   {150, false}, {151, true},    {159, true},
                          {160, false}, {164, true},  {165, true},  {166, false}, {65536 + 3, true}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        sheet->dw_1->setItem(row, QStringLiteral("d_"), c.d);
        // The hook reports a veto by setting i_row to 0, so it is set to the row before each call.
        sheet->i_row = row;
        sheet->ue_delete_0();
        EXPECT_EQ(sheet->i_row, c.kept ? 0 : row);
    }
}

TEST_P(AccountKindsSheetTest, RenamingAnAccountKindGivesANoticeAndKeepsTheName) {
    auto sheet = openKinds();
    grid::DataStore& dw = *sheet->dw_1;
    const int name = dw.column(QStringLiteral("m_"));
    // One answer is queued, and across both renames the test expects a single notice box.
    ui->answer(1);
    EXPECT_EQ(dw.acceptText(rowOf(dw, 2), name, QStringLiteral("代销商品")), 1);
    EXPECT_EQ(dw.acceptText(rowOf(dw, 7), name, QStringLiteral("七天")), 1);
    EXPECT_EQ(boxes(), QStringList{kKindNotice});
    EXPECT_EQ(dw.item(rowOf(dw, 2), name).toString(), QStringLiteral("代销商品"));
    EXPECT_EQ(dw.item(rowOf(dw, 7), name).toString(), QStringLiteral("七天"));
}

TEST_P(AccountKindsSheetTest, NamesOfBuiltInMethodsCannotBeEdited) {
    // In the methods view, names of 151, 152 and 164 are protected, while 160, 170 and 200 stay
    // editable.
    auto sheet = openCodes<w_10_fs>(150, 50);
    grid::DataStore& dw = *sheet->dw_1;
    const int name = dw.column(QStringLiteral("m_"));
    for (int d : {151, 152, 164})
        EXPECT_TRUE(dw.isProtected(rowOf(dw, d), name)) << d;
    for (int d : {160, 170, 200})
        EXPECT_FALSE(dw.isProtected(rowOf(dw, d), name)) << d;
}

TEST_P(AccountKindsSheetTest, InsertNumbersTheNewRowWithTheFirstFreeCodeOfTheView) {
    struct Case {
        const char* name;
        long lsh;
        int jt;
        QVariant d;  // code of the new row
    };
    // Worked numbering: in view 0/75, codes 1 to 3 are taken, so the new row gets 4. In 150/50,
    // 151 and 152 are taken, so it gets 153. View 150/2 covers only 151 and 152, both taken, so d_
    // stays null.
    const Case cases[] = {
        {"kinds and periods", 0, 75, 4},
        {"methods", 150, 50, 153},
        {"a full view gets no code", 150, 2, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = openCodes<w_10_fs>(c.lsh, c.jt);
        const long long rows = sheet->dw_1->rowCount();
        clickMenu("m_insert");
        ASSERT_TRUE(sheet->i_xb);
        ASSERT_EQ(sheet->dw_1->rowCount(), rows + 1);
        const long long row = sheet->dw_1->currentRow();
        EXPECT_EQ(row, rows + 1);
        EXPECT_EQ(sheet->dw_1->item(row, QStringLiteral("d_")), c.d);
        EXPECT_EQ(sheet->dw_1->item(row, QStringLiteral("l_")).toInt(), 1);
    }

    // Saved with a name, the new method is a row of list kind 1.
    auto sheet = openCodes<w_10_fs>(150, 50);
    clickMenu("m_insert");
    sheet->dw_1->setItem(sheet->dw_1->currentRow(), QStringLiteral("m_"), QStringLiteral("调拨"));
    clickMenu("m_save");
    EXPECT_EQ(value(QStringLiteral("select m_ from jm0tab where l_ = 1 and d_ = 153")).toString(), QStringLiteral("调拨"));

    // Without a station number the insert command adds no row and numbers none.
    g().g_jh = 0;
    const long long rows = sheet->dw_1->rowCount();
    const QVariant current = sheet->dw_1->item(sheet->dw_1->currentRow(), QStringLiteral("d_"));
    clickMenu("m_insert");
    EXPECT_EQ(sheet->dw_1->rowCount(), rows);
    EXPECT_EQ(sheet->dw_1->item(sheet->dw_1->currentRow(), QStringLiteral("d_")), current);
}

TEST_P(AccountKindsSheetTest, ActivateNamesTheSheetWithoutQueryFields) {
    g().g_jfm = QStringLiteral("示范超市");
    auto sheet = openKinds();
    sheet->i_j.s = QStringLiteral(":x");
    sheet->activate();
    // The title is g_jfm, then 方式信息表, then i_j.s; activation also empties i_j.m and copies orii
    // into g_ori.
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("示范超市方式信息表:x"));
    EXPECT_TRUE(sheet->i_j.m.isEmpty());
    EXPECT_EQ(g().g_ori, sheet->orii);
    EXPECT_FALSE(sheet->orii.isEmpty());
}

BACKOFFICE_BOTH_BACKENDS(AccountKindsSheetTest);

}  // namespace
