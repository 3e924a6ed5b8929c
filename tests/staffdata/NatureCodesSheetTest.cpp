// The nature codes sheet on list kind 0 of jm0tab.
#include "CodeListFixture.h"

#include "staffdata/ws_xz.h"

#include <QLabel>

namespace {

// Adds only an opener over CodeListFixture, so every test reaches ws_xz the same way and can name
// the list it starts on.
class NatureCodesSheetTest : public CodeListFixture {
protected:
    // Defaults to list 0, whose seeded codes are 1, 6, 7 and 49; openNatures(1) or openNatures(2)
    // starts the sheet on another list without touching the drop-down.
    testframe::SheetHandle<ws_xz> openNatures(long list = 0) { return openCodes<ws_xz>(list, 0); }
};

// Each list owns a block of fifty codes: list 1 shows only codes in 51 to 99, such as 51 and 99,
// and list 2 only codes in 101 to 149, such as 101 and 149. Picking a drop-down item must set
// i_w0.lsh and reload dw_1 with that block alone.
TEST_P(NatureCodesSheetTest, TheDropDownChoosesABlockOfFifty) {
    auto sheet = openNatures();
    EXPECT_EQ(sheet->ddlb_1->currentText(), QStringLiteral("部门性质"));
    EXPECT_EQ(sheet->st_1->text(), QStringLiteral("性质类别："));
    EXPECT_EQ(codes(*sheet->dw_1), (QList<int>{1, 6, 7, 49}));
    // This edit is left unsaved, so only the switch made by the first pick can store it, which the
    // query after the loop checks.
    sheet->dw_1->setItem(rowOf(*sheet->dw_1, 7), QStringLiteral("m_"), QStringLiteral("联营"));

    struct Case {
        const char* item;
        long lsh;
        QList<int> codes;
    };
    // List 0 comes last so the sheet ends where it began, and its expected codes show that the
    // renamed code 7 was neither added twice nor lost.
    const Case cases[] = {
        {"扣款类别", 1, {51, 54, 55, 60, 99}},
        {"发票类型", 2, {101, 149}},
        {"部门性质", 0, {1, 6, 7, 49}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        pick(*sheet->ddlb_1, QString::fromUtf8(c.item));
        EXPECT_EQ(sheet->i_w0.lsh, c.lsh);
        EXPECT_EQ(codes(*sheet->dw_1), c.codes);
    }
    // The list left was saved on the switch.
    EXPECT_EQ(value(QStringLiteral("select m_ from jm0tab where l_ = 0 and d_ = 7")).toString(), QStringLiteral("联营"));
}

// The list passed at opening must be loaded at once, before any pick in the drop-down.
TEST_P(NatureCodesSheetTest, TheOpenersListIsTheFirstOneShown) {
    auto sheet = openNatures(1);
    EXPECT_EQ(sheet->i_w0.lsh, 1);
    EXPECT_EQ(codes(*sheet->dw_1), (QList<int>{51, 54, 55, 60, 99}));
}

// Built-in codes survive a delete that selects them together with ordinary ones: 6 stays while 7
// goes, and in list 1 54 stays while 55 goes. The selection must be cleared afterwards.
TEST_P(NatureCodesSheetTest, BuiltInCodesStayWhenDeletedWithOthers) {
    auto sheet = openNatures();
    deleteCodes(*sheet, {6, 7});
    EXPECT_EQ(codes(*sheet->dw_1), (QList<int>{1, 6, 49}));
    EXPECT_EQ(sheet->dw_1->selectedCount(), 0);

    pick(*sheet->ddlb_1, QStringLiteral("扣款类别"));
    deleteCodes(*sheet, {54, 55});
    // Codes 0, 50, 100 and 150 were never shown in any list yet are still stored; of everything
    // deleted, only 7 and 55 are gone.
    EXPECT_EQ(stored(0), (QList<int>{0, 1, 6, 49, 50, 51, 54, 60, 99, 100, 101, 149, 150}));

    // The hook reads the code as a 16-bit integer.
    const long long row = rowOf(*sheet->dw_1, 60);
    struct Case {
        long long d;
        bool kept;
    };
    // Each case rewrites the code of one row and calls the hook directly; a kept row ends with
    // i_row 0 and a deletable one leaves i_row unchanged. 65536 + 52 is kept because its low 16
    // bits read as 52.
    const Case cases[] = {{0, false}, {1, true}, {6, true}, {7, false}, {50, false}, {51, true},
                          {54, true}, {55, false}, {65536 + 52, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        sheet->dw_1->setItem(row, QStringLiteral("d_"), c.d);
        // Reset before every call so that a 0 left by the previous case cannot pass for this one.
        sheet->i_row = row;
        sheet->ue_delete_0();
        EXPECT_EQ(sheet->i_row, c.kept ? 0 : row);
    }
}

// Renaming an ordinary code goes through without any message box, while the names of the built-in
// codes 51, 54, 1 and 6 are protected and 55, 99 and 7 stay open.
TEST_P(NatureCodesSheetTest, NamesAreTakenSilentlyAndBuiltInNamesAreProtected) {
    auto sheet = openNatures(1);
    grid::DataStore& dw = *sheet->dw_1;
    const int name = dw.column(QStringLiteral("m_"));
    EXPECT_EQ(dw.acceptText(rowOf(dw, 60), name, QStringLiteral("罚款")), 1);
    EXPECT_EQ(dw.item(rowOf(dw, 60), name).toString(), QStringLiteral("罚款"));
    EXPECT_TRUE(boxes().isEmpty());
    for (int d : {51, 54})
        EXPECT_TRUE(dw.isProtected(rowOf(dw, d), name)) << d;
    for (int d : {55, 99})
        EXPECT_FALSE(dw.isProtected(rowOf(dw, d), name)) << d;

    // A second sheet on list 0 reuses the column index found in the first grid, so both grids must
    // share the same layout.
    auto first = openNatures(0);
    EXPECT_TRUE(first->dw_1->isProtected(rowOf(*first->dw_1, 1), name));
    EXPECT_TRUE(first->dw_1->isProtected(rowOf(*first->dw_1, 6), name));
    EXPECT_FALSE(first->dw_1->isProtected(rowOf(*first->dw_1, 7), name));
}

TEST_P(NatureCodesSheetTest, InsertNumbersTheNewRowInTheListsBlock) {
    struct Case {
        const char* name;
        long list;
        int stationNumber;
        QVariant d;
    };
    // Each expected code is the lowest free one in that list's block: 1 is taken in list 0, so 2;
    // 101 in list 2, so 102; 51 in list 1, so 52.
    const Case cases[] = {
        {"department natures", 0, 1, 2},
        {"invoice types", 2, 1, 102},
        // The base save does nothing there, but this insertion does not ask.
        {"a station without a number", 1, 0, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g().g_jh = c.stationNumber;
        auto sheet = openNatures(c.list);
        const long long rows = sheet->dw_1->rowCount();
        clickMenu("m_insert");
        ASSERT_TRUE(sheet->i_xb);
        ASSERT_EQ(sheet->dw_1->rowCount(), rows + 1);
        const long long row = sheet->dw_1->currentRow();
        EXPECT_EQ(sheet->dw_1->item(row, QStringLiteral("d_")), c.d);
        // Whatever list is shown, the new row carries l_ 0, so lists are told apart by the range
        // of d_ alone.
        EXPECT_EQ(sheet->dw_1->item(row, QStringLiteral("l_")).toInt(), 0);
    }

    // A full block leaves the new row without a code, so the save refuses it as unfinished.
    g().g_jh = 1;
    // With 101 and 149 already present, adding 102 to 148 leaves no free code anywhere in list 2's
    // block.
    for (int d = 102; d <= 148; ++d)
        code(0, d);
    auto sheet = openNatures(2);
    clickMenu("m_insert");
    ASSERT_TRUE(sheet->i_xb);
    EXPECT_TRUE(sheet->dw_1->item(sheet->dw_1->currentRow(), QStringLiteral("d_")).isNull());

    // Without the edit right nothing is added and nothing numbered.
    auto readOnly = openNatures(2);
    // Clearing q1 takes away the edit right, and the queued answer covers any box the refused
    // insert shows.
    readOnly->i_w0.q1 = false;
    ui->answer(1);
    clickMenu("m_insert");
    EXPECT_FALSE(readOnly->i_xb);
    // 49 rows are codes 101 through 149, the full block, unchanged by the refused insert.
    EXPECT_EQ(readOnly->dw_1->rowCount(), 49);
}

// Activation titles the sheet with g_jfm ahead of its caption, offers no query fields and
// publishes its orii as g_ori.
TEST_P(NatureCodesSheetTest, ActivateNamesTheSheetWithoutQueryFields) {
    g().g_jfm = QStringLiteral("示范超市");
    auto sheet = openNatures();
    sheet->activate();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("示范超市性质信息表"));
    EXPECT_TRUE(sheet->i_j.m.isEmpty());
    EXPECT_EQ(g().g_ori, sheet->orii);
}

// Instantiates these TEST_P cases for each parameter the fixture opens its database with.
BACKOFFICE_BOTH_BACKENDS(NatureCodesSheetTest);

}  // namespace
