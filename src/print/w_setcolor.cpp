/*
 * Sets the data grids' background colour from three spin boxes (red, green and blue), with a
 * swatch for each part and a larger swatch for the mixture. The constructor builds, names and lays
 * out the widgets, installs the dialog as event filter on the spin boxes and wires the three
 * buttons, then calls opening for the starting values. Swatches are repainted only when a spin box
 * loses focus: eventFilter calls that box's handler, and each handler repaints its own swatch and
 * then the mixture. cb_1 stores the values through text::setGridColour, and cb_3 runs db::maintain
 * on the shared transaction, committing or rolling back.
 */
#include "print/w_setcolor.h"

#include "platform/db/Maintenance.h"
#include "platform/db/Transaction.h"
#include "platform/text/GridColour.h"
#include "platform/text/InstallPath.h"
#include "platform/ui/Service.h"
#include "shared/CommitWrite.h"
#include "shared/f_wincen.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The dialog's grey background, applied in the constructor through the Window palette role.
const QColor kWindowColour(192, 192, 192);

// Setting the Window colour shows only because swatch() turns on autoFillBackground for each
// swatch label.
void paint(QLabel* swatch, const QColor& colour) {
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, colour);
    swatch->setPalette(p);
}

// Each caption is drawn bold in the colour of its part: red, green or blue.
QLabel* caption(const QString& text, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

QLabel* swatch(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    l->setMinimumSize(60, 24);
    return l;
}

QSpinBox* part(QWidget* parent) {
    auto* e = new QSpinBox(parent);
    e->setRange(0, 255);  // the mask admits three digits; a colour part ends at 255
    e->setSingleStep(1);
    e->setStyleSheet(QStringLiteral("QSpinBox { background: white; }"));
    return e;
}

QPushButton* button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // With auto-default off on every button and only cb_1 set as default, Enter presses cb_1
    // rather than whichever button has focus.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

w_setcolor::w_setcolor(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("颜色设置窗口"));
    setAutoFillBackground(true);
    QPalette bg = palette();
    bg.setColor(QPalette::Window, kWindowColour);
    setPalette(bg);

    st_1 = caption(QStringLiteral("红"), QColor(255, 0, 0), this);
    st_2 = caption(QStringLiteral("绿"), QColor(0, 128, 0), this);
    st_3 = caption(QStringLiteral("蓝"), QColor(0, 0, 255), this);
    em_1 = part(this);
    em_2 = part(this);
    em_3 = part(this);
    st_4 = swatch(this);
    st_5 = swatch(this);
    st_6 = swatch(this);
    st_7 = swatch(this);
    st_7->setMinimumSize(120, 90);
    cb_1 = button(QStringLiteral("存盘"), this);
    cb_1->setDefault(true);
    cb_2 = button(QStringLiteral("关闭"), this);
    cb_3 = button(QStringLiteral("整理索引"), this);
    // Each widget's object name is set to its member name.
    for (auto [w, name] : {std::pair<QWidget*, const char*>{st_1, "st_1"}, {st_2, "st_2"}, {st_3, "st_3"}, {em_1, "em_1"},
                           {em_2, "em_2"}, {em_3, "em_3"}, {st_4, "st_4"}, {st_5, "st_5"}, {st_6, "st_6"}, {st_7, "st_7"},
                           {cb_1, "cb_1"}, {cb_2, "cb_2"}, {cb_3, "cb_3"}})
        w->setObjectName(QString::fromLatin1(name));

    // Row 0 holds cb_3 across all five columns. Rows 1 to 3 each hold a caption, a spin box and a
    // part swatch. st_7 spans rows 1 to 3 in column 3, and cb_1 and cb_2 sit in column 4.
    auto* grid = new QGridLayout(this);
    grid->addWidget(cb_3, 0, 0, 1, 5);
    const QList<QList<QWidget*>> rows{{st_1, em_1, st_4}, {st_2, em_2, st_5}, {st_3, em_3, st_6}};
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid->addWidget(rows[r][c], r + 1, c);
    grid->addWidget(st_7, 1, 3, 3, 1);
    grid->addWidget(cb_1, 1, 4);
    grid->addWidget(cb_2, 2, 4);

    for (QSpinBox* e : {em_1, em_2, em_3})
        e->installEventFilter(this);
    connect(cb_1, &QPushButton::clicked, this, &w_setcolor::cb_1_clicked);
    connect(cb_2, &QPushButton::clicked, this, &w_setcolor::cb_2_clicked);
    connect(cb_3, &QPushButton::clicked, this, &w_setcolor::cb_3_clicked);
    // opening runs last because it writes to every spin box and swatch created above.
    opening();
}

// The window opens on the default colour, whatever is stored.
void w_setcolor::opening() {
    // The starting mixture is 166, 202, 240. Each part swatch shows only its own channel; for
    // example, the red swatch is painted (166, 0, 0).
    em_1->setValue(166);
    em_2->setValue(202);
    em_3->setValue(240);
    paint(st_4, QColor(166, 0, 0));
    paint(st_5, QColor(0, 202, 0));
    paint(st_6, QColor(0, 0, 240));
    paint(st_7, QColor(166, 202, 240));
    // The size is settled before f_wincen, so the window is centred at its final size.
    adjustSize();
    f_wincen(this);
}

// The swatches follow an edit only when it loses the focus, not while the user types or spins.
bool w_setcolor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == em_1)
            em_1_losefocus();
        else if (watched == em_2)
            em_2_losefocus();
        else if (watched == em_3)
            em_3_losefocus();
    }
    // The event is always passed on to QDialog, so the focus-out still reaches the spin box.
    return QDialog::eventFilter(watched, event);
}

void w_setcolor::paintMixture() { paint(st_7, QColor(em_1->value(), em_2->value(), em_3->value())); }

void w_setcolor::em_1_losefocus() {
    paint(st_4, QColor(em_1->value(), 0, 0));
    paintMixture();
}

void w_setcolor::em_2_losefocus() {
    paint(st_5, QColor(0, em_2->value(), 0));
    paintMixture();
}

void w_setcolor::em_3_losefocus() {
    paint(st_6, QColor(0, 0, em_3->value()));
    paintMixture();
}

void w_setcolor::cb_1_clicked() {
    for (QSpinBox* e : {em_1, em_2, em_3})
        e->interpretText();  // a value still being typed counts
    // Nothing is shown on success. On failure the message names the settings file's resolved path.
    if (!text::setGridColour(em_1->value(), em_2->value(), em_3->value()))
        ui::messageBox(QStringLiteral("错误信息"),
                       QStringLiteral("颜色没有存盘：设置文件“%1”不能写。").arg(text::resolve(QString::fromLatin1(text::kSettingsFile))),
                       ui::Icon::StopSign);
}

void w_setcolor::cb_2_clicked() { reject(); }

// Runs at most once per opening; the caption says how it ended.
void w_setcolor::cb_3_clicked() {
    // The button is disabled first and never enabled again, so maintenance runs at most once per
    // opening. repaint draws the new caption at once, because the work below blocks until it
    // finishes.
    cb_3->setEnabled(false);
    cb_3->setText(QStringLiteral("正在整理..."));
    cb_3->repaint();
    db::Transaction& t = db::sqlca();
    // The caption says 完毕 only when commitOrRollBack, given whether maintain succeeded, reports
    // success. Otherwise the caption says 整理失败 and showRefusal reports the transaction's failure.
    if (commitOrRollBack(t, db::maintain(t) == db::Transaction::Success)) {
        cb_3->setText(QStringLiteral("完毕"));
        return;
    }
    cb_3->setText(QStringLiteral("整理失败"));
    showRefusal(t, {.name = QStringLiteral("整理索引"),
                    .failed = QStringLiteral("整理索引没有完成："),
                    .title = QStringLiteral("错误信息")});
}
