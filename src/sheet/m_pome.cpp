/*
 * Builds the grid's column pop-up menu from a fixed table of item names, texts and event names,
 * each action carrying its event name in its data. popup shows the menu, or asks the installed
 * chooser, and triggers the picked action's event on the window.
 */
#include "sheet/m_pome.h"

#include "platform/ui/Events.h"

#include <QMenu>

namespace {

struct Item {
    const char* name;
    const char* text;
    const char* event;
};

const Item kItems[] = {
    {"m_qxgl", "取消该列(从右到左)", "ue_qxgl"},
    {"m_hfqbl", "恢复全列(退出生效)", "ue_hfqbl"},
    {"m_zxx", "组合该列正向序", "ue_zxx"},
    {"m_fxx", "组合该列反向序", "ue_fxx"},
    {"m_hfwz", "恢复位置(退出生效)", "ue_hfwz"},
    {"m_qzhx", "清已设组合序", "ue_qzhx"},
    {"m_列宽度设0", "列宽度设0", "ue_lkds0"},
};

// One chooser shared by every menu through setChooser and popup; an empty one means the real menu.
m_pome::Chooser& chooser() {
    static m_pome::Chooser c;
    return c;
}

}  // namespace

m_pome::m_pome(QObject* window) : window_(window), m_pm1_(new QMenu(QStringLiteral("pm1"))) {
    m_pm1_->setObjectName(QStringLiteral("m_pm1"));
    for (const Item& i : kItems) {
        QAction* a = m_pm1_->addAction(QString::fromUtf8(i.text));
        a->setObjectName(QString::fromUtf8(i.name));
        a->setData(QString::fromLatin1(i.event));
    }
}

m_pome::~m_pome() { delete m_pm1_; }

QAction* m_pome::item(const QString& name) const {
    for (QAction* a : m_pm1_->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void m_pome::popup(const QPoint& global) {
    QAction* picked = chooser() ? chooser()(*m_pm1_, global) : m_pm1_->exec(global);
    // The window is held through a QPointer, so a destroyed window reads null and no event is
    // sent.
    if (picked && window_)
        ui::triggerEvent(window_, picked->data().toString());
}

void m_pome::setChooser(Chooser c) { chooser() = std::move(c); }
