/*
 * Builds the frame's menu bar and toolbar from one fixed table and turns their clicks into
 * actions. Each row becomes a QAction, or a menu when it is a heading, and is filed in items_
 * under its object name. clicked chooses what to do from the row's Does value, most often passing
 * the row's event name to the active sheet through route. The object registers itself in
 * g().m_menu while it lives. Its basic and extended switch flips g_zc and the switch item's text.
 */
#include "frame/m_menu.h"

#include "frame/StockIcons.h"
#include "frame/w_m_mdi.h"
#include "platform/ui/Action.h"
#include "platform/ui/Events.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"
#include "shared/Settings.h"

#include <QAction>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

// What a row does when chosen; clicks on Heading and Nothing rows do nothing.
enum class Does { Heading, Route, Print, Fax, Exit, Zc, Nothing, About, Calculator, DateTime, Cascade, Layer, Tile };

// One row of the table. gap asks for a separator before the row's toolbar button, event is the
// name handed to the sheet, and toolText is the button's text and tooltip.
struct m_menu::Spec {
    const char* name;
    const char* under;  // nullptr: an entry of the menu bar
    const char* text;
    QKeySequence key;
    const char* picture;  // nullptr: no toolbar button
    const char* toolText;
    bool gap;
    Does does;
    const char* event;
};

m_menu::m_menu(w_m_mdi* frame) : QObject(frame), frame_(frame) {
    setObjectName(QStringLiteral("m_menu"));
    // The menu is built before it is made known through g().m_menu, so it is never reachable there
    // half built.
    build();
    g().m_menu = this;
}

m_menu::~m_menu() {
    // Cleared only if it still points here, so a later menu that replaced it stays registered.
    if (g().m_menu == this)
        g().m_menu = nullptr;
}

namespace {

using Spec = m_menu::Spec;

const QList<Spec>& specs() {
    // A static table, because the lambdas in build keep references to its rows for the whole run.
    // Headings must come before their items, since build looks a heading up by name when an item
    // is added. m_exit is the only row with a picture and no heading, so it alone gets a separate
    // toolbar action.
    static const QList<Spec> all{
        {"m_fy_", nullptr, "翻页(&P)", {}, nullptr, nullptr, false, Does::Heading, nullptr},
        {"m_top", "m_fy_", "首页\tF11", QKeySequence(Qt::Key_F11), "VCRFirst!", "首页(F11)", false, Does::Route,
         "ue_tofirst"},
        {"m_up", "m_fy_", "前页", {}, "VCRPrior!", "前页", false, Does::Route, "ue_uppage"},
        {"m_next", "m_fy_", "后页", {}, "VCRNext!", "后页", false, Does::Route, "ue_dwpage"},
        {"m_last", "m_fy_", "末页\tF12", QKeySequence(Qt::Key_F12), "VCRLast!", "末页(F12)", false, Does::Route,
         "ue_toend"},
        {"m_jl_", nullptr, "记录(&R)", {}, nullptr, nullptr, false, Does::Heading, nullptr},
        {"m_insert", "m_jl_", "增加\tIns", QKeySequence(Qt::Key_Insert), "Insert5!", "增加(Ins)", true, Does::Route,
         "ue_insert"},
        {"m_d", "m_jl_", "删除\tAlt+Del", QKeySequence(Qt::ALT | Qt::Key_Delete), "Custom094!", "删除(Alt+Del)", false,
         Does::Route, "ue_delete"},
        {"m_jh_", nullptr, "集合(&J)", {}, nullptr, nullptr, false, Does::Heading, nullptr},
        {"m_save", "m_jh_", "存盘\tF1", QKeySequence(Qt::Key_F1), "Save!", "存盘(F1)", true, Does::Route, "ue_save"},
        {"m_print", "m_jh_", "打印\tF2", QKeySequence(Qt::Key_F2), "Custom074!", "打印(F2)", false, Does::Print,
         "ue_print"},
        {"m_xz", "m_jh_", "下载\tF3", QKeySequence(Qt::Key_F3), "SetVariable!", "下载(F3)", false, Does::Route,
         "ue_xz"},
        {"m_sign", "m_jh_", "签名\tF4", QKeySequence(Qt::Key_F4), "Custom072!", "签名(F4)", false, Does::Route,
         "ue_sign"},
        {"m_retrieve", "m_jh_", "重取\tF5", QKeySequence(Qt::Key_F5), "Undo!", "重取(F5)", false, Does::Route,
         "ue_retrieve"},
        {"m_sz", "m_jh_", "上载\tF6", QKeySequence(Qt::Key_F6), "DeclareVariable!", "上载(F6)", false, Does::Route,
         "ue_sz"},
        {"m_gj_", nullptr, "工具(&T)", {}, nullptr, nullptr, false, Does::Heading, nullptr},
        {"m_query", "m_gj_", "万能查询器\tF7", QKeySequence(Qt::Key_F7), "Custom001!", "万能查询器(F7)", true,
         Does::Route, "ue_where"},
        {"m_rate", "m_gj_", "率\tF8", QKeySequence(Qt::Key_F8), "Compute5!", "率(F8)", false, Does::Route, "ue_rate"},
        {"m_resign", "m_gj_", "反签", {}, "EditStops5!", "反签", false, Does::Route, "ue_resign"},
        {"m_hfqbl", "m_gj_", "恢复全部列", {}, "SelectReturn!", "恢复全部列", false, Does::Route, "ue_hfqbl"},
        {"m_jsq", "m_gj_", "计算器\tF9", QKeySequence(Qt::Key_F9), "Compute!", "计算器(F9)", false, Does::Calculator,
         nullptr},
        {"m_rqsj", "m_gj_", "日期/时间\tF10", QKeySequence(Qt::Key_F10), "Custom063!", "日期/时间(F10)", false,
         Does::DateTime, nullptr},
        {"m_fax", "m_gj_", "传真", {}, "Report!", "传真", false, Does::Fax, "ue_print"},
        {"m_ck_", nullptr, "窗口(&W)", {}, nullptr, nullptr, false, Does::Heading, nullptr},
        {"m_wcd", "m_ck_", "层叠", {}, "Cascade!", "层叠", true, Does::Cascade, nullptr},
        {"m_wpp", "m_ck_", "平铺", {}, "Layer!", "平铺", false, Does::Layer, nullptr},
        {"m_wpl", "m_ck_", "排列", {}, "Tile!", "排列", false, Does::Tile, nullptr},
        {"m_exit", nullptr, "退出(&E)", {}, "Exit!", "退出(Esc)", true, Does::Exit, nullptr},
        {"m_h", nullptr, "帮助(&H)", {}, nullptr, nullptr, false, Does::Route, "ue_help"},
        {"m_zc", nullptr, "[基本]", {}, nullptr, nullptr, false, Does::Zc, nullptr},
        {"m_home_", nullptr, "Home_快查键", {}, nullptr, nullptr, false, Does::Nothing, nullptr},
        {"m_关于", nullptr, "关于", {}, nullptr, nullptr, false, Does::About, nullptr},
    };
    return all;
}

}  // namespace

void m_menu::build() {
    QMenuBar* bar = frame_->menuBar();
    toolbar_ = new QToolBar(QStringLiteral("工具栏"), frame_);
    toolbar_->setObjectName(QStringLiteral("m_menu_toolbar"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar_->setIconSize(QSize(24, 24));
    toolbar_->setMovable(false);
    frame_->addToolBar(Qt::TopToolBarArea, toolbar_);

    // Headings made so far, by name, filled as the table is walked in order.
    QHash<QString, QMenu*> headings;
    for (const Spec& spec : specs()) {
        const QString name = QString::fromUtf8(spec.name);
        if (spec.does == Does::Heading) {
            QMenu* menu = bar->addMenu(QString::fromUtf8(spec.text));
            menu->setObjectName(name);
            headings.insert(name, menu);
            // The heading's own action is kept too, so item() finds headings as well as items.
            items_.insert(name, menu->menuAction());
            continue;
        }
        auto* action = new QAction(QString::fromUtf8(spec.text), this);
        action->setObjectName(name);
        // The event it hands to the active sheet, as the pop-up column menu keeps its own.
        if (spec.event)
            action->setData(QString::fromLatin1(spec.event));
        if (!spec.key.isEmpty())
            action->setShortcut(spec.key);
        if (spec.picture) {
            // An entry of the menu bar keeps its text there: its button is an action of its own.
            QAction* button = spec.under ? action : new QAction(this);
            button->setIcon(frame::stockIcon(QString::fromLatin1(spec.picture)));
            button->setIconText(QString::fromUtf8(spec.toolText));
            button->setToolTip(QString::fromUtf8(spec.toolText));
            if (button != action) {
                button->setObjectName(name + QStringLiteral("_button"));
                connect(button, &QAction::triggered, this, [this, &spec] { clicked(spec); });
            }
            // The separator goes only between buttons, never first: m_insert, the fifth button,
            // gets one after the four paging buttons.
            if (spec.gap && !toolbar_->actions().isEmpty())
                toolbar_->addSeparator();
            toolbar_->addAction(button);
        }
        if (spec.under)
            headings.value(QString::fromUtf8(spec.under))->addAction(action);
        else
            bar->addAction(action);
        // For m_exit, both this action and its separate button lead to clicked. For every other
        // row with a picture, the button is this same action.
        connect(action, &QAction::triggered, this, [this, &spec] { clicked(spec); });
        items_.insert(name, action);
    }
}

void m_menu::clicked(const Spec& spec) {
    // A menu item or toolbar button is one action, whatever it sets off (m_exit closes a sheet).
    const ui::Action action;
    switch (spec.does) {
    case Does::Route: route(spec.event); break;
    // Print and fax both send ue_print to the sheet and differ only in g_btt: 0 for print, 1 for
    // fax.
    case Does::Print: route(spec.event, 0); break;
    case Does::Fax: route(spec.event, 1); break;
    case Does::Exit: m_exit_clicked(); break;
    case Does::Zc: m_zc_clicked(); break;
    case Does::About: m_about_clicked(); break;
    case Does::Calculator: m_jsq_clicked(); break;
    case Does::DateTime: m_rqsj_clicked(); break;
    case Does::Cascade: frame_->arrangeSheets(w_m_mdi::Arrange::Cascade); break;
    case Does::Layer: frame_->arrangeSheets(w_m_mdi::Arrange::Layer); break;
    case Does::Tile: frame_->arrangeSheets(w_m_mdi::Arrange::Tile); break;
    case Does::Heading:
    case Does::Nothing: break;
    }
}

// A negative btt leaves g_btt as it is.
void m_menu::route(const char* event, int btt) {
    QWidget* sheet = frame_->activeSheet();
    if (!sheet)
        return;
    // Only with a sheet, so that without one g_btt keeps its value.
    if (btt >= 0)
        g().g_btt = btt;
    ui::triggerEvent(sheet, event);
}

void m_menu::m_exit_clicked() {
    QMdiSubWindow* sub = frame_->activeSubWindow();
    if (!sub || !sub->widget())
        return;
    // Leaving the menu sheet closes the whole frame, and leaving any other sheet closes only that
    // sheet. Without an active sheet, nothing happens.
    if (w_m_mdi::isMenuSheet(sub->widget()))
        frame_->close();
    else
        sub->close();
}

void m_menu::m_zc_clicked() {
    QWidget* sheet = frame_->activeSheet();
    // The switch works only while the menu sheet is active; elsewhere a click leaves g_zc and the
    // item's text unchanged.
    if (!w_m_mdi::isMenuSheet(sheet))
        return;
    QAction* zc = item(QStringLiteral("m_zc"));
    // The text follows g_zc. When g_zc is true, it becomes false and the item shows the
    // angle-bracket caption; when it is false, the reverse happens.
    if (g().g_zc) {
        zc->setText(QStringLiteral("<扩展>"));
        g().g_zc = false;
    } else {
        zc->setText(QStringLiteral("[基本]"));
        g().g_zc = true;
    }
}

void m_menu::m_about_clicked() {
    ui::messageBox(QStringLiteral("关于"),
                   QStringLiteral("商店后台管理\n\n员工、商品与供货商资料的维护，查询、打印、权限设置与员工短信。"),
                   ui::Icon::Information, ui::Buttons::OK);
}

void m_menu::m_jsq_clicked() {
    // The command is read from the settings under programs and calculator, and the third argument
    // is used when none is set there.
    ui::service().run(
        setting(QStringLiteral("programs"), QStringLiteral("calculator"), QStringLiteral("gnome-calculator")));
}

void m_menu::m_rqsj_clicked() {
    // The date and time program is found the same way, under the key datetime.
    ui::service().run(setting(QStringLiteral("programs"), QStringLiteral("datetime"),
                              QStringLiteral("gnome-control-center datetime")));
}
