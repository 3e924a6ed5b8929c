#include "frame/w_m_mdi.h"

#include "frame/OwnPassword.h"
#include "frame/StationCommand.h"
#include "frame/StockIcons.h"
#include "frame/m_menu.h"
#include "platform/ui/Service.h"
#include "shared/FrameTitle.h"
#include "shared/Globals.h"
#include "shared/Notice.h"
#include "shared/Station.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

w_m_mdi::w_m_mdi(const QString& head, QWidget* parent) : QMainWindow(parent), head_(head) {
    setObjectName(QStringLiteral("w_m_mdi"));
    setWindowIcon(frame::frameIcon());
    mdi_1_ = new QMdiArea(this);
    mdi_1_->setObjectName(QStringLiteral("mdi_1"));
    mdi_1_->setBackground(QColor(192, 192, 192));
    mdi_1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_1_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_1_);
    g().w_m_mdi = this;
    menu_ = new m_menu(this);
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
    case Arrange::Cascade: mdi_1_->cascadeSubWindows(); break;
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

bool w_m_mdi::closeSheets() {
    for (QMdiSubWindow* sub : mdi_1_->subWindowList()) {
        if (!sub->close())
            return false;
    }
    return true;
}

void w_m_mdi::closeEvent(QCloseEvent* event) {
    if (closequery())
        event->ignore();
    else
        event->accept();
}

void w_m_mdi::ue_xgbrmm() { frame::changeOwnPassword(this); }

void w_m_mdi::ue_ygcsmm() { frame::setInitialPassword(this); }

void w_m_mdi::ue_bjjhsz() { frame::stationCommand(this); }
