// The gestures of a sheet's grid made as a person makes them, on a cell with its editor open and
// on one without: the right click's column menu, the header's sort and Esc.
#include "platform/gridview/GridView.h"
#include "sheet/GridInput.h"
#include "sheet/SheetFixture.h"
#include "sheet/m_pome.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>

namespace {

using Kind = ui::ScriptedService::Kind;

// The staff grid of the fixture with a tick box first in tab order, where the sheet opens with the
// focus in its grid and no editor.
const char* const kGrid = R"json({
  "select": "SELECT yx#,xm,gw#,ysn,xsl FROM jygtab where yx#>0 order by yx#",
  "table": "jygtab",
  "columns": [
    {"name": "yx_", "db": "yx#", "type": "long", "key": true, "update": true, "header": "员工号",
     "x": 9, "width": 229, "tab": 10},
    {"name": "xm", "type": "char(8)", "update": true, "header": "姓名", "x": 247, "width": 325, "tab": 20},
    {"name": "gw_", "db": "gw#", "type": "long", "update": true, "header": "岗位", "x": 580, "width": 200, "tab": 30},
    {"name": "ysn", "type": "long", "header": "分店", "x": 790, "width": 100},
    {"name": "xsl", "type": "long", "header": "账套", "x": 900, "width": 100, "tab": 5,
     "edit": {"style": "checkbox", "on": 1, "off": 0}}
  ]
})json";

class SheetGestureTest : public SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        staff(1, QStringLiteral("张三"), 1);
        staff(2, QStringLiteral("李四"), 2);
        writeGrid("t_gesture", kGrid);
        frame->resize(1000, 600);
        frame->show();
        m_pome::setChooser([this](QMenu&, const QPoint&) -> QAction* {
            ++menus;
            return nullptr;
        });
    }
    void TearDown() override {
        m_pome::setChooser({});
        SheetFixture::TearDown();
    }
    int menus = 0;  // column menus popped up
    testframe::SheetHandle<w_test_hs> openShown() {
        s_w0 parm = editable();
        parm.dw = QStringLiteral("t_gesture");
        auto sheet = openSheet(parm);
        if (sheet)
            gridinput::show(*sheet);
        return sheet;
    }
    // Types into the editor of the current cell as an input method does.
    static void type(w_test_hs& sheet, const QString& text) {
        auto* line = qobject_cast<QLineEdit*>(sheet.dw_1_view->editor());
        ASSERT_TRUE(line);
        line->selectAll();
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(line, &e);
    }
    QStringList names(const w_test_hs& sheet) const {
        QStringList out;
        for (long long r = 1; r <= sheet.dw_1->rowCount(); ++r)
            out << sheet.dw_1->itemText(r, 2);
        return out;
    }
};

TEST_P(SheetGestureTest, ARightClickPopsTheColumnMenuUpOverAnEditorToo) {
    const struct {
        const char* what;
        const char* column;
        bool typed;
        bool editor;
    } cases[] = {
        {"a name just typed", "xm", true, true},
        {"a name being edited", "xm", false, true},
        {"a store, which takes no typing", "ysn", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui->clear();
        auto sheet = openShown();
        ASSERT_TRUE(sheet);
        gridinput::windowClick(*sheet, QStringLiteral("xm"), 1);
        if (c.typed)
            type(*sheet, QStringLiteral("甲"));
        sheet->i_atpp.clear();
        menus = 0;
        const real::Took took = gridinput::rightClick(*sheet, QString::fromLatin1(c.column), 1);
        EXPECT_EQ(took != sheet->dw_1_view->table()->viewport(), c.editor);
        EXPECT_EQ(sheet->i_atpp, QString::fromLatin1(c.column));
        EXPECT_EQ(sheet->i_n, sheet->i_cl0.coln.indexOf(QString::fromLatin1(c.column)) + 1);
        EXPECT_EQ(ui->count(Kind::MessageBox), 0);
        EXPECT_EQ(menus, 1);
        // The typed text waits in its cell.
        EXPECT_EQ(sheet->dw_1_view->editText(), c.typed ? QStringLiteral("甲") : QStringLiteral("张三"));
    }
}

TEST_P(SheetGestureTest, OnlyAClickOnAHeaderSortsNotADragThatMovedOrResizedAColumn) {
    g().g_gnbzw = QStringLiteral("1");
    auto sheet = openShown();
    ASSERT_TRUE(sheet);
    sheet->i_ad = QStringLiteral("gw_ D");  // a group sort from the column menu
    sheet->dw_1->setSort(sheet->i_ad);
    sheet->dw_1->sort();
    ASSERT_EQ(names(*sheet), (QStringList{"李四", "张三"}));
    grid::GridView& view = *sheet->dw_1_view;
    QWidget* header = view.table()->horizontalHeader()->viewport();
    const auto drag = [header](QPoint from, QPoint to) {
        QTest::mousePress(header, Qt::LeftButton, {}, header->mapFromGlobal(from));
        QTest::mouseMove(header, header->mapFromGlobal((from + to) / 2));
        QTest::mouseMove(header, header->mapFromGlobal(to));
        QTest::mouseRelease(header, Qt::LeftButton, {}, header->mapFromGlobal(to));
    };
    // 姓名 dragged to the left of 员工号, then 员工号 made wider by its right edge.
    const QRect number = view.objectRect(QStringLiteral("yx__t"), 0);
    drag(view.mapToGlobal(real::cell(&view, 0, QStringLiteral("xm_t"))), view.mapToGlobal(number.center() - QPoint(number.width() / 3, 0)));
    EXPECT_LT(sheet->dw_1->describe(QStringLiteral("xm.x")).toInt(), sheet->dw_1->describe(QStringLiteral("yx_.x")).toInt());
    const QRect moved = view.objectRect(QStringLiteral("yx__t"), 0);
    const QPoint edge = view.mapToGlobal(QPoint(moved.right(), moved.center().y()));
    drag(edge, edge + QPoint(30, 0));
    EXPECT_GT(view.objectRect(QStringLiteral("yx__t"), 0).width(), moved.width());
    EXPECT_EQ(sheet->i_ad, QStringLiteral("gw_ D"));
    EXPECT_EQ(names(*sheet), (QStringList{"李四", "张三"}));

    // A click sorts by its column.
    gridinput::windowClick(*sheet, QStringLiteral("yx__t"), 0);
    EXPECT_EQ(sheet->i_ad, QStringLiteral("yx_ A"));
    EXPECT_EQ(names(*sheet), (QStringList{"张三", "李四"}));
}

// Esc raises the exit item wherever the focus is; the typed text is a change like any other, taken
// by the closing step and offered for saving.
TEST_P(SheetGestureTest, EscClosesTheSheetAndOffersTheTypedTextForSaving) {
    const struct {
        const char* what;
        const char* typed;  // nullptr: the focus in the grid without an editor
        int answer;         // 0: no question
        bool closes;
        QStringList rows;
    } cases[] = {
        {"typed, Yes", "甲", 1, true, {"1:甲", "2:李四"}},
        {"typed, No", "甲", 2, true, {"1:张三", "2:李四"}},
        {"typed, Cancel", "甲", 3, false, {"1:张三", "2:李四"}},
        {"nothing typed", "", 0, true, {"1:张三", "2:李四"}},
        {"no editor", nullptr, 0, true, {"1:张三", "2:李四"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("update jygtab set xm = '张三' where yx# = 1"));
        ui->clear();
        if (c.answer)
            ui->answer(c.answer);
        auto sheet = openShown();
        ASSERT_TRUE(sheet);
        if (c.typed) {
            gridinput::windowClick(*sheet, QStringLiteral("xm"), 1);
            if (*c.typed)
                type(*sheet, QString::fromUtf8(c.typed));
            ASSERT_TRUE(sheet->dw_1_view->editor());
        } else {
            ASSERT_EQ(sheet->dw_1->currentColumn(), sheet->dw_1->column(QStringLiteral("xsl")));
            ASSERT_FALSE(sheet->dw_1_view->editor());
        }
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ui->count(Kind::MessageBox), c.answer ? 1 : 0);
        EXPECT_EQ(bool(sheet), !c.closes);
        EXPECT_EQ(staffRows(), c.rows);
        if (!c.closes) {
            EXPECT_EQ(sheet->dw_1_view->editText(), QString::fromUtf8(c.typed));
        }
    }
}

BACKOFFICE_BOTH_BACKENDS(SheetGestureTest);

}  // namespace
