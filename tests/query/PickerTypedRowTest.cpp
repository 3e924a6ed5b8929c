// A code typed into the picker is its row's: a right click that deletes a row above it leaves it
// in sight in that row, and the query holds exactly the codes the picker shows.
#include "QueryFixture.h"
#include "support/Pointer.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class PickerTypedRowTest : public ::testing::Test {
protected:
    testui::Scripted ui;
};

TEST_F(PickerTypedRowTest, ARightClickAboveTheTypedCodeKeepsItInItsRow) {
    querytest::Window win(querytest::record({{"部门", "gz/100", 5}}));
    w_tj& w = *win.w;
    QWindow* window = w.windowHandle();
    ASSERT_TRUE(window);
    querytest::clickRow(w.dw_1_view, 1);
    for (char code : {'1', '2', '3'}) {
        if (code != '1')
            querytest::clickBelowRows(w.dw_2_view);
        QTest::keyClick(window, code);
    }
    ASSERT_EQ(w.dw_2->rowCount(), 3);
    ASSERT_EQ(w.dw_2->text(), QStringLiteral("3"));

    pointer::windowClick(w.dw_2_view, pointer::at(*w.dw_2_view, QStringLiteral("bmn"), 1), Qt::RightButton);
    ASSERT_EQ(w.dw_2->rowCount(), 2);
    EXPECT_EQ(w.dw_2->itemText(1, 1), QStringLiteral("2"));
    EXPECT_EQ(w.dw_2->itemText(2, 1), QStringLiteral("3"));
    EXPECT_FALSE(w.dw_2->textPending());
    // The editor in the row that holds the typed code shows it.
    auto* editor = qobject_cast<QLineEdit*>(w.dw_2_view->editor());
    if (editor) {
        EXPECT_EQ(w.dw_2->currentRow(), 2);
        EXPECT_EQ(editor->text(), QStringLiteral("3"));
    }
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::MessageBox), 0);

    pointer::windowClick(w.cb_1, w.cb_1->mapToGlobal(w.cb_1->rect().center()));
    ASSERT_TRUE(win.closed());
    EXPECT_EQ(win.answer().r, QStringLiteral(" and gz/100 in (2,3)"));
    EXPECT_EQ(win.answer().s, QStringLiteral("部门=2,3,"));
}

}  // namespace
