// The print window's controls and their places.
#include "print/w_dwprint.h"

#include "platform/gridview/PrintForm.h"
#include "platform/gridview/PrintView.h"
#include "platform/text/Cp936.h"
#include "platform/ui/Units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

namespace {

// The design size of the window, in window units.
constexpr int kDesignWidth = 2926;
// 2926 by 1688 units come to 640 by 422 pixels, the window's first size.
constexpr int kDesignHeight = 1688;
// Controls right of this stay at their distance from the right edge when the window grows.
constexpr int kRightColumn = 2100;

// Each control gets its variable's name as its object name, so findChild can find it by that name.
QLabel* label(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// setAutoDefault(false) keeps a focused button from becoming the default one.
QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLineEdit* edit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A sorted list orders its entries as the system compares texts: by their code page 936 bytes.
QComboBox* list(const QStringList& entries, bool sorted, const char* name, QWidget* parent) {
    QStringList items = entries;
    // The sort happens before addItems, so the indexes passed to the selection slots count in the
    // sorted order.
    if (sorted)
        std::sort(items.begin(), items.end(),
                  [](const QString& a, const QString& b) { return text::toGbk(a) < text::toGbk(b); });
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

}  // namespace

// parm_ keeps a reference to the message, so the message must outlive the window. createControls
// fills design_ before the window is resized, because resizeEvent places every control from
// design_.
w_dwprint::w_dwprint(ui::Message& parm, QWidget* parent) : QDialog(parent), parm_(parm) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("报表打印窗口"));
    printout = new grid::PrintForm(this);
    createControls();
    resize(ui::unitsToPixelsX(kDesignWidth), ui::unitsToPixelsY(kDesignHeight));
    opening();
}

w_dwprint::~w_dwprint() = default;

// Records the design rectangle only; the control gets its pixel geometry at the next resize event.
void w_dwprint::place(QWidget* w, int x, int y, int width, int height) {
    design_.insert(w, QRect(x, y, width, height));
}

void w_dwprint::createControls() {
    st_11 = label(QStringLiteral("none"), "st_11", this);
    st_11->setVisible(false);
    place(st_11, 2149, 1336, 247, 76);
    st_10 = label(QStringLiteral("打印纸张设置说明"), "st_10", this);
    st_10->setFrameShape(QFrame::Box);
    st_10->setCursor(Qt::PointingHandCursor);
    // The label takes clicks through eventFilter, which turns a left-button release on it into
    // st_10_clicked.
    st_10->installEventFilter(this);
    place(st_10, 2226, 480, 567, 76);
    cb_5 = button(QStringLiteral("再打印"), "cb_5", this);
    cb_5->setEnabled(false);
    place(cb_5, 2171, 1000, 247, 108);
    ddlb_1 = list({QStringLiteral("存根联"), QStringLiteral("财务联"), QStringLiteral("客户联"), QStringLiteral("仓库联"),
                   QStringLiteral("会计联"), QStringLiteral("无")},
                  true, "ddlb_1", this);
    // Index -1 leaves the copy label unchosen and the box empty.
    ddlb_1->setCurrentIndex(-1);
    place(ddlb_1, 2363, 368, 485, 88);
    st_7 = label(QStringLiteral("多份说明"), "st_7", this);
    st_7->setEnabled(false);
    place(st_7, 2130, 384, 247, 68);
    st_1 = label(QStringLiteral("打印页数范围:"), "st_1", this);
    st_1->setEnabled(false);
    place(st_1, 2304, 1140, 389, 64);
    sle_5 = edit("sle_5", this);
    place(sle_5, 2135, 1212, 727, 92);
    cb_4 = button(QStringLiteral("退出"), "cb_4", this);
    place(cb_4, 2555, 1452, 247, 108);
    cb_3 = button(QStringLiteral("打印"), "cb_3", this);
    // As the default button, 打印 is pressed by Enter, since no other button takes the default on
    // focus.
    cb_3->setDefault(true);
    place(cb_3, 2213, 1452, 247, 108);
    cb_2 = button(QStringLiteral("打印设置..."), "cb_2", this);
    place(cb_2, 2496, 1000, 357, 92);

    gb_1 = new QGroupBox(QStringLiteral("边界"), this);
    gb_1->setObjectName(QStringLiteral("gb_1"));
    place(gb_1, 2126, 600, 727, 356);
    cb_1 = button(QStringLiteral("应用"), "cb_1", this);
    place(cb_1, 2574, 852, 187, 80);
    sle_4 = edit("sle_4", this);
    place(sle_4, 2327, 844, 165, 92);
    sle_3 = edit("sle_3", this);
    place(sle_3, 2491, 744, 165, 92);
    sle_2 = edit("sle_2", this);
    place(sle_2, 2153, 744, 165, 92);
    sle_1 = edit("sle_1", this);
    place(sle_1, 2322, 660, 165, 92);

    cbx_1 = new QCheckBox(QStringLiteral("预览"), this);
    cbx_1->setObjectName(QStringLiteral("cbx_1"));
    cbx_1->setLayoutDirection(Qt::RightToLeft);  // the text stands left of the box
    place(cbx_1, 2162, 32, 192, 76);
    ddlb_4 = list({QStringLiteral("窄行打印纸"), QStringLiteral("宽行打印纸"), QStringLiteral("A3 297*420"),
                   QStringLiteral("A4 210*297"), QStringLiteral("缺省")},
                  true, "ddlb_4", this);
    // Choosing by text keeps the right entry after the sort has moved its index.
    ddlb_4->setCurrentText(QStringLiteral("窄行打印纸"));
    place(ddlb_4, 2341, 240, 535, 88);
    ddlb_3 = list({QStringLiteral("横向"), QStringLiteral("纵向"), QStringLiteral("缺省")}, false, "ddlb_3", this);
    ddlb_3->setCurrentText(QStringLiteral("纵向"));
    place(ddlb_3, 2341, 136, 535, 88);
    ddlb_2 = list({QStringLiteral("35"), QStringLiteral("65"), QStringLiteral("100"), QStringLiteral("200")}, false,
                  "ddlb_2", this);
    ddlb_2->setCurrentText(QStringLiteral("100"));
    QFont bold = ddlb_2->font();
    bold.setBold(true);
    ddlb_2->setFont(bold);
    ddlb_2->setEnabled(false);
    place(ddlb_2, 2560, 32, 315, 88);
    st_9 = label(QStringLiteral("in"), "st_9", this);
    st_9->setFont(bold);
    st_9->setEnabled(false);
    place(st_9, 2725, 676, 64, 60);
    st_8 = label(QStringLiteral("单位:"), "st_8", this);
    st_8->setEnabled(false);
    place(st_8, 2574, 680, 146, 60);
    st_6 = label(QString(), "st_6", this);
    st_6->setFrameShape(QFrame::Box);
    st_6->setEnabled(false);
    place(st_6, 2505, 1328, 247, 84);
    st_5 = label(QStringLiteral("总页数:"), "st_5", this);
    st_5->setEnabled(false);
    place(st_5, 2254, 1340, 238, 64);
    st_4 = label(QStringLiteral("纸张"), "st_4", this);
    st_4->setEnabled(false);
    place(st_4, 2176, 256, 128, 64);
    st_3 = label(QStringLiteral("方向"), "st_3", this);
    st_3->setEnabled(false);
    place(st_3, 2126, 144, 155, 76);
    st_2 = label(QStringLiteral("缩放"), "st_2", this);
    st_2->setEnabled(false);
    place(st_2, 2414, 44, 128, 60);
    dw_1 = new grid::PrintView(this);
    dw_1->setObjectName(QStringLiteral("dw_1"));
    // dw_1 shows printout, which the constructor created as a child of the window.
    dw_1->setForm(printout);
    place(dw_1, 23, 20, 2066, 1556);
    // The group box goes to the back so its frame does not cover the margin edits and the 应用
    // button that lie inside its area.
    gb_1->lower();

    // Tab order as designed; the labels, the preview box and the note take no tab stop.
    for (QWidget* w : {static_cast<QWidget*>(cbx_1), static_cast<QWidget*>(gb_1)})
        w->setFocusPolicy(w == cbx_1 ? Qt::ClickFocus : Qt::NoFocus);
    // Each widget is chained to the one before it, so Tab moves through this list in order from
    // ddlb_2 to dw_1.
    const QList<QWidget*> order{ddlb_2, ddlb_3, sle_2, sle_4, cb_4, cb_3, cb_2, cb_5, sle_5, cb_1, sle_3, sle_1,
                                ddlb_1, ddlb_4, dw_1};
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    connect(cbx_1, &QCheckBox::clicked, this, &w_dwprint::cbx_1_clicked);
    // activated fires only on a user's choice, not on the setCurrentText calls above, so setting
    // the defaults in code runs no slot.
    connect(ddlb_2, &QComboBox::activated, this, &w_dwprint::ddlb_2_selectionchanged);
    connect(ddlb_3, &QComboBox::activated, this, &w_dwprint::ddlb_3_selectionchanged);
    connect(ddlb_4, &QComboBox::activated, this, &w_dwprint::ddlb_4_selectionchanged);
    connect(ddlb_1, &QComboBox::activated, this, &w_dwprint::ddlb_1_selectionchanged);
    // editingFinished fires on Enter or when the edit loses focus.
    connect(sle_5, &QLineEdit::editingFinished, this, &w_dwprint::sle_5_modified);
    connect(cb_2, &QPushButton::clicked, this, &w_dwprint::cb_2_clicked);
    connect(cb_3, &QPushButton::clicked, this, &w_dwprint::cb_3_clicked);
    connect(cb_5, &QPushButton::clicked, this, &w_dwprint::cb_5_clicked);
    connect(cb_4, &QPushButton::clicked, this, &w_dwprint::cb_4_clicked);
    connect(cb_1, &QPushButton::clicked, this, &w_dwprint::cb_1_clicked);
    // The view reports positions in pixels; onDoubleClicked converts them to window units before
    // the slot sees them.
    connect(dw_1, &grid::PrintView::doubleClicked, this, &w_dwprint::onDoubleClicked);
}

// The print area grows with the window; the column of controls keeps to the right edge.
void w_dwprint::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Only growth past the design size counts; a window smaller than the design keeps every
    // control at its design place and clips what does not fit. Example: a window 840 pixels wide
    // gives dx 200.
    const int dx = std::max(0, width() - ui::unitsToPixelsX(kDesignWidth));
    const int dy = std::max(0, height() - ui::unitsToPixelsY(kDesignHeight));
    for (auto it = design_.cbegin(); it != design_.cend(); ++it) {
        const QRect& u = it.value();
        QRect px(ui::unitsToPixelsX(u.x()), ui::unitsToPixelsY(u.y()), ui::unitsToPixelsX(u.width()),
                 ui::unitsToPixelsY(u.height()));
        // Origin and size are rounded separately, so neighbouring controls can end up a pixel
        // apart. dw_1 takes all the growth in both directions. Controls designed at x 2100 units
        // or more move right by dx: cb_4, at 2555 units, sits at 559 pixels and moves to 759 when
        // dx is 200. All other controls stay where they are.
        if (it.key() == dw_1)
            px.adjust(0, 0, dx, dy);
        else if (u.x() >= kRightColumn)
            px.translate(dx, 0);
        // The geometry is set again at every resize event from the design rectangle, so no shift
        // builds up over repeated resizes.
        it.key()->setGeometry(px);
    }
}

// Only a left-button release on st_10 is taken; the press and every other event go on to the usual
// handling.
bool w_dwprint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == st_10 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        st_10_clicked();
        // Returning true keeps the label from handling the release itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void w_dwprint::onDoubleClicked(const QPoint& pos, const grid::PrintHit& hit) {
    // Example: a double click at pixel (70, 50) reaches the slot as (320, 200) in window units;
    // the hit row is widened to long.
    dw_1_doubleclicked(ui::pixelsToUnitsX(pos.x()), ui::pixelsToUnitsY(pos.y()), long(hit.row), hit.object);
}
