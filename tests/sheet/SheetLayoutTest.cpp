/*
 * Checks that an editable sheet stores its column layout in i_dzbgj and applies it again at the
 * next opening, and that the column-menu commands act on the sheet. SetUp writes the t_lay grid,
 * sets g().g_szg to 1 and adds three staff rows. open() opens t_lay with a given tbh, and stored()
 * reads the saved text of one kind back from the database. Kind 1 holds the geometry list of
 * name:width/x items and kind 2 holds the hidden-column list. Most tests change the layout with a
 * command or modify, save through m_save, close by resetting the handle, then reopen and compare
 * describe() output.
 */
#include "platform/ui/Events.h"
#include "sheet/GridInput.h"
#include "sheet/SheetFixture.h"
#include "sheet/m_pome.h"

#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

namespace {

// The staff grid with a further header text of xm and a computed field in the detail band.
const char* const kLayoutGrid = R"json({
  "select": "SELECT yx#,xm,gw#,ysn FROM jygtab where yx#>0 order by yx#",
  "table": "jygtab",
  "columns": [
    {"name": "yx_", "db": "yx#", "type": "long", "key": true, "update": true, "header": "员工号",
     "x": 9, "width": 229, "tab": 10},
    {"name": "xm", "type": "char(8)", "update": true, "header": "姓名", "x": 247, "width": 325, "tab": 20},
    {"name": "gw_", "db": "gw#", "type": "long", "update": true, "header": "岗位", "x": 580, "width": 200, "tab": 30},
    {"name": "ysn", "type": "long", "header": "分店", "x": 790, "width": 100}
  ],
  "objects": [
    {"name": "xm_1t", "kind": "text", "band": "header", "text": "名", "x": 247, "y": 40, "width": 325, "height": 30},
    {"name": "jsz", "kind": "compute", "band": "detail", "expression": "yx_ * 2", "x": 900, "y": 4,
     "width": 120, "height": 60}
  ]
})json";

// The geometry text of the unchanged grid: one name:width/x item per column in column order, each
// ending in a comma. Each value is taken from kLayoutGrid, e.g. yx_ with width 229 at x 9. The
// right tests expect this after a save with no change.
const QString kDesigned = QStringLiteral("yx_:229/9,xm:325/247,gw_:200/580,ysn:100/790,");

// Tests that install their own menu chooser rely on TearDown to clear it.
class SheetLayoutTest : public SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        if (IsSkipped())
            return;
        writeGrid("t_lay", kLayoutGrid);
        // With g_szg at 1 the layout right holds whatever the post, as the first case of
        // TheLayoutRightGuardsHidingAndRestoringAll shows.
        g().g_szg = 1;
        // The fourth argument fills ysn with 1, 2 and 3. GroupSortAppendsToTheSortSpecification
        // needs this to get 王五, 李四, 张三 from a descending sort on ysn.
        staff(1, QStringLiteral("张三"), 2, 1);
        staff(2, QStringLiteral("李四"), 1, 2);
        staff(3, QStringLiteral("王五"), 3, 3);
    }
    void TearDown() override {
        m_pome::setChooser({});
        SheetFixture::TearDown();
    }

    // tbh is the sheet parameter. The tests show 7 and -9 both giving sheet number 8, and -1
    // giving 0.
    testframe::SheetHandle<w_test_hs> open(int tbh = 7) {
        s_w0 p = editable();
        p.tbh = tbh;
        p.dw = QStringLiteral("t_lay");
        return openSheet(p);
    }
    // The stored text of a kind under the key of sheet number 8, or "none".
    QString stored(int abc, int post = 3, int cdn = 8) {
        QVariant v(QStringLiteral("none"));
        t().selectValue(QStringLiteral("select msr into :m from i_dzbgj where dwn = 't_lay' and cdn = :c and gwn = :g "
                                       "and stn = 1 and abc = :k"),
                        {{"c", cdn}, {"g", post}, {"k", abc}}, v);
        // Commits after the read, so the lookup leaves no transaction open.
        t().commit();
        return v.isNull() ? QStringLiteral("null") : v.toString();
    }
    // The object is set only when given, so commands such as ue_hfqbl run with whatever i_atpp the
    // previous command left.
    static void command(w_1_hs& s, const char* event, const char* object = nullptr) {
        if (object)
            s.i_atpp = QString::fromLatin1(object);
        ui::triggerEvent(&s, event);
    }
    // describe returns one value per line; joining them with spaces gives the "0 0 0" form of the
    // expectations.
    static QString describe(w_1_hs& s, const char* attributes) {
        return s.dw_1->describe(QString::fromLatin1(attributes)).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    // Reads column 2, xm, so the list shows the rows in their current order by name.
    static QStringList names(w_1_hs& s) {
        QStringList out;
        for (long long r = 1; r <= s.dw_1->rowCount(); ++r)
            out << s.dw_1->itemText(r, 2);
        return out;
    }
};

// The first ue_qxgl hides ysn and its header text and takes it out of the tab order. The second
// ue_qxgl appends the name again, giving "ysn,ysn,", and neither writes any geometry. After
// g().g_g0 is set to 4, the same sheet opens with ysn visible again, so the stored list does not
// apply there.
TEST_P(SheetLayoutTest, AHiddenColumnStaysHiddenForItsPostOnly) {
    auto sheet = open();
    command(*sheet, "ue_qxgl", "ysn");
    EXPECT_EQ(describe(*sheet, "ysn.visible ysn_t.visible ysn.TabSequence"), QStringLiteral("0 0 0"));
    command(*sheet, "ue_qxgl", "ysn");
    EXPECT_EQ(stored(2), QStringLiteral("ysn,ysn,"));
    EXPECT_EQ(stored(1), QStringLiteral("none"));
    sheet.reset();

    EXPECT_EQ(describe(*open(), "ysn.visible ysn_t.visible xm.visible"), QStringLiteral("0 0 1"));
    // The parameters 7 and -9 give the same sheet number, so the same layout.
    EXPECT_EQ(describe(*open(-9), "ysn.visible"), QStringLiteral("0"));
    g().g_g0 = 4;
    EXPECT_EQ(describe(*open(), "ysn.visible"), QStringLiteral("1"));
}

TEST_P(SheetLayoutTest, ResizedAndMovedColumnsComeBackAtTheNextOpening) {
    auto sheet = open();
    // A width and an x changed through modify are saved in place of the designed values, and the
    // other columns keep theirs.
    sheet->dw_1->modify(QStringLiteral("xm.width=400 gw_.x=1000"));
    clickMenu("m_save", sheet.get());
    EXPECT_EQ(stored(1), QStringLiteral("yx_:229/9,xm:400/247,gw_:200/1000,ysn:100/790,"));
    sheet.reset();
    EXPECT_EQ(describe(*open(), "xm.width gw_.x yx_.width"), QStringLiteral("400 1000 229"));
}

// A width dragged on the screen is stored in units that show the same pixels at the next opening,
// and neither saving, retrieving nor opening again changes the stored text.
TEST_P(SheetLayoutTest, AWidthDraggedOnTheScreenKeepsItsStoredUnits) {
    // 123 is in screen pixels, so the stored units differ from kDesigned. A retrieve, further
    // saves and two reopenings must neither drift from 123 pixels nor change the stored text.
    auto sheet = open();
    QHeaderView* h = sheet->dw_1_view->table()->horizontalHeader();
    const int xm = sheet->dw_1_view->model()->modelColumnOf(QStringLiteral("xm"));
    h->resizeSection(xm, 123);
    clickMenu("m_save", sheet.get());
    const QString first = stored(1);
    EXPECT_NE(first, kDesigned);
    clickMenu("m_retrieve", sheet.get());
    clickMenu("m_save", sheet.get());
    EXPECT_EQ(stored(1), first);
    sheet.reset();
    for (int opening = 0; opening < 2; ++opening) {
        sheet = open();
        h = sheet->dw_1_view->table()->horizontalHeader();
        EXPECT_EQ(h->sectionSize(xm), 123);
        clickMenu("m_save", sheet.get());
        EXPECT_EQ(stored(1), first);
        sheet.reset();
    }
}

// Items are applied one by one and bad ones are skipped. In "xm:400/900,yx_:50/9" the first item
// is applied but yx_ keeps 229, because the last item lacks its comma. Unknown names are ignored
// and gw_ is still hidden. A width containing a quote is dropped while its x of 900 still applies.
// A list with no comma at all applies nothing.
TEST_P(SheetLayoutTest, StoredTextsAreAppliedAsFarAsTheyMakeSense) {
    const struct {
        const char* name;
        const char* geometry;  // null: no row
        const char* hidden;
        const char* expected;  // xm.width xm.x yx_.width gw_.visible ysn.visible
    } cases[] = {
        {"nothing stored", nullptr, nullptr, "325 247 229 1 1"},
        {"empty geometry", "", nullptr, "325 247 229 1 1"},
        {"last item without comma", "xm:400/900,yx_:50/9", nullptr, "400 900 229 1 1"},
        {"unknown names", "zz:1/1,xm:400/900,", "nosuch,gw_,", "400 900 229 0 1"},
        {"a quote in a stored width", "xm:4' Grid.Table.Select='x/900,", "ysn,", "325 900 229 1 0"},
        {"malformed lists", "xm", "gw_", "325 247 229 1 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from i_dzbgj"));
        if (c.geometry)
            exec(QStringLiteral("insert into i_dzbgj values (3, 't_lay', 8, :m, 1, 1)"), {{"m", QString::fromLatin1(c.geometry)}});
        if (c.hidden)
            exec(QStringLiteral("insert into i_dzbgj values (3, 't_lay', 8, :m, 1, 2)"), {{"m", QString::fromLatin1(c.hidden)}});
        auto sheet = open();
        EXPECT_EQ(describe(*sheet, "xm.width xm.x yx_.width gw_.visible ysn.visible"), QString::fromLatin1(c.expected));
        // However odd the stored text, the query still begins as designed and still loads all
        // three rows.
        EXPECT_TRUE(sheet->dw_1->select().startsWith(QLatin1String("SELECT yx#,xm")));
        EXPECT_EQ(sheet->dw_1->rowCount(), 3);
    }
}

// A restore command turns sheet number 8 into -8. The two restores together leave 8, while one
// alone leaves -8. ue_hfqbl shows xm at width 100 at once; after a save, both restores leave the
// geometry text empty. ue_hfwz without a save removes the geometry row ("none") but keeps the
// hidden list, and ue_hfqbl clears that list too. A column hidden after ue_hfqbl is stored on its
// own, so only gw_ is hidden on reopening.
TEST_P(SheetLayoutTest, RestoreCommandsHideAndSaveInSequence) {
    const struct {
        const char* name;
        int tbh;
        std::function<void(w_1_hs&)> steps;
        const char* geometry;
        const char* hidden;
        int sheetNumber;     // i_w0.tbh afterwards
        const char* atOnce;  // xm.width ysn.visible gw_.visible, before closing
        const char* reopened;
    } cases[] = {
        {"restore all, then save", 7,
         [this](w_1_hs& s) {
             s.dw_1->modify(QStringLiteral("xm.width=400"));
             clickMenu("m_save");
             command(s, "ue_qxgl", "ysn");
             command(s, "ue_hfqbl");
             clickMenu("m_save");
         },
         "", "none", -8, "100 0 1", "325 1 1"},
        {"restore positions, then save", 7,
         [this](w_1_hs& s) {
             s.dw_1->modify(QStringLiteral("xm.width=400"));
             command(s, "ue_qxgl", "ysn");
             command(s, "ue_hfwz");
             clickMenu("m_save");
         },
         "", "ysn,", -8, "100 0 1", "325 0 1"},
        {"restore positions without a save", 7,
         [this](w_1_hs& s) {
             s.dw_1->modify(QStringLiteral("xm.width=400"));
             clickMenu("m_save");
             command(s, "ue_hfwz");
         },
         "none", "none", -8, "100 1 1", "325 1 1"},
        {"hide after restore all", 7,
         [this](w_1_hs& s) {
             command(s, "ue_qxgl", "ysn");
             command(s, "ue_hfqbl");
             command(s, "ue_qxgl", "gw_");
         },
         "none", "gw_,", -8, "100 0 0", "325 1 0"},
        {"width 0, then save", 7,
         [this](w_1_hs& s) {
             command(s, "ue_lkds0", "xm");
             clickMenu("m_save");
         },
         "yx_:229/9,xm:0/247,gw_:200/580,ysn:100/790,", "none", 8, "0 1 1", "0 1 1"},
        {"a second restore keeps the geometry from being stored", 7,
         [this](w_1_hs& s) {
             command(s, "ue_hfqbl");
             command(s, "ue_hfwz");
             clickMenu("m_save");
         },
         "", "none", 8, "100 1 1", "325 1 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from i_dzbgj"));
        auto sheet = open(c.tbh);
        c.steps(*sheet);
        // The sign of i_w0.tbh shows whether a restore command ran, as the cases list it.
        EXPECT_EQ(sheet->i_w0.tbh, c.sheetNumber);
        EXPECT_EQ(describe(*sheet, "xm.width ysn.visible gw_.visible"), QString::fromLatin1(c.atOnce));
        EXPECT_EQ(stored(1), QString::fromLatin1(c.geometry));
        EXPECT_EQ(stored(2), QString::fromLatin1(c.hidden));
        sheet.reset();
        EXPECT_EQ(describe(*open(c.tbh), "xm.width ysn.visible gw_.visible"), QString::fromLatin1(c.reopened));
    }
}

// Width 0 also zeroes both header texts of xm and takes it out of the tab order. After a save and
// reopening, all three are hidden and the cursor cannot be set on xm.
TEST_P(SheetLayoutTest, AColumnOfWidthZeroComesBackHiddenWithItsHeaderTexts) {
    auto sheet = open();
    command(*sheet, "ue_lkds0", "xm");
    EXPECT_EQ(describe(*sheet, "xm.width xm_t.width xm_1t.width xm.TabSequence"), QStringLiteral("0 0 0 0"));
    clickMenu("m_save", sheet.get());
    sheet.reset();
    auto reopened = open();
    EXPECT_EQ(describe(*reopened, "xm.width xm.visible xm_t.visible xm_1t.visible"), QStringLiteral("0 0 0 0"));
    EXPECT_FALSE(reopened->dw_1->setColumn(QStringLiteral("xm")));
}

// With sheet number 0, a restore leaves it at 0 and the save stores an empty text under sheet 0.
// The reopened sheet therefore shows the designed widths, not 100.
TEST_P(SheetLayoutTest, WithSheetNumberZeroARestoreStillStoresNoWidthsOf100) {
    auto sheet = open(-1);
    ASSERT_EQ(sheet->i_w0.tbh, 0);
    sheet->dw_1->modify(QStringLiteral("xm.width=400"));
    command(*sheet, "ue_hfqbl");
    EXPECT_EQ(sheet->i_w0.tbh, 0);
    clickMenu("m_save", sheet.get());
    EXPECT_EQ(stored(1, 3, 0), QString());
    sheet.reset();
    EXPECT_EQ(describe(*open(-1), "xm.width yx_.width"), QStringLiteral("325 229"));
}

// The right holds with g_szg 1, or with g_szg 0, post 3 and g_qxl true. The other two cases lack
// it. The first save stores kDesigned under the inserted "ysn," row. Without the right, hiding gw_
// and restoring all change nothing: the number stays 8 and both rows remain. With it, ue_hfqbl
// deletes both rows. ue_hfwz then removes the geometry row either way.
TEST_P(SheetLayoutTest, TheLayoutRightGuardsHidingAndRestoringAll) {
    const struct {
        int szg;
        int gw;
        bool qxl;
        bool right;
    } cases[] = {
        {1, 7, false, true}, {0, 3, true, true}, {0, 7, true, false}, {0, 3, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.szg << " " << c.gw << " " << c.qxl);
        exec(QStringLiteral("delete from i_dzbgj"));
        exec(QStringLiteral("insert into i_dzbgj values (3, 't_lay', 8, 'ysn,', 1, 2)"));
        g().g_szg = c.szg;
        g().g_gw = c.gw;
        g().g_qxl = c.qxl;
        auto sheet = open();
        clickMenu("m_save", sheet.get());
        command(*sheet, "ue_qxgl", "gw_");
        EXPECT_EQ(describe(*sheet, "gw_.visible"), c.right ? QStringLiteral("0") : QStringLiteral("1"));
        command(*sheet, "ue_hfqbl");
        EXPECT_EQ(sheet->i_w0.tbh, c.right ? -8 : 8);
        EXPECT_EQ(describe(*sheet, "xm.width"), c.right ? QStringLiteral("100") : QStringLiteral("325"));
        EXPECT_EQ(stored(2), c.right ? QStringLiteral("none") : QStringLiteral("ysn,"));
        EXPECT_EQ(stored(1), c.right ? QStringLiteral("none") : kDesigned);
        // Restoring the positions needs no right.
        command(*sheet, "ue_hfwz");
        EXPECT_EQ(stored(1), QStringLiteral("none"));
    }
}

// ue_zxx and ue_fxx append "column A" or "column D" to i_ad, and a column may appear twice. The
// names are all different, so keys after xm do not move any row. ue_qzhx empties i_ad without
// re-sorting, and the next ue_fxx starts a new list from "ysn D".
TEST_P(SheetLayoutTest, GroupSortAppendsToTheSortSpecification) {
    auto sheet = open();
    const struct {
        const char* event;
        const char* object;
        const char* ad;
        QStringList order;
    } steps[] = {
        {"ue_zxx", "xm", "xm A", {"李四", "王五", "张三"}},
        {"ue_fxx", "ysn", "xm A,ysn D", {"李四", "王五", "张三"}},
        {"ue_fxx", "xm", "xm A,ysn D,xm D", {"李四", "王五", "张三"}},
        {"ue_qzhx", nullptr, "", {"李四", "王五", "张三"}},
        {"ue_fxx", "ysn", "ysn D", {"王五", "李四", "张三"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.event);
        command(*sheet, s.event, s.object);
        EXPECT_EQ(sheet->i_ad, QString::fromUtf8(s.ad));
        EXPECT_EQ(names(*sheet), s.order);
    }
}

// The chooser only records the seven menu actions as objectName=text and returns nullptr, so no
// command runs. That leaves i_ad empty and no hidden list stored.
TEST_P(SheetLayoutTest, RightClickPopsTheColumnMenuUpOnDataRowsOnly) {
    auto sheet = open();
    gridinput::show(*sheet);
    QStringList shown;
    m_pome::setChooser([&](QMenu& commands, const QPoint&) -> QAction* {
        shown.clear();
        for (QAction* a : commands.actions())
            shown << a->objectName() + QLatin1Char('=') + a->text();
        return nullptr;
    });

    gridinput::press(*sheet, QStringLiteral("xm"), 2, Qt::RightButton);
    EXPECT_EQ(shown, (QStringList{"m_qxgl=取消该列(从右到左)", "m_hfqbl=恢复全列(退出生效)", "m_zxx=组合该列正向序",
                                  "m_fxx=组合该列反向序", "m_hfwz=恢复位置(退出生效)", "m_qzhx=清已设组合序",
                                  "m_列宽度设0=列宽度设0"}));
    EXPECT_EQ(sheet->i_atpp, QStringLiteral("xm"));
    // i_n counts across the detail fields: 2 for xm, and 5 below for the computed field jsz after
    // the four columns.
    EXPECT_EQ(sheet->i_n, 2);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(stored(2), QStringLiteral("none"));
    EXPECT_EQ(sheet->i_ad, QString());

    gridinput::press(*sheet, QStringLiteral("jsz"), 1, Qt::RightButton);
    EXPECT_EQ(sheet->i_atpp, QStringLiteral("jsz"));
    EXPECT_EQ(sheet->i_n, 5);

    shown.clear();
    // A header cell and the space below the rows open no menu; each press shows the same message
    // box, giving two in all.
    gridinput::press(*sheet, QStringLiteral("xm_t"), 0, Qt::RightButton);
    gridinput::pressBelowRows(*sheet, Qt::RightButton);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(boxes(), QStringList(2, QStringLiteral("提示/请点在白色的行上! ")));
}

// The chooser returns the action whose objectName equals pick, so each press runs that command on
// the pressed field. Hiding the computed field jsz stores "jsz," and keeps it hidden after
// reopening.
TEST_P(SheetLayoutTest, ACommandPickedFromTheMenuRunsOnTheSheet) {
    auto sheet = open();
    gridinput::show(*sheet);
    QString pick;
    m_pome::setChooser([&](QMenu& commands, const QPoint&) -> QAction* {
        for (QAction* a : commands.actions())
            if (a->objectName() == pick)
                return a;
        return nullptr;
    });
    pick = QStringLiteral("m_zxx");
    gridinput::press(*sheet, QStringLiteral("xm"), 1, Qt::RightButton);
    EXPECT_EQ(sheet->i_ad, QStringLiteral("xm A"));

    // A computed field is hidden and listed like a column.
    pick = QStringLiteral("m_qxgl");
    gridinput::press(*sheet, QStringLiteral("jsz"), 1, Qt::RightButton);
    EXPECT_EQ(describe(*sheet, "jsz.visible"), QStringLiteral("0"));
    EXPECT_EQ(stored(2), QStringLiteral("jsz,"));
    sheet.reset();
    EXPECT_EQ(describe(*open(), "jsz.visible"), QStringLiteral("0"));
}

BACKOFFICE_BOTH_BACKENDS(SheetLayoutTest);

}  // namespace
