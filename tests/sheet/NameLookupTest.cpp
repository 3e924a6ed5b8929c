#include "sheet/GoodsFixture.h"
#include "sheet/GridInput.h"
#include "platform/db/Schema.h"
#include "shared/SharedWindows.h"
#include "support/PickListAnswer.h"
#include "support/WindowInput.h"

#include <QApplication>
#include <QLineEdit>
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
        // The grid never takes the typed name itself, so the cursor stays in the cell.
        EXPECT_EQ(type(c.column, typed), -1);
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
// picked. With a picked code Enter goes on to the next column, and the arrow leaves the cursor on
// the code.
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
        {"Right at the end, picked", Qt::Key_Right, "20002,纯牛奶1L", "hh", 20002},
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
        gridinput::key(*s, Qt::Key_End);
        for (int i = 0; i < 3; ++i)
            gridinput::key(*s, Qt::Key_Backspace);
        real::type(s.get(), QStringLiteral("=12"));
        ASSERT_EQ(s->dw_1_view->editText(), QStringLiteral("=12"));
        ui->clear();
        ui->answerWindow(QString::fromUtf8(c.pickAnswer));
        gridinput::key(*s, c.key);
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

// What the user does after typing a supplier's name into the second row: each gesture asks the
// grid to take the name, which is looked up in its middle.
enum class Gesture {
    OtherCell, OtherRow, Tab, BackTab, Enter, Right, Left, Down, Up, PageDown, PageUp, LastPage,
    SaveKey, SaveButton, SaveMenuItem, CloseBox
};

// What the name finds: one supplier, or two offered in the pick list, where the user picks one
// or clicks 取消.
enum class Found { One, Picked, Cancelled };

// The grid never takes the typed name itself: once it has been looked up into its code, the
// cursor stays in the cell, which shows the code, so that the user sees what was found; the next
// move goes on without a second lookup. Enter is the exception, as it takes the typed text before
// it walks on. The pick list is a modal window of its own: it comes up in the middle of the
// gesture and takes whatever of it follows (the release of a press on another cell). A list
// closed without a choice keeps the name typed in its cell, from where nothing is written.
TEST_P(NameLookupTest, ALookedUpCodeKeepsTheCursorUntilTheNextMove) {
    writeGrid("t_hs_partners", kPartners);
    shared::registerWindows();
    const struct {
        const char* name;
        Gesture gesture;
        Found found;
        const char* at;    // the current cell after the gesture, while the sheet is open
        const char* next;  // after the same gesture again (Tab after a save); none after 取消
    } cases[] = {
        {"another cell", Gesture::OtherCell, Found::Picked, "2 hs_", "2 kh"},
        {"another cell, one match", Gesture::OtherCell, Found::One, "2 hs_", "2 kh"},
        {"another cell, 取消", Gesture::OtherCell, Found::Cancelled, "2 hs_", nullptr},
        {"another row", Gesture::OtherRow, Found::Picked, "2 hs_", "3 hs_"},
        {"Tab", Gesture::Tab, Found::Picked, "2 hs_", "2 kh"},
        {"Tab, one match", Gesture::Tab, Found::One, "2 hs_", "2 kh"},
        {"Tab, 取消", Gesture::Tab, Found::Cancelled, "2 hs_", nullptr},
        {"Shift+Tab", Gesture::BackTab, Found::Picked, "2 hs_", "2 yx_"},
        {"Enter", Gesture::Enter, Found::Picked, "2 kh", "2 xm"},
        {"Enter, one match", Gesture::Enter, Found::One, "2 kh", "2 xm"},
        {"Enter, 取消", Gesture::Enter, Found::Cancelled, "2 hs_", nullptr},
        {"Right at the end", Gesture::Right, Found::Picked, "2 hs_", "2 kh"},
        {"Right at the end, one match", Gesture::Right, Found::One, "2 hs_", "2 kh"},
        {"Left at the start", Gesture::Left, Found::Picked, "2 hs_", "2 yx_"},
        {"Down", Gesture::Down, Found::Picked, "2 hs_", "3 hs_"},
        {"Up", Gesture::Up, Found::Picked, "2 hs_", "1 hs_"},
        {"Page Down", Gesture::PageDown, Found::Picked, "2 hs_", "3 hs_"},
        {"Page Up", Gesture::PageUp, Found::Picked, "2 hs_", "1 hs_"},
        {"末页 F12", Gesture::LastPage, Found::Picked, "2 hs_", "3 hs_"},
        {"存盘 F1", Gesture::SaveKey, Found::Picked, "2 hs_", "2 kh"},
        {"存盘 button", Gesture::SaveButton, Found::Picked, "2 hs_", "2 kh"},
        {"存盘 button, 取消", Gesture::SaveButton, Found::Cancelled, "2 hs_", nullptr},
        {"存盘 menu item", Gesture::SaveMenuItem, Found::Picked, "2 hs_", "2 kh"},
        {"存盘 menu item, 取消", Gesture::SaveMenuItem, Found::Cancelled, "2 hs_", nullptr},
        // Closing offers the changes for saving; 是 closes only once they are written. A name
        // that found no code is nothing to save: the sheet closes without a question.
        {"close box", Gesture::CloseBox, Found::Picked, nullptr, nullptr},
        {"close box, 取消", Gesture::CloseBox, Found::Cancelled, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui->clear();
        exec(QStringLiteral("delete from jygtab"));
        for (int yx : {1, 2, 3})
            staff(yx, QStringLiteral("员工%1").arg(yx), 0, 0);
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
        ASSERT_EQ(dw.rowCount(), 3);
        sheet->log.clear();

        const bool one = c.found == Found::One;
        const QString typed = one ? QStringLiteral("新希望") : QStringLiteral("乳业");
        const qlonglong code = c.found == Found::Cancelled ? 0 : one ? 14 : 13;
        real::click(view, real::cell(view, 2, QStringLiteral("hs_")));
        real::type(top, typed);
        ASSERT_EQ(view->editText(), typed);

        const QPoint otherCell = real::cell(view, 2, QStringLiteral("kh"));
        const QPoint otherRow = real::cell(view, 3, QStringLiteral("hs_"));
        bool released = false;
        const auto gesture = [&](Gesture g) {
            switch (g) {
            case Gesture::OtherCell:
            case Gesture::OtherRow: {
                const QPoint at = g == Gesture::OtherCell ? otherCell : otherRow;
                released = false;
                real::press(view, at);
                if (!released)
                    real::release(view, at);
                break;
            }
            case Gesture::Tab: real::key(top, Qt::Key_Tab); break;
            case Gesture::BackTab: real::key(top, Qt::Key_Backtab, Qt::ShiftModifier); break;
            case Gesture::Enter: real::key(top, Qt::Key_Return); break;
            case Gesture::Right:
                real::key(top, Qt::Key_End);
                real::key(top, Qt::Key_Right);
                break;
            case Gesture::Left:
                real::key(top, Qt::Key_Home);
                real::key(top, Qt::Key_Left);
                break;
            case Gesture::Down: real::key(top, Qt::Key_Down); break;
            case Gesture::Up: real::key(top, Qt::Key_Up); break;
            case Gesture::PageDown: real::key(top, Qt::Key_PageDown); break;
            case Gesture::PageUp: real::key(top, Qt::Key_PageUp); break;
            case Gesture::LastPage: real::key(top, Qt::Key_F12); break;
            case Gesture::SaveKey: real::key(top, Qt::Key_F1); break;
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
                const QRect close = controls->style()->subControlRect(QStyle::CC_MdiControls, &box,
                                                                      QStyle::SC_MdiCloseButton, controls);
                ASSERT_FALSE(close.isEmpty());
                if (c.found != Found::Cancelled)
                    ui->answer(1);  // 数据已有改变，确认是否存盘？ 是
                real::click(controls, close.center());
                break;
            }
            }
            QApplication::processEvents();
        };

        QStringList offered;
        if (!one) {
            // The release of the press on another cell comes while the list is up.
            ui->driveWindows(answerPickList(top, code, offered, [&] {
                if (c.gesture == Gesture::OtherCell || c.gesture == Gesture::OtherRow) {
                    real::release(view, c.gesture == Gesture::OtherCell ? otherCell : otherRow);
                    released = true;
                }
            }));
        }
        gesture(c.gesture);
        ui->driveWindows({});

        const QStringList requests = one ? QStringList() : QStringList{QStringLiteral("d_m1hs%乳业%")};
        EXPECT_EQ(pickRequests(), requests);
        EXPECT_EQ(offered, one ? QStringList() : (QStringList{"12", "13"}));
        const bool saved = c.gesture == Gesture::SaveKey || c.gesture == Gesture::SaveButton ||
                           c.gesture == Gesture::SaveMenuItem || c.gesture == Gesture::CloseBox;
        const qlonglong stored = saved ? code : 0;
        EXPECT_EQ(value(QStringLiteral("select ysn from jygtab where yx# = 2")).toLongLong(), stored);
        EXPECT_EQ(value(QStringLiteral("select count(*) from jygtab where ysn <> 0 or gw# <> 0")).toInt(), stored ? 1 : 0);
        const QStringList asked = c.gesture == Gesture::CloseBox && c.found != Found::Cancelled
                                      ? QStringList{QStringLiteral("确认/数据已有改变，确认是否存盘？")}
                                      : QStringList();
        EXPECT_EQ(boxes(), asked);
        ASSERT_EQ(bool(alive), c.at != nullptr);
        if (!alive)
            continue;
        const auto current = [&] {
            return QStringLiteral("%1 %2").arg(dw.currentRow()).arg(dw.columnName(dw.currentColumn()));
        };
        EXPECT_EQ(current(), QString::fromLatin1(c.at));
        EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget()));
        const QString shown = c.found == Found::Cancelled ? typed : QString::number(code);
        if (current() == QLatin1String("2 hs_")) {
            // The cell's editor, with the focus, shows what the cell now holds.
            auto* editor = qobject_cast<QLineEdit*>(view->editor());
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->text(), shown);
            EXPECT_EQ(QApplication::focusWidget(), editor);
        }
        EXPECT_EQ(dw.item(2, QStringLiteral("hs_")).toLongLong(), code);
        EXPECT_EQ(dw.textPending(), c.found == Found::Cancelled);
        const QStringList checks = c.found == Found::Cancelled
                                       ? QStringList()
                                       : QStringList{QStringLiteral("itemchanged 2 hs_ %1").arg(code)};
        EXPECT_EQ(sheet->log.filter(QStringLiteral("itemchanged")), checks);
        if (!c.next)
            continue;

        // The next move goes where the user was going, without a second lookup or refusal.
        gesture(saved ? Gesture::Tab : c.gesture);
        ui->driveWindows({});
        EXPECT_EQ(current(), QString::fromLatin1(c.next));
        EXPECT_EQ(pickRequests(), requests);
        EXPECT_EQ(boxes(), asked);
        EXPECT_EQ(dw.item(2, QStringLiteral("hs_")).toLongLong(), code);
        EXPECT_EQ(sheet->log.filter(QStringLiteral("itemchanged")), checks);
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
