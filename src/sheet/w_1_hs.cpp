// The base sheet's controls, window events and its place in the frame.
#include "sheet/w_1_hs.h"

#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "platform/ui/Events.h"
#include "platform/ui/Action.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Service.h"
#include "platform/ui/Units.h"
#include "shared/Globals.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>

namespace {

// The system's codes for the refusals that the sheet's messages tell apart, so that they read
// the same on every database; any other refusal keeps the database's own number.
long systemCode(const grid::DbError& e) {
    switch (e.kind) {
    case grid::DbError::Kind::MissingValue: return dbcode::MissingValue;
    case grid::DbError::Kind::DuplicateKey: return dbcode::DuplicateKey;
    case grid::DbError::Kind::RowChanged: return dbcode::RowChanged;
    case grid::DbError::Kind::Contended: return dbcode::Contended;
    case grid::DbError::Kind::SeveralRows: return dbcode::SeveralRows;
    case grid::DbError::Kind::Locked: return dbcode::Locked;
    case grid::DbError::Kind::ConnectionLost:
    case grid::DbError::Kind::Other: break;
    }
    return e.code;
}

}  // namespace

w_1_hs::w_1_hs(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    createControls();
    QWidget::resize(ui::unitsToPixelsX(3278), ui::unitsToPixelsY(2120));
    // A maintenance sheet opens maximized in the frame.
    setProperty("openMaximized", true);
}

w_1_hs::~w_1_hs() = default;

void w_1_hs::createControls() {
    dw_dpl.create(this, QStringLiteral("dw_dpl"));
    dw_dpl->setDefinition(QStringLiteral("d_4zxzc"));
    dw_dpl.on.doubleclicked = [this](const grid::ControlPointer& p) {
        dw_dpl_doubleclicked(p.xpos, p.ypos, p.row, p.dwo);
    };
    dw_dpl_view = dw_dpl.view();
    dw_dpl_view->setGeometry(ui::unitsRect(2176, 1544, 1481, 172));
    dw_dpl_view->setEnabled(false);
    dw_dpl_view->setVisible(false);

    st_help = new QLabel(this);
    st_help->setObjectName(QStringLiteral("st_help"));
    st_help->setGeometry(ui::unitsRect(626, 304, 453, 56));
    st_help->setFrameShape(QFrame::Box);
    st_help->setAutoFillBackground(true);
    QPalette help = st_help->palette();
    help.setColor(QPalette::Window, Qt::white);
    help.setColor(QPalette::WindowText, Qt::blue);
    st_help->setPalette(help);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    st_help->setFont(font);
    st_help->setVisible(false);

    dw_1.create(this, QStringLiteral("dw_1"));
    relayDw1();
    dw_1_view = dw_1.view();
    dw_1_view->setGeometry(ui::unitsRect(0, 0, 3168, 1968));

    // The page list and the help text come up over the grid, above it as designed: made first,
    // they would lie under it, where no click reaches them.
    dw_dpl_view->QWidget::raise();
    st_help->raise();
    setTabOrder(dw_1_view, dw_dpl_view);
    dw_1_view->setFocus();
}

void w_1_hs::relayDw1() {
    grid::GridControl::Relay& on = dw_1.on;
    on.itemerror = [this](long row, const QString& dwo, const QString& data) { return dw_1_itemerror(row, dwo, data); };
    on.itemchanged = [this](long row, const QString& dwo, const QString& data) {
        return dw_1_itemchanged(row, dwo, data);
    };
    on.dberror = [this](const grid::DbError& e) {
        // A server out of reach leaves what the user has not saved on the sheet, to be written
        // once the server answers again; where nothing is unsaved, there is nothing to promise.
        QString text = e.text;
        if (e.kind == grid::DbError::Kind::ConnectionLost && !e.outcomeUnknown && !e.dropDown &&
            (hasChanges() || dw_1->textPending()))
            text += QStringLiteral("\n\n屏幕上未存盘的数据都还在；下一次操作时会再连接。");
        return dw_1_dberror(systemCode(e), text, e.sql, e.buffer, long(e.row));
    };
    on.clicked = [this](const grid::ControlPointer& p) {
        clickModifiers_ = p.modifiers;
        dw_1_clicked(p.xpos, p.ypos, p.row, p.dwo);
    };
    on.doubleclicked = [this](const grid::ControlPointer& p) { dw_1_doubleclicked(p.xpos, p.ypos, p.row, p.dwo); };
    on.rbuttondown = [this](const grid::ControlPointer& p) { dw_1_rbuttondown(p.xpos, p.ypos, p.row, p.dwo); };
    on.ue_key = [this](int keyCode, unsigned long keyflags) { return dw_1_ue_key(keyCode, keyflags); };
    on.mousemove = [this](const grid::ControlPointer& p) { dw_1_ue_mouseon(p.keyflags, p.xpos, p.ypos); };
}

void w_1_hs::openWith(const ui::Message& parm) {
    message_ = parm;
    open();
    // A descendant's own opening may leave the base's out: its grid's stored layouts and print
    // form are still found by the grid's name.
    i_cl0.xdwn = dw_1->definitionName();
}

bool w_1_hs::locked() const {
    if (i_w0.zdr != 0)
        return true;
    const Globals& v = g();
    return v.g_zdxg && i_w0.zd != 0 && v.g_yxh != i_w0.zd && v.g_szg != 1;
}

QVariantList w_1_hs::retrievalValues() const {
    return {qlonglong(i_w0.lsh), i_w0.jt, i_w0.hsh, i_w0.t1, i_w0.t2, i_w0.dw, qlonglong(i_w0.hh)};
}

void w_1_hs::scrollToRow(long row) { dw_1_view->scrollToRow(row); }

void w_1_hs::activate() {}

void w_1_hs::activateAs(const QString& bbm) {
    i_bbm = bbm;
    setWindowTitle(g().g_jfm + i_bbm + i_j.s);
    g().g_ori = orii;
}

void w_1_hs::key(int keyCode, unsigned long) {
    if (keyCode == ui::keys::Esc)
        ui::triggerEvent(g().m_menu, "m_exit_clicked");
}

void w_1_hs::resize() {
    // The size of the sheet's window, frame included, not that of its client area.
    const QWidget* window = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    const int width = ui::pixelsToUnitsX(window->width()) - 30;
    const int height = ui::pixelsToUnitsY(window->height()) - 110;
    dw_1_view->resize(ui::unitsToPixelsX(qMax(0, width)), ui::unitsToPixelsY(qMax(0, height)));
}

void w_1_hs::dw_dpl_doubleclicked(int, int, long, const QString&) {
    dw_dpl_view->setEnabled(false);
    dw_dpl_view->setVisible(false);
}

// The grid's events that the base sheet leaves to its descendants.
int w_1_hs::dw_1_itemchanged(long, const QString&, const QString&) { return 0; }
void w_1_hs::dw_1_doubleclicked(int, int, long, const QString&) {}
void w_1_hs::dw_1_ue_key_0() {}
void w_1_hs::dw_1_ue_mouseon(unsigned long, int, int) {}

void w_1_hs::keyPressEvent(QKeyEvent* event) {
    const ui::Action action;
    const int code = ui::keyCode(event->key());
    if (code != 0)
        key(code, ui::keyflags(event->modifiers()));
    // Other keys go on to the frame (its shortcuts among them).
    if (code != ui::keys::Esc)
        QWidget::keyPressEvent(event);
}

void w_1_hs::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    resize();
}

void w_1_hs::closeEvent(QCloseEvent* event) {
    const ui::Action action;
    if (closequery() == 1)
        event->ignore();
    else
        event->accept();
}

void w_1_hs::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        activate();
}

bool w_1_hs::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        // Inside the frame the sub-window tells when the sheet becomes the active one; every
        // window of the frame would hear the frame's own activation.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            connect(sub, &QMdiSubWindow::windowStateChanged, this, &w_1_hs::subWindowStateChanged,
                    Qt::UniqueConnection);
        }
    }
    return QWidget::event(event);
}

void w_1_hs::subWindowStateChanged(Qt::WindowStates, Qt::WindowStates now) {
    // The old state that the sub-window reports is not always the one it had: keep our own.
    const bool wasActive = active_;
    active_ = now.testFlag(Qt::WindowActive);
    if (active_ && !wasActive)
        activate();
}

// Hooks: descendants fill them.
void w_1_hs::ue_delete_0() {}
void w_1_hs::ue_insert_0() {}
void w_1_hs::ue_delete_b() {}
void w_1_hs::ue_save_0() {}
void w_1_hs::ue_dhfh2() {}
void w_1_hs::ue_print_1() {}

namespace sheet {

void registerSheetFactory(const QString& name, w_1_hs* (*make)(QWidget* parent)) {
    ui::registerWindow(name, [make](const QString&, ui::Message& parm, QWidget* parent) -> QWidget* {
        w_1_hs* s = make(parent);
        s->openWith(parm);
        return s;
    });
}

}  // namespace sheet
