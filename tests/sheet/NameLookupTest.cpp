#include "sheet/GoodsFixture.h"
#include "sheet/GridInput.h"
#include "platform/db/Schema.h"
#include "shared/SharedWindows.h"
#include "support/PickListAnswer.h"
#include "support/WindowInput.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyleOptionComplex>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <functional>

namespace {

constexpr int kUnchanged = 777;
constexpr const char* kNoPick = nullptr;

// A text typed into a cell of row 1, whose code cells all hold 777 before.
struct Lookup {
    const char* column;
    const char* typed;
    int au;                  // g_au: the customer of the goods pick list's prices
    const char* request;     // what the pick list is opened with, or none
    const char* pickAnswer;  // "=" stands for the request handed back unchanged
    QVariant cell;           // the cell afterwards
    QStringList log;         // the column check and the hook
};

const QString kAnyGoods = QStringLiteral("d_m1sp00000000032000");

const Lookup kLookups[] = {
    // Names of goods: one match is written, several go to the pick list.
    {"hh", "--123", 0, kNoPick, nullptr, 20003, {"itemchanged 1 hh 20003"}},
    {"hh", "单品九九", 0, kNoPick, nullptr, 9999, {"itemchanged 1 hh 9999"}},
    {"hh", "单品一万", 0, kNoPick, nullptr, 10000, {"itemchanged 1 hh 10000"}},
    {"hh", "纯牛奶", 0, "d_m1sp00000000032000%纯牛奶%", "100000001,整箱纯牛奶", 100000001,
     {"itemchanged 1 hh 100000001"}},
    {"hh", "纯牛奶", 5, "d_m1sp00050000032000%纯牛奶%", "20002,纯牛奶1L", 20002, {"itemchanged 1 hh 20002"}},
    // The goods the user marked go to the sheet's hook.
    {"hh", "纯牛奶", 0, "d_m1sp00000000032000%纯牛奶%", "_dhfh2", 0,
     {"ue_dhfh2 0 20001,20002", "itemchanged 1 hh _dhfh2"}},
    // A pick list closed without a choice leaves the cell alone.
    {"hh", "纯牛奶", 0, "d_m1sp00000000032000%纯牛奶%", "", kUnchanged, {}},
    {"hh", "纯牛奶", 0, "d_m1sp00000000032000%纯牛奶%", "=", kUnchanged, {}},
    {"hh", "纯牛奶", 0, "d_m1sp00000000032000%纯牛奶%", "新货,", kUnchanged, {}},
    // "=" and a supplier number lists that supplier's goods, also behind "--".
    {"hh", "=12", 0, "d_m1sp00000012032000%----%", "20006,双码甲", 20006, {"itemchanged 1 hh 20006"}},
    {"hh", "--=12", 5, "d_m1sp00050012032000%----%", "20001,纯牛奶250ml", 20001, {"itemchanged 1 hh 20001"}},
    {"hh", "=12345", 0, kNoPick, nullptr, kUnchanged, {}},
    // Goods of supplier 0 do not match a name they do not have.
    {"hh", "无此货", 0, kNoPick, nullptr, kUnchanged, {}},
    // The user's wildcards stay wildcards.
    {"hh", "%", 0, "d_m1sp00000000032000%%%", "20004,零号货", 20004, {"itemchanged 1 hh 20004"}},
    {"hh", "单品_万", 0, kNoPick, nullptr, 10000, {"itemchanged 1 hh 10000"}},
    {"hh", "'; delete from jsptab; --", 0, kNoPick, nullptr, kUnchanged, {}},
    // Suppliers, customers and 8-digit categories.
    {"hs_", "乳业", 0, "d_m1hs%乳业%", "13,蒙牛乳业", 13, {"itemchanged 1 hs_ 13"}},
    {"hs_", "新希望", 0, kNoPick, nullptr, 14, {"itemchanged 1 hs_ 14"}},
    {"hs_", "=12", 0, kNoPick, nullptr, kUnchanged, {}},
    {"hs_", "乳业' or '1'='1", 0, kNoPick, nullptr, kUnchanged, {}},
    {"kh", "阳光", 0, "d_m1kh%阳光%", "10006,阳光便利", 10006, {"itemchanged 1 kh 10006"}},
    {"kh", "李记", 0, kNoPick, nullptr, 10007, {"itemchanged 1 kh 10007"}},
    {"xln", "纯牛奶", 0, kNoPick, nullptr, 10010101, {"itemchanged 1 xln 10010101"}},
    {"xln", "牛奶", 0, "d_m1fl%牛奶%", "1001,乳制品", 1001, {"itemchanged 1 xln 1001"}},
    {"xln", "乳", 0, kNoPick, nullptr, kUnchanged, {}},
};

class NameLookupTest : public GoodsFixture {
protected:
    testframe::SheetHandle<w_codes_hs> sheet;

    void SetUp() override {
        GoodsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        sheet = openCodes();
        ASSERT_EQ(sheet->dw_1->insertRow(0), 1);
    }

    // Types the text into the cell as the user does; the grid's answer to the typed text.
    int type(const char* column, const QString& text) {
        grid::DataStore& dw = *sheet->dw_1;
        for (const char* c : {"hh", "hs_", "kh", "xln", "tm", "sl"})
            dw.setItem(1, QString::fromLatin1(c), kUnchanged);
        sheet->log.clear();
        dw.setRow(1);
        EXPECT_TRUE(dw.setColumn(QString::fromLatin1(column)));
        dw.setText(text);
        return dw.acceptText();
    }
};

TEST_P(NameLookupTest, NamesBecomeCodes) {
    for (const Lookup& c : kLookups) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        ui->clear();
        g().g_au = c.au;
        const QString typed = QString::fromUtf8(c.typed);
        if (c.request) {
            const QString request = QString::fromUtf8(c.request);
            ui::Message answer;
            answer.stringparm = QString::fromUtf8(c.pickAnswer);
            if (answer.stringparm == QLatin1String("="))
                answer.stringparm = request;
            else if (answer.stringparm == QLatin1String("_dhfh2"))
                answer.powerobjectparm = QList<qlonglong>{20001, 20002};
            ui->answerWindow(answer);
        }
        grid::DataStore& dw = *sheet->dw_1;
        // The grid never takes the typed name itself. A code put in its place leaves the cursor
        // free to go where the user was going; a refused name keeps it in the cell.
        EXPECT_EQ(type(c.column, typed), c.log.isEmpty() ? -1 : -2);
        EXPECT_EQ(dw.item(1, QString::fromLatin1(c.column)), c.cell);
        // A refused name stays in the cell's editor for the user to mend.
        EXPECT_EQ(dw.textPending(), c.log.isEmpty());
        EXPECT_EQ(pickRequests(), c.request ? QStringList{QString::fromUtf8(c.request)} : QStringList());
        EXPECT_EQ(sheet->log, c.log);
        EXPECT_TRUE(boxes().isEmpty());
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from jsptab")).toInt(), 14);
}

TEST_P(NameLookupTest, BarcodesAndEmptyTextAreTakenAsTyped) {
    EXPECT_EQ(sheet->dw_1_itemerror(1, QStringLiteral("tm"), QStringLiteral("69a")), 2);
    for (const char* column : {"hh", "hs_", "kh", "xln", "sl"})
        EXPECT_EQ(sheet->dw_1_itemerror(1, QString::fromLatin1(column), QString()), 2) << column;
    // Any other column leaves the refusal to the grid, with its message.
    EXPECT_EQ(sheet->dw_1_itemerror(1, QStringLiteral("HH"), QStringLiteral("纯牛奶")), 0);
    EXPECT_EQ(sheet->dw_1_itemerror(1, QStringLiteral("sl"), QStringLiteral("乳")), 0);
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::Window), 0);
}

// Keys pressed in the cell's editor after typing "=12", which lists the goods of supplier 12:
// each key asks the pick list once, whether it was closed without a choice or a goods item was
// picked, and a picked code lets the key go on to the next column.
TEST_P(NameLookupTest, OneKeyPressOpensThePickListOnce) {
    const struct {
        const char* name;
        Qt::Key key;
        const char* pickAnswer;
        const char* column;  // current afterwards
        QVariant cell;
    } cases[] = {
        {"Enter, closed", Qt::Key_Return, "", "hh", kUnchanged},
        {"Right at the end, closed", Qt::Key_Right, "", "hh", kUnchanged},
        {"Tab, closed", Qt::Key_Tab, "", "hh", kUnchanged},
        {"Enter, picked", Qt::Key_Return, "20002,纯牛奶1L", "hs_", 20002},
        {"Right at the end, picked", Qt::Key_Right, "20002,纯牛奶1L", "hs_", 20002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = openCodes();
        grid::DataStore& dw = *s->dw_1;
        ASSERT_EQ(dw.insertRow(0), 1);
        dw.setItem(1, QStringLiteral("hh"), kUnchanged);
        gridinput::show(*s);
        ASSERT_TRUE(dw.setColumn(QStringLiteral("hh")));
        QCoreApplication::processEvents();
        ASSERT_TRUE(s->dw_1_view->editor());
        QTest::keyClick(s->dw_1_view->editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(s->dw_1_view->editor(), QStringLiteral("=12"));
        ASSERT_EQ(s->dw_1_view->editText(), QStringLiteral("=12"));
        ui->clear();
        ui->answerWindow(QString::fromUtf8(c.pickAnswer));
        QTest::keyClick(s->dw_1_view->editor(), c.key);
        EXPECT_EQ(pickRequests(), QStringList{QStringLiteral("d_m1sp00000012032000%----%")});
        EXPECT_EQ(dw.columnName(dw.currentColumn()), QString::fromLatin1(c.column));
        EXPECT_EQ(dw.item(1, QStringLiteral("hh")), c.cell);
        EXPECT_TRUE(boxes().isEmpty());
    }
}

TEST_P(NameLookupTest, AFailedSearchRefusesQuietly) {
    QSqlQuery q(t().database());
    ASSERT_TRUE(q.exec(QStringLiteral("drop table jbrtab")));
    EXPECT_EQ(type("hs_", QStringLiteral("乳业")), -1);
    EXPECT_EQ(sheet->dw_1->item(1, QStringLiteral("hs_")), kUnchanged);
    EXPECT_TRUE(sheet->log.isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
}

// Partners typed by name into a sheet that stores them: staff rows, whose shop and post columns
// take supplier and customer names.
const char* const kPartners = R"json({
  "select": "SELECT yx#,ysn,gw#,xm FROM jygtab where yx# > 0 order by yx#",
  "table": "jygtab",
  "columns": [
    {"name": "yx_", "db": "yx#", "type": "long", "key": true, "update": true, "x": 9, "width": 200, "tab": 10},
    {"name": "hs_", "db": "ysn", "type": "long", "update": true, "x": 210, "width": 200, "tab": 20},
    {"name": "kh", "db": "gw#", "type": "long", "update": true, "x": 420, "width": 200, "tab": 30},
    {"name": "xm", "type": "char(8)", "update": true, "x": 630, "width": 200, "tab": 40}
  ]
})json";

// What the user does after typing a name that several suppliers match: each gesture makes the
// grid take the name, which opens the pick list in its middle.
enum class Gesture { OtherCell, Tab, SaveButton, SaveMenuItem, CloseBox };

// The pick list is a modal window of its own: it comes up in the middle of the gesture and takes
// whatever of it follows (the release of the press on another cell). Once the user has answered
// it, the gesture goes on with the code; a list closed without a choice keeps the name typed in
// its cell, where the cursor stays and from where nothing is written.
TEST_P(NameLookupTest, AGestureThatOpensThePickListGoesOnOnceTheListIsAnswered) {
    writeGrid("t_hs_partners", kPartners);
    shared::registerWindows();
    const struct {
        const char* name;
        Gesture gesture;
        qlonglong choice;  // the supplier double-clicked in the list; 0: 取消
        const char* cell;  // the current cell afterwards, while the sheet is open
        long long stored;  // the supplier stored for employee 1
        bool open;         // the sheet is still open
    } cases[] = {
        {"another cell, a pick", Gesture::OtherCell, 13, "2 kh", 0, true},
        {"another cell, 取消", Gesture::OtherCell, 0, "1 hs_", 0, true},
        {"Tab, a pick", Gesture::Tab, 13, "1 kh", 0, true},
        {"Tab, 取消", Gesture::Tab, 0, "1 hs_", 0, true},
        {"存盘 button, a pick", Gesture::SaveButton, 13, "1 hs_", 13, true},
        {"存盘 button, 取消", Gesture::SaveButton, 0, "1 hs_", 0, true},
        {"存盘 menu item, a pick", Gesture::SaveMenuItem, 13, "1 hs_", 13, true},
        {"存盘 menu item, 取消", Gesture::SaveMenuItem, 0, "1 hs_", 0, true},
        // Closing offers the changes for saving; 是 closes only once they are written. A name
        // that found no code is nothing to save: the sheet closes without a question.
        {"close box, a pick", Gesture::CloseBox, 13, nullptr, 13, false},
        {"close box, 取消", Gesture::CloseBox, 0, nullptr, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui->clear();
        exec(QStringLiteral("delete from jygtab"));
        staff(1, QStringLiteral("甲"), 0, 0);
        staff(2, QStringLiteral("乙"), 0, 0);
        s_w0 parm = editable();
        parm.dw = QStringLiteral("t_hs_partners");
        auto sheet = frame.open<w_codes_hs>(QStringLiteral("w_codes_hs"), parm);
        ASSERT_TRUE(sheet);
        QPointer<w_codes_hs> alive(sheet.get());
        grid::DataStore& dw = *sheet->dw_1;
        grid::GridView* view = sheet->dw_1_view;
        QWidget* top = sheet->window();
        top->resize(1000, 600);
        top->show();
        QApplication::setActiveWindow(top);
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
        ASSERT_EQ(dw.rowCount(), 2);
        sheet->log.clear();

        real::click(view, real::cell(view, 1, QStringLiteral("hs_")));
        real::type(top, QStringLiteral("乳业"));
        ASSERT_EQ(view->editText(), QStringLiteral("乳业"));

        const QPoint otherCell = real::cell(view, 2, QStringLiteral("kh"));
        QStringList offered;
        // The release of the press on another cell comes while the list is up.
        std::function<void()> during;
        if (c.gesture == Gesture::OtherCell)
            during = [&] { real::release(view, otherCell); };
        ui->driveWindows(answerPickList(top, c.choice, offered, during));
        switch (c.gesture) {
        case Gesture::OtherCell: real::press(view, otherCell); break;
        case Gesture::Tab: real::key(top, Qt::Key_Tab); break;
        case Gesture::SaveButton:
            real::click(frame->menu()->toolbar()->widgetForAction(frame->menu()->item(QStringLiteral("m_save"))));
            break;
        case Gesture::SaveMenuItem: {
            QAction* item = frame->menu()->item(QStringLiteral("m_save"));
            QMenu* menu = nullptr;
            for (QObject* o : item->associatedObjects())
                if ((menu = qobject_cast<QMenu*>(o)))
                    break;
            ASSERT_TRUE(menu);
            QMenuBar* bar = frame->menuBar();
            real::click(bar, bar->actionGeometry(menu->menuAction()).center());
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
            real::click(menu, menu->actionGeometry(item).center());
            break;
        }
        case Gesture::CloseBox: {
            // The sheet is maximised: its close box stands at the right of the menu bar.
            QWidget* controls = frame->menuBar()->cornerWidget(Qt::TopRightCorner);
            ASSERT_TRUE(controls && controls->isVisible());
            QStyleOptionComplex box;
            box.initFrom(controls);
            box.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
            const QRect close =
                controls->style()->subControlRect(QStyle::CC_MdiControls, &box, QStyle::SC_MdiCloseButton, controls);
            ASSERT_FALSE(close.isEmpty());
            if (c.choice)
                ui->answer(1);  // 数据已有改变，确认是否存盘？ 是
            real::click(controls, close.center());
            break;
        }
        }
        QApplication::processEvents();
        ui->driveWindows({});

        EXPECT_EQ(pickRequests(), QStringList{QStringLiteral("d_m1hs%乳业%")});
        EXPECT_EQ(offered, (QStringList{"12", "13"}));
        EXPECT_EQ(value(QStringLiteral("select ysn from jygtab where yx# = 1")).toLongLong(), c.stored);
        EXPECT_EQ(value(QStringLiteral("select count(*) from jygtab where ysn <> 0 or gw# <> 0")).toInt(), c.stored ? 1 : 0);
        EXPECT_EQ(boxes(), c.gesture == Gesture::CloseBox && c.choice
                               ? QStringList{QStringLiteral("确认/数据已有改变，确认是否存盘？")}
                               : QStringList());
        ASSERT_EQ(bool(alive), c.open);
        if (!c.open)
            continue;
        EXPECT_EQ(QStringLiteral("%1 %2").arg(dw.currentRow()).arg(dw.columnName(dw.currentColumn())),
                  QString::fromLatin1(c.cell));
        EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget()));
        const QStringList checks = sheet->log.filter(QStringLiteral("itemchanged"));
        if (c.choice) {
            EXPECT_EQ(dw.item(1, QStringLiteral("hs_")).toLongLong(), c.choice);
            EXPECT_EQ(checks, QStringList{QStringLiteral("itemchanged 1 hs_ 13")});
            EXPECT_FALSE(dw.textPending());
        } else {
            EXPECT_EQ(dw.item(1, QStringLiteral("hs_")).toLongLong(), 0);
            EXPECT_TRUE(checks.isEmpty());
            EXPECT_EQ(view->editText(), QStringLiteral("乳业"));
        }
    }
}

// The pick lists' grid definitions, read with the arguments that the lookups and the barcode
// resolver pack.
struct PickList {
    const char* grid;
    const char* argument;
    QList<qlonglong> codes;
};

const PickList kPickLists[] = {
    // Goods by supplier, by name, by the beginning of the barcode, by group with supplier 9999;
    // never goods in state 2 or 0-supplier goods.
    {"d_m1sp", "00000012032000%----%", {20001, 20002, 20006, 100000001}},
    {"d_m1sp", "00000014032000%----%", {9999, 10000, 20011, 20012}},
    {"d_m1sp", "00000000032000%纯牛奶%", {20001, 20002, 100000001}},
    {"d_m1sp", "00000000032000%690000000050%", {20010, 20011}},
    {"d_m1sp", "99999999000005----", {20010, 20011, 20014}},
    {"d_m1sp", "99999999-00003----", {20012, 20014}},
    {"d_m1sp", "00000000032000%零号%", {}},
    {"d_m1hs", "%乳业%", {12, 13}},
    {"d_m1kh", "%阳光%", {10005, 10006}},
    {"d_m1kh", "2002", {10007}},
    {"d_m1fl", "%奶%", {100101, 10010101, 10010102}},
    {"d_m1sw", "0000%纯牛奶%", {20001, 20002, 100000001}},
    {"d_m1sw", "5", {20010, 20011}},
};

TEST_P(NameLookupTest, PickListsListWhatTheirKeysSay) {
    for (const PickList& p : kPickLists) {
        SCOPED_TRACE(std::string(p.grid) + " " + p.argument);
        grid::DataStore dw;
        ASSERT_TRUE(dw.setDefinition(QString::fromLatin1(p.grid)));
        dw.setTransaction(&t());
        ASSERT_GE(dw.retrieve({QString::fromUtf8(p.argument)}), 0) << dw.lastError().toStdString();
        t().commit();
        QList<qlonglong> codes;
        for (long long r = 1; r <= dw.rowCount(); ++r)
            codes << dw.item(r, 1).toLongLong();
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, p.codes);
    }
}

TEST_P(NameLookupTest, GoodsPickListShowsStockPricesAndColours) {
    grid::DataStore dw;
    ASSERT_TRUE(dw.setDefinition(QStringLiteral("d_m1sp")));
    dw.setTransaction(&t());
    ASSERT_GT(dw.retrieve({QStringLiteral("00050000032000%纯牛奶%")}), 0);
    t().commit();
    const long long milk = dw.find(QStringLiteral("co = 20001"));
    ASSERT_GT(milk, 0);
    EXPECT_DOUBLE_EQ(dw.item(milk, QStringLiteral("c_10")).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(dw.item(milk, QStringLiteral("pfj")).toDouble(), 3.2);
    EXPECT_EQ(dw.itemText(milk, dw.column(QStringLiteral("c_10"))), QStringLiteral("12.5"));

    // The name by the state, the barcode by the sign of the group.
    const auto colour = [&](const char* column, long long row) {
        return dw.evaluate(dw.definition().columns[dw.column(QString::fromLatin1(column)) - 1].color, row).toLongLong();
    };
    EXPECT_EQ(colour("ph", milk), 0);
    EXPECT_EQ(colour("ph", dw.find(QStringLiteral("co = 20002"))), 128);
    EXPECT_EQ(colour("tm", milk), 0);

    ASSERT_GT(dw.retrieve({QStringLiteral("99999999000005----")}), 0);
    EXPECT_EQ(colour("tm", dw.find(QStringLiteral("co = 20010"))), 255);
    ASSERT_GT(dw.retrieve({QStringLiteral("99999999-00003----")}), 0);
    EXPECT_EQ(colour("tm", dw.find(QStringLiteral("co = 20012"))), 128);
    t().commit();
}

BACKOFFICE_BOTH_BACKENDS(NameLookupTest);

// The lookups and the barcode resolver on the demo store's goods.
class DemoGoodsTest : public SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeGrid("t_hs_codes", sheetgrids::kCodes);
        ASSERT_TRUE(t().runScript(db::Schema::demoScript())) << t().sqlerrtext.toStdString();
    }
};

TEST_P(DemoGoodsTest, NamesAndBarcodesResolve) {
    auto sheet = std::make_unique<w_codes_hs>();
    s_w0 parm = editable();
    parm.dw = QStringLiteral("t_hs_codes");
    ui::Message m;
    m.powerobjectparm = parm;
    sheet->openWith(m);
    grid::DataStore& dw = *sheet->dw_1;
    ASSERT_EQ(dw.insertRow(0), 1);
    dw.setRow(1);

    // The real pick list, on which the user double-clicks the goods item `choice` (0: closes it).
    shared::registerWindows();
    qlonglong choice = 0;
    QStringList shown;
    ui->driveWindows([&](QWidget* w, ui::Message&) {
        auto* list = qobject_cast<w_m1*>(w);
        ASSERT_TRUE(list);
        shown.clear();
        for (long long r = 1; r <= list->dw_1->rowCount(); ++r)
            shown << list->dw_1->item(r, 1).toString();
        const long long row = list->dw_1->find(QStringLiteral("co = %1").arg(choice));
        if (row > 0)
            list->dw_1_doubleclicked(long(row));
        else
            list->reject();
    });

    EXPECT_EQ(sheet->dw_1_itemerror(1, QStringLiteral("hh"), QStringLiteral("苏打")), 1);
    EXPECT_EQ(dw.item(1, QStringLiteral("hh")), 1002);
    choice = 1032;
    EXPECT_EQ(sheet->dw_1_itemerror(1, QStringLiteral("hh"), QStringLiteral("可乐")), 1);
    EXPECT_EQ(dw.item(1, QStringLiteral("hh")), 1032);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"100000001", "1031", "1032"}));
    EXPECT_EQ(sheet->dw_1_itemerror(1, QStringLiteral("hs_"), QStringLiteral("粮油")), 1);
    EXPECT_EQ(dw.item(1, QStringLiteral("hs_")), 2);

    const std::pair<const char*, const char*> barcodes[] = {
        {"6950002010160", "10000001016"},  // a goods item's own barcode
        {"6950001810013", "10000001001"},  // an earlier package print of 1001
        {"6950003900019", "20100000001"},  // the case of cola
        {"6950009999999", "0"},
    };
    for (const auto& [typed, answer] : barcodes) {
        sheet->i_oc = QString::fromLatin1(typed);
        sheet->ue_qtmlx();
        EXPECT_EQ(sheet->i_oc, QString::fromLatin1(answer)) << typed;
    }
    // The red dates share group 7: the user picks one, or none.
    for (qlonglong picked : {1053, 0}) {
        choice = picked;
        sheet->i_oc = QStringLiteral("2000000010526");
        sheet->ue_qtmlx();
        EXPECT_EQ(sheet->i_oc, picked ? QStringLiteral("10000001053") : QStringLiteral("0"));
        EXPECT_EQ(ui->calls().last().parm.stringparm, QStringLiteral("d_m1sp99999999000007----"));
        EXPECT_TRUE(shown.contains(QStringLiteral("1052")) && shown.contains(QStringLiteral("1053")));
    }
    EXPECT_TRUE(boxes().isEmpty());
}

BACKOFFICE_BOTH_BACKENDS(DemoGoodsTest);

}  // namespace
