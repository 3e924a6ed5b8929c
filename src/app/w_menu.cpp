/*
 * Shows the launch entries as a tree grouped by entry group and opens the entry that the user
 * activates. The tree is rebuilt whenever g_zc or the number of entries changes; while g_zc is
 * set, only basic entries are listed. A timer checks both values every 300 ms. Items store their
 * group and caption in item roles, and activation looks the entry up again in launchEntries().
 */
#include "app/w_menu.h"

#include "platform/ui/Events.h"
#include "shared/Globals.h"
#include "shared/Launcher.h"
#include "sheet/Help.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Custom item roles that hold each entry's group and caption, so an activated item can be matched
// back to its entry.
constexpr int kGroupRole = Qt::UserRole;
constexpr int kCaptionRole = Qt::UserRole + 1;

}  // namespace

w_menu::w_menu(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("功能菜单"));
    st_1_ = new QLabel(this);
    tv_1_ = new QTreeWidget(this);
    tv_1_->setObjectName(QStringLiteral("tv_1"));
    tv_1_->setHeaderHidden(true);
    tv_1_->setRootIsDecorated(true);
    tv_1_->setUniformRowHeights(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(st_1_);
    layout->addWidget(tv_1_, 1);
    connect(tv_1_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) { itemActivated(item); });

    // g_zc changes without a word to this sheet; a light look keeps the list in step.
    watch_ = new QTimer(this);
    watch_->setInterval(300);
    connect(watch_, &QTimer::timeout, this, [this] {
        // Only g_zc and the entry count are compared. A change that keeps the count the same does
        // not trigger a rebuild.
        if (shownBasic_ != g().g_zc || shownEntries_ != launchEntries().size())
            refresh();
    });
    watch_->start();
    refresh();
}

void w_menu::refresh() {
    shownBasic_ = g().g_zc;
    const QList<LaunchEntry> entries = launchEntries();
    shownEntries_ = entries.size();
    st_1_->setText(shownBasic_ ? QStringLiteral("基本功能（双击或回车打开）")
                               : QStringLiteral("扩展功能（双击或回车打开）"));

    tv_1_->clear();
    QHash<QString, QTreeWidgetItem*> groups;
    for (const LaunchEntry& e : entries) {
        if (shownBasic_ && !e.basic)
            continue;
        // Taking a reference into the hash creates each group item on its first entry only. Groups
        // appear in the order of their first entry.
        QTreeWidgetItem*& group = groups[e.group];
        if (!group) {
            group = new QTreeWidgetItem(tv_1_, QStringList{e.group});
            // Group items are enabled but not selectable.
            group->setFlags(Qt::ItemIsEnabled);
        }
        auto* item = new QTreeWidgetItem(group, QStringList{e.caption});
        item->setData(0, kGroupRole, e.group);
        item->setData(0, kCaptionRole, e.caption);
    }
    tv_1_->expandAll();
}

QStringList w_menu::captions() const {
    QStringList out;
    for (int i = 0; i < tv_1_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = tv_1_->topLevelItem(i);
        for (int k = 0; k < group->childCount(); ++k)
            out << group->child(k)->text(0);
    }
    return out;
}

void w_menu::ue_open() { itemActivated(tv_1_->currentItem()); }

void w_menu::ue_help() { sheet::showHelp(0, this); }

void w_menu::itemActivated(QTreeWidgetItem* item) {
    // Group rows have no parent and are ignored. Only entry rows open something.
    if (!item || !item->parent())
        return;
    const QString group = item->data(0, kGroupRole).toString();
    const QString caption = item->data(0, kCaptionRole).toString();
    // Looks the entry up again by group and caption. If it is no longer listed, nothing happens.
    for (const LaunchEntry& e : launchEntries()) {
        if (e.group == group && e.caption == caption) {
            launch(e);
            return;
        }
    }
}

void w_menu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape raises the m_exit_clicked event on the main menu and is not passed on to QWidget.
        ui::triggerEvent(g().m_menu, "m_exit_clicked");
        return;
    }
    QWidget::keyPressEvent(event);
}
