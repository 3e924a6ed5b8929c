#include "frame/w_m_mdi.h"

#include "frame/OwnPassword.h"
#include "frame/StationCommand.h"
#include "frame/StockIcons.h"
#include "frame/m_menu.h"
#include "platform/ui/Action.h"
#include "platform/ui/Events.h"
#include "platform/ui/Service.h"
#include "shared/FrameTitle.h"
#include "shared/Globals.h"
#include "shared/Notice.h"
#include "shared/Station.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <algorithm>

w_m_mdi::w_m_mdi(const QString& head, QWidget* parent) : QMainWindow(parent), head_(head) {
    setObjectName(QStringLiteral("w_m_mdi"));
    setWindowIcon(frame::frameIcon());
    mdi_1_ = new QMdiArea(this);
    mdi_1_->setObjectName(QStringLiteral("mdi_1"));
    mdi_1_->setBackground(QColor(192, 192, 192));
    mdi_1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_1_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A sheet that closes gives way to the one that was active before it, as a sheet opened from
    // another returns the user to that one.
    mdi_1_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdi_1_);
    g().w_m_mdi = this;
    menu_ = new m_menu(this);
    // A sheet only gets put away as an icon while it is the active one.
    connect(mdi_1_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (!sub)
            return;
        connect(sub, &QMdiSubWindow::windowStateChanged, this, &w_m_mdi::sheetStateChanged, Qt::UniqueConnection);
        // A sheet just opened or brought forward takes the keyboard, so that its keys (Esc among
        // them) reach it without a click first; once the toolkit has finished activating it.
        QMetaObject::invokeMethod(this, &w_m_mdi::keepSheetFocus, Qt::QueuedConnection);
    });
}

w_m_mdi::~w_m_mdi() {
    if (g().w_m_mdi == this)
        g().w_m_mdi = nullptr;
}

void w_m_mdi::open() {
    setWindowTitle(openingFrameTitle(head_));
    if (QScreen* s = screen())
        resize(s->availableGeometry().size());
    unreadNotice();
}

QMdiSubWindow* w_m_mdi::activeSubWindow() const { return mdi_1_->currentSubWindow(); }

QWidget* w_m_mdi::activeSheet() const {
    QMdiSubWindow* sub = activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

void w_m_mdi::arrangeSheets(Arrange how) {
    switch (how) {
    case Arrange::Cascade: {
        // The sheets are cascaded in the order they lie on each other, so that each one's title
        // bar shows below the one in front of it and the sheet in front stays there.
        const QMdiArea::WindowOrder order = mdi_1_->activationOrder();
        mdi_1_->setActivationOrder(QMdiArea::StackingOrder);
        mdi_1_->cascadeSubWindows();
        mdi_1_->setActivationOrder(order);
        // The toolkit cascades each sheet at the size the sheet asks for, which for a sheet that
        // has only been shown maximised is a bare title bar: every sheet gets two thirds of the
        // client area instead, as far as its place in the cascade leaves room.
        const QSize area = mdi_1_->viewport()->size();
        const QSize wanted = area * 2 / 3;
        for (QMdiSubWindow* sub : mdi_1_->subWindowList()) {
            if (sub->isMinimized())
                continue;
            const QSize room(area.width() - sub->x(), area.height() - sub->y());
            sub->resize(wanted.boundedTo(room).expandedTo(sub->minimumSizeHint()));
        }
        break;
    }
    case Arrange::Tile: mdi_1_->tileSubWindows(); break;
    case Arrange::Layer: {
        // Every sheet fills the client area, the active one on top.
        QMdiSubWindow* active = activeSubWindow();
        const QRect area = mdi_1_->viewport()->rect();
        for (QMdiSubWindow* sub : mdi_1_->subWindowList()) {
            if (sub->isMinimized() || sub->isMaximized())
                sub->showNormal();
            sub->setGeometry(area);
        }
        if (active)
            mdi_1_->setActiveSubWindow(active);
        break;
    }
    }
}

// The toolkit keeps a sheet that was put away as an icon the active one, so the commands and the
// basic/extended switch went to the icon while another sheet stood in view. The sheet in view
// that was active last takes over, as the highlighted title bars then show.
void w_m_mdi::sheetStateChanged(Qt::WindowStates before, Qt::WindowStates now) {
    auto* sub = qobject_cast<QMdiSubWindow*>(sender());
    if (!sub || !(now & Qt::WindowMinimized) || (before & Qt::WindowMinimized))
        return;
    // After the toolkit has finished putting the sheet away, which may activate it once more.
    QMetaObject::invokeMethod(
        this,
        [this, icon = QPointer<QMdiSubWindow>(sub)] {
            if (!icon || !icon->isMinimized() || activeSubWindow() != icon)
                return;
            const QList<QMdiSubWindow*> recent = mdi_1_->subWindowList(QMdiArea::ActivationHistoryOrder);
            for (auto it = recent.rbegin(); it != recent.rend(); ++it) {
                if (*it != icon && (*it)->isVisible() && !(*it)->isMinimized()) {
                    mdi_1_->setActiveSubWindow(*it);
                    return;
                }
            }
        },
        Qt::QueuedConnection);
}

bool w_m_mdi::closequery() {
    if (ui::messageBox(QStringLiteral("退出确认"), QStringLiteral("真要退出系统吗？"), ui::Icon::Exclamation,
                       ui::Buttons::OKCancel, 2) != 1)
        return true;
    // Each sheet's own closing step runs (and may keep it open) before the station is given up.
    if (!closeSheets())
        return true;
    releaseStation();
    return false;
}

bool w_m_mdi::isMenuSheet(const QWidget* sheet) { return sheet && ui::className(sheet) == QLatin1String("w_menu"); }

bool w_m_mdi::closeSheets() {
    // The menu sheet goes last: when a sheet stays open, the exit stops with the menu sheet still
    // there, so that sheets can be opened and the exit tried again.
    QList<QMdiSubWindow*> order = mdi_1_->subWindowList();
    std::stable_partition(order.begin(), order.end(), [](QMdiSubWindow* sub) { return !isMenuSheet(sub->widget()); });
    for (QMdiSubWindow* sub : order) {
        // In front, so that a question of its closing step is seen over the sheet it is about.
        mdi_1_->setActiveSubWindow(sub);
        if (!sub->close())
            return false;
    }
    return true;
}

bool w_m_mdi::event(QEvent* event) {
    // Runs before the toolkit hands the focus back to the frame, so that it lands in the sheet.
    if (event->type() == QEvent::WindowActivate)
        keepSheetFocus();
    return QMainWindow::event(event);
}

namespace {

QWidget* firstFocusable(QWidget* root) {
    for (QWidget* w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            return w;
    }
    return nullptr;
}

}  // namespace

// A modal window takes the activation from the frame. When a command goes on after its answer
// (a deleted row, a new retrieval), the widget that had the focus may be gone by the time the
// window system gives the frame the activation back, and the toolkit would then focus the first
// widget of the frame, which makes the menu sheet the active sheet and puts the maximised one
// behind it. The focus goes back into the sheet that is active instead.
void w_m_mdi::keepSheetFocus() {
    QMdiSubWindow* sub = activeSubWindow();
    if (!sub)
        return;
    // The sheet's own frame holding the focus is not the sheet holding it: keys go past the sheet.
    QWidget* focus = focusWidget();
    if (focus && focus->isVisible() && focus != sub && (sub->isAncestorOf(focus) || !mdi_1_->isAncestorOf(focus)))
        return;
    QWidget* target = sub->widget() ? firstFocusable(sub->widget()) : nullptr;
    (target ? target : sub)->setFocus(Qt::ActiveWindowFocusReason);
}

void w_m_mdi::closeEvent(QCloseEvent* event) {
    // Closing the program is one action, every sheet's closing step in it.
    const ui::Action action;
    if (closequery())
        event->ignore();
    else
        event->accept();
}

void w_m_mdi::ue_xgbrmm() { frame::changeOwnPassword(this); }

void w_m_mdi::ue_ygcsmm() { frame::setInitialPassword(this); }

void w_m_mdi::ue_bjjhsz() { frame::stationCommand(this); }
