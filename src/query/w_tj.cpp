// The condition window: controls, opening, the description line, the query and the cancel, and
// the routing of focus changes to the editors' commits.
#include "query/w_tj.h"

#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Service.h"
#include "platform/ui/Units.h"
#include "query/Assembly.h"
#include "shared/f_wincen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

void setColour(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

// A grid control with its title bar; the view is named as the control.
QWidget* titledGrid(QWidget* parent, const QString& title, grid::GridControl& grid, const QString& name,
                    const QRect& place) {
    auto* frame = new QWidget(parent);
    frame->setGeometry(place);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QLabel(title, frame);
    bar->setAutoFillBackground(true);
    bar->setContentsMargins(4, 1, 4, 1);
    setColour(bar, QPalette::Window, QColor(0, 0, 128));
    setColour(bar, QPalette::WindowText, Qt::white);
    layout->addWidget(bar);
    grid.create(frame, name, name);
    layout->addWidget(grid.view(), 1);
    return frame;
}

}  // namespace

w_tj::w_tj(ui::Message& parm, QWidget* parent) : QDialog(parent), parm_(parm) {
    // Whatever ends the window other than "查询" hands back a cancel.
    if (const s_j* given = parm_.record<s_j>())
        i_j = *given;
    s_j cancelled = i_j;
    cancelled.r = QStringLiteral("-");
    parm_.powerobjectparm = cancelled;

    setWindowTitle(QStringLiteral("TRPA万能查询器窗口"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    setFixedSize(ui::unitsToPixelsX(1582), ui::unitsToPixelsY(1120));
    createControls();
    connect(qApp, &QApplication::focusChanged, this, &w_tj::onFocusChanged);
    open();
}

w_tj::~w_tj() {
    disconnect(qApp, nullptr, this, nullptr);
}

void w_tj::open() {
    // i_j came with the message; the fields' captions make the field list.
    for (const QString& caption : i_j.m) {
        const long long row = dw_1->insertRow(0);
        dw_1->setItem(row, 1, caption);
    }
    hideEditors();
    dw_2_frame_->setVisible(true);
    cbx_1->setChecked(false);
    i_not = 0;
    f_wincen(this);
}

void w_tj::xsms() { sle_3->setText(query::descriptionLine(i_m)); }

void w_tj::cb_1_clicked() {
    // A refused value has its box back with the focus and a notice; the query waits for it.
    if (refused_)
        return;
    if (sle_3->text().isEmpty() &&
        ui::messageBox(QStringLiteral("敬告"),
                       QStringLiteral("无条件查询,可能要很长时间,请加上所需条件。如要查整月数据,请查月汇表。真要无条件查询吗？"),
                       ui::Icon::Exclamation, ui::Buttons::OKCancel, 2) != 1)
        return;
    i_j.r = query::assemble(i_s, i_j.g);
    i_j.s = sle_3->text();
    answer();
    accept();
}

void w_tj::cb_2_clicked() {
    i_j.r = QStringLiteral("-");
    answer();
    QDialog::reject();
}

void w_tj::reject() { cb_2_clicked(); }

void w_tj::answer() { parm_.powerobjectparm = i_j; }

void w_tj::cbx_1_clicked() { i_not = cbx_1->isChecked() ? 1 : 0; }

void w_tj::rb_1_clicked() { i_xb = 1; }

void w_tj::rb_2_clicked() { i_xb = 0; }

w_tj::Part w_tj::partOf(const QWidget* w) const {
    if (!w)
        return Part::None;
    if (w == sle_1)
        return Part::From;
    if (w == sle_2)
        return Part::To;
    if (w == rb_1 || w == rb_2 || w == rb_3)
        return Part::Choice;
    if (w == mle_1 || mle_1->isAncestorOf(w))
        return Part::List;
    if (dw_2_view && (w == dw_2_view || dw_2_view->isAncestorOf(w)))
        return Part::Picker;
    return Part::None;
}

void w_tj::onFocusChanged(QWidget* old, QWidget* now) {
    // Only a move to another control of this window commits: a message box or another
    // application taking the focus for a while leaves the editor open as it is.
    if (moving_ || !now || now->window() != this)
        return;
    const Part from = partOf(old);
    if (from == Part::None || from == partOf(now))
        return;
    waited_ = false;
    const bool taken = commit(from, now);
    if (!waited_ && (taken || from != Part::Picker))
        return;
    // A press moves the focus before it lands: what is left to do waits until it has landed.
    QPointer<QAbstractButton> pressed = waited_ ? qobject_cast<QAbstractButton*>(now) : nullptr;
    QMetaObject::invokeMethod(this, [this, from, pressed] { afterCommit(from, pressed); }, Qt::QueuedConnection);
}

bool w_tj::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked)
        waited_ = true;
    return QDialog::event(event);
}

void w_tj::afterCommit(Part from, QAbstractButton* pressed) {
    // The window that waited for the user took the release of the press on the button: the
    // button is still down, and its click is the user's.
    if (pressed && pressed->isDown()) {
        pressed->setDown(false);
        pressed->click();
    }
    if (from == Part::Picker && refused_ && isVisible() && dw_2_frame_->isVisible())
        moveFocus(dw_2_view);
}

void w_tj::moveFocus(QWidget* to) {
    moving_ = true;
    to->setFocus(Qt::OtherFocusReason);
    moving_ = false;
}

void w_tj::commitAndQuery(Part part) {
    if (!commit(part, cb_1))
        return;
    moveFocus(cb_1);
    cb_1_clicked();
}

bool w_tj::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = ui::keyCode(static_cast<QKeyEvent*>(event)->key());
    if (watched == sle_1)
        return sle_1_ue_key(key);
    if (watched == sle_2)
        return sle_2_ue_key(key);
    if (watched == mle_1)
        return mle_1_ue_key(key);
    return QDialog::eventFilter(watched, event);
}

void w_tj::createControls() {
    auto label = [this](const QString& name, const QString& text, const QRect& place) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setGeometry(place);
        return l;
    };
    auto radio = [this](const QString& name, const QString& text, const QRect& place) {
        auto* b = new QRadioButton(text, this);
        b->setObjectName(name);
        b->setGeometry(place);
        b->setFocusPolicy(Qt::ClickFocus);
        return b;
    };
    auto button = [this](const QString& name, const QString& text, const QRect& place) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(place);
        // Enter belongs to the editors' own keys, never to a default button.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    auto edit = [this](const QString& name, const QRect& place) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setGeometry(place);
        e->installEventFilter(this);
        return e;
    };

    cbx_1 = new QCheckBox(QStringLiteral("非"), this);
    cbx_1->setObjectName(QStringLiteral("cbx_1"));
    cbx_1->setGeometry(ui::unitsRect(722, 28, 160, 76));
    cbx_1->setFocusPolicy(Qt::ClickFocus);
    setColour(cbx_1, QPalette::WindowText, Qt::red);
    connect(cbx_1, &QCheckBox::clicked, this, &w_tj::cbx_1_clicked);

    sle_3 = new QLineEdit(this);
    sle_3->setObjectName(QStringLiteral("sle_3"));
    sle_3->setGeometry(ui::unitsRect(27, 928, 1513, 84));
    sle_3->setReadOnly(true);
    setColour(sle_3, QPalette::Base, QColor(255, 255, 0));

    rb_3 = radio(QStringLiteral("rb_3"), QStringLiteral("男女"), ui::unitsRect(1189, 616, 247, 76));
    rb_3->setChecked(true);
    rb_2 = radio(QStringLiteral("rb_2"), QStringLiteral("女"), ui::unitsRect(951, 616, 174, 76));
    connect(rb_2, &QRadioButton::clicked, this, &w_tj::rb_2_clicked);

    st_4 = label(QStringLiteral("st_4"), QStringLiteral("none"), ui::unitsRect(617, 636, 722, 76));
    st_4->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    st_4->setWordWrap(true);
    st_4->setVisible(false);

    cb_2 = button(QStringLiteral("cb_2"), QStringLiteral("关闭"), ui::unitsRect(1312, 20, 210, 88));
    connect(cb_2, &QPushButton::clicked, this, &w_tj::cb_2_clicked);
    cb_1 = button(QStringLiteral("cb_1"), QStringLiteral("查询"), ui::unitsRect(1079, 20, 210, 88));
    connect(cb_1, &QPushButton::clicked, this, &w_tj::cb_1_clicked);

    st_3 = label(QStringLiteral("st_3"), QStringLiteral("至"), ui::unitsRect(549, 836, 59, 72));
    st_3->setVisible(false);
    st_2 = label(QStringLiteral("st_2"), QStringLiteral("从"), ui::unitsRect(549, 732, 59, 72));
    st_2->setVisible(false);
    st_1 = label(QStringLiteral("st_1"), QStringLiteral("万能查询器"), ui::unitsRect(82, 28, 398, 72));
    QFont heading = font();
    heading.setPointSize(11);
    heading.setBold(true);
    st_1->setFont(heading);

    dw_1_frame_ = titledGrid(this, QStringLiteral("条件名称"), dw_1, QStringLiteral("dw_1"), ui::unitsRect(23, 124, 494, 780));
    dw_1->setDefinition(QStringLiteral("dw_tjn"));
    dw_1_view = dw_1.view();
    dw_1_view->setReadOnly(true);
    // The captions take the whole list: what the face widens them by comes off them rather than
    // showing a scroll bar across.
    dw_1_frame_->layout()->activate();
    dw_1_view->fitColumn(QStringLiteral("tjn"));
    dw_1.on.clicked = [this](const grid::ControlPointer& p) { dw_1_clicked(p.row); };
    // Enter opens the current field as a click on it does, for those who stay on the keyboard.
    dw_1.on.ue_key = [this](int code, unsigned long) {
        if (code != ui::keys::Enter || dw_1->currentRow() < 1)
            return 0;
        dw_1_clicked(long(dw_1->currentRow()));
        return 1;
    };

    sle_1 = edit(QStringLiteral("sle_1"), ui::unitsRect(617, 716, 905, 84));
    sle_2 = edit(QStringLiteral("sle_2"), ui::unitsRect(617, 820, 905, 84));

    rb_1 = radio(QStringLiteral("rb_1"), QStringLiteral("男"), ui::unitsRect(713, 616, 174, 76));
    connect(rb_1, &QRadioButton::clicked, this, &w_tj::rb_1_clicked);

    mle_1 = new QPlainTextEdit(this);
    mle_1->setObjectName(QStringLiteral("mle_1"));
    mle_1->setGeometry(ui::unitsRect(681, 216, 658, 688));
    mle_1->setTabChangesFocus(true);
    mle_1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setColour(mle_1, QPalette::Base, Qt::white);
    mle_1->installEventFilter(this);

    dw_2_frame_ = titledGrid(this, QStringLiteral("条件值"), dw_2, QStringLiteral("dw_2"), ui::unitsRect(526, 124, 997, 780));
    dw_2_view = dw_2.view();
    dw_2.on.itemerror = [this](long row, const QString& dwo, const QString& data) {
        return dw_2_itemerror(row, dwo, data);
    };
    // The picker's own read names the field whose list it is; a drop-down list of it names itself.
    dw_2.on.dberror = [this](const grid::DbError& e) {
        grid::DbError told = e;
        if (!e.dropDown)
            told.text = QStringLiteral("“%1”的列表没有读出，下次选这一项时会再读：\n").arg(field().caption) + e.text;
        grid::GridControl::showDbError(told);
        return 1L;
    };
    dw_2.on.clicked = [this](const grid::ControlPointer& p) { dw_2_clicked(p.row); };
    dw_2.on.rbuttondown = [this](const grid::ControlPointer& p) { dw_2_rbuttondown(p.row); };
    dw_2.on.ue_key = [this](int code, unsigned long) { return dw_2_ue_key(code) ? 1 : 0; };

    // The editors lie over each other; the one of the current field is raised by being shown.
    sle_1->raise();
    sle_2->raise();

    setTabOrder(dw_1_view, sle_1);
    setTabOrder(sle_1, sle_2);
    setTabOrder(sle_2, sle_3);
    setTabOrder(sle_3, dw_2_view);
    setTabOrder(dw_2_view, mle_1);
    setTabOrder(mle_1, cb_1);
    setTabOrder(cb_1, cb_2);
}
