// A value the grid refuses, typed into real sheets: the grid says which column and why, on
// leaving the cell and again on saving; Esc is the exit item's all the same, and the typed text
// waits for the closing step.
#include "OrgFixture.h"

#include "sheet/GridInput.h"
#include "staffdata/w_11_hl.h"
#include "staffdata/w_7_gw.h"
#include "support/ExitItem.h"

#include <QTest>
#include <functional>

namespace {


class RefusedValueTest : public OrgFixture {
protected:
    void SetUp() override {
        OrgFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("insert into jhltab (bz, bn, hl, ss, bjf) values (3, '港币', 0.9, 0, 0)"));
        exec(QStringLiteral("insert into jqxtab (q#, qm, st) values (6, '店长', 0)"));
        g().m_menu = &menu;
    }
    void TearDown() override { g().m_menu = nullptr; }
    ExitItem menu;
};

TEST_P(RefusedValueTest, TheGridSaysWhichColumnAndWhyOnLeavingAndOnSaving) {
    const QString forty(40, QLatin1Char('a'));
    const struct {
        const char* name;
        std::function<testframe::SheetHandle<w_1_hs>()> open;
        const char* column;
        QString typed;
        const char* stored;  // the cell's value in the database, before and after
        QString message;
    } cases[] = {
        {"letters in a rate", [this]() -> testframe::SheetHandle<w_1_hs> { return open<w_11_hl>(10); },
         "hl", QStringLiteral("abc"), "select hl from jhltab where bz = 3",
         QStringLiteral("输入错误/“汇率”列不能放入“abc”：不是数字。")},
        {"a post name too long", [this]() -> testframe::SheetHandle<w_1_hs> { return open<w_7_gw>(6); },
         "qm", forty, "select qm from jqxtab where q# = 6",
         QStringLiteral("输入错误/“岗位”列不能放入“") + forty + QStringLiteral("”：超过 10 个字节。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui->clear();
        menu.clicks = 0;
        const QVariant before = value(QString::fromLatin1(c.stored));
        auto sheet = c.open();
        grid::DataStore& dw = *sheet->dw_1;
        ASSERT_EQ(dw.rowCount(), 1);
        gridinput::show(*sheet);
        ASSERT_TRUE(dw.setColumn(QString::fromLatin1(c.column)));
        QCoreApplication::processEvents();
        ASSERT_TRUE(sheet->dw_1_view->editor());
        QTest::keyClick(sheet->dw_1_view->editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(sheet->dw_1_view->editor(), c.typed);

        // Tab: the value stays in its cell, with the cursor, and the grid says why.
        ui->answer(1);
        QTest::keyClick(sheet->dw_1_view->editor(), Qt::Key_Tab);
        EXPECT_EQ(dw.columnName(dw.currentColumn()), QString::fromLatin1(c.column));
        EXPECT_EQ(boxes(), QStringList{c.message});

        // F1 with the value pending says so again and writes nothing.
        ui->answer(1);
        clickMenu("m_save");
        EXPECT_EQ(boxes(), QStringList({c.message, c.message}));
        EXPECT_EQ(value(QString::fromLatin1(c.stored)), before);
        EXPECT_TRUE(dw.textPending());

        // Esc clicks the menu's exit item at once; the typed text stays for its closing step.
        ASSERT_TRUE(sheet->dw_1_view->editor());
        QTest::keyClick(sheet->dw_1_view->editor(), Qt::Key_Escape);
        EXPECT_EQ(menu.clicks, 1);
        EXPECT_TRUE(dw.textPending());
        EXPECT_EQ(sheet->dw_1_view->editText(), c.typed);
        EXPECT_EQ(ui->boxes().size(), 2);
    }
}

BACKOFFICE_BOTH_BACKENDS(RefusedValueTest);

}  // namespace

