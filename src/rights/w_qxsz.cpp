/*
 * Builds the permission dialog and lets a post be chosen so that the running application takes on
 * its permission words. The constructor lays out every control in dialog units. open then
 * retrieves the catalogue of the running system g_xtn into dw_2, gives each chooser an empty row,
 * shows the supervisor-mark holder and keeps a copy of g_q. Choosing a post in dw_1 writes it to
 * g_g0, loads its words into g_q through loadPost and sets each item's tick from them. done puts
 * the kept words back when the dialog closes.
 */
#include "rights/w_qxsz.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"

#include <QTableView>
#include "platform/text/GridColour.h"
#include "platform/text/Number.h"
#include "platform/ui/Units.h"
#include "shared/CommitWrite.h"
#include "shared/FrameTitle.h"
#include "shared/Globals.h"
#include "shared/f_bit.h"
#include "shared/f_wincen.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

// Post 7 is the front-end post: its words are the front-end's business, never edited here.
constexpr int kFrontEndPost = 7;
// Taken as the post in place of whatever was chosen, while g_gndz is 1.
constexpr int kCustomisationPost = 254;

// Positions and sizes are given in dialog units and turned into pixels by unitsRect, so the layout
// follows the font.
void place(QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(ui::unitsRect(x, y, width, height));
}

// Auto-default is off so that a button does not become the default just by having focus; only cb_1
// is made the default below.
QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* label(const QString& text, const char* name, bool bold, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

}  // namespace

// createControls must run first, because open uses the grids, the box cbx_1 and the edit sle_2
// that it creates.
w_qxsz::w_qxsz(QWidget* parent) : QDialog(parent) {
    createControls();
    open();
}

void w_qxsz::createControls() {
    setWindowTitle(QStringLiteral("权限设置窗口"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    // Creates a grid control under the given name, gives its store the named definition and places
    // its view; the view is returned for the tab order.
    const auto grid = [this](grid::GridControl& control, const char* name, const char* definition, int x, int y,
                             int w, int h) {
        control.create(this, QString::fromLatin1(name), QString::fromLatin1(name));
        grid::DataStore* store = control;
        store->setDefinition(QString::fromLatin1(definition));
        grid::GridView* view = control.view();
        place(view, x, y, w, h);
        // The post choosers are one-row fields: no header, no scroll bars, the list as wide as
        // the field so that its arrow shows. The grid's face may draw wider than the one the
        // window was laid out for, so the width is taken in pixels of the field.
        if (h < 200) {
            // Only the 96-unit choosers pass h < 200; the 1188-unit catalogue keeps its header and
            // scroll bars. The room is the field's pixel width less 18 units, and columnUnits
            // turns it back into the grid's own units for column #1.
            const int room = view->width() - ui::unitsToPixelsX(18);
            store->modify(QStringLiteral("Grid.Header.Height=0 #1.width=%1").arg(control.columnUnits(room)));
            view->table()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view->table()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        return view;
    };

    st_5 = label(QStringLiteral("注:右键可下载."), "st_5", false, this);
    place(st_5, 969, 1516, 398, 64);
    cbx_1 = new QCheckBox(QStringLiteral("OK"), this);
    cbx_1->setObjectName(QStringLiteral("cbx_1"));
    cbx_1->setLayoutDirection(Qt::RightToLeft);
    place(cbx_1, 649, 1500, 155, 76);
    // The designed width holds "OK" and its box only in the original face; wider faces grow it to
    // the right, where there is room, instead of drawing the text under the edit on its left.
    cbx_1->resize(std::max(cbx_1->width(), cbx_1->sizeHint().width()), cbx_1->height());
    sle_2 = new QLineEdit(this);
    sle_2->setObjectName(QStringLiteral("sle_2"));
    place(sle_2, 475, 1492, 174, 84);
    st_4 = label(QStringLiteral("不管"), "st_4", false, this);
    place(st_4, 334, 1516, 137, 76);
    st_3 = label(QStringLiteral("总管"), "st_3", false, this);
    place(st_3, 27, 1508, 119, 76);
    sle_1 = new QLineEdit(this);
    sle_1->setObjectName(QStringLiteral("sle_1"));
    place(sle_1, 146, 1492, 174, 84);
    cb_5 = button(QStringLiteral("复制"), "cb_5", this);
    place(cb_5, 1381, 1380, 142, 108);
    st_2 = label(QStringLiteral(">>"), "st_2", true, this);
    place(st_2, 809, 1412, 82, 76);
    // dw_3 and dw_4 use the same post chooser definition as dw_1; cb_5 copies from the post in
    // dw_3 to the post in dw_4.
    dw_4_view = grid(dw_4, "dw_4", "dw_gw_0", 896, 1388, 471, 96);
    dw_3_view = grid(dw_3, "dw_3", "dw_gw_0", 334, 1388, 471, 96);
    cb_4 = button(QStringLiteral("全有"), "cb_4", this);
    place(cb_4, 837, 52, 165, 108);
    cb_3 = button(QStringLiteral("全无"), "cb_3", this);
    place(cb_3, 617, 52, 165, 108);
    // The catalogue has one row per permission item: its columns b and w give the word and bit,
    // and its column c_4 holds the tick.
    dw_2_view = grid(dw_2, "dw_2", "dw_qxsz", 27, 184, 1495, 1188);
    dw_2.on.rbuttondown = [this](const grid::ControlPointer&) { dw_2_rbuttondown(); };
    // The names take what the ticks leave, so the ticks show without scrolling whatever the face.
    dw_2_view->fitColumn(QStringLiteral("m"));
    dw_1_view = grid(dw_1, "dw_1", "dw_gw_0", 32, 72, 457, 96);
    dw_1.on.itemchanged = [this](long row, const QString& dwo, const QString& data) {
        return dw_1_itemchanged(row, dwo, data);
    };
    cb_2 = button(QStringLiteral("关闭"), "cb_2", this);
    place(cb_2, 1330, 24, 178, 136);
    cb_1 = button(QStringLiteral("存盘"), "cb_1", this);
    cb_1->setDefault(true);
    place(cb_1, 1138, 24, 178, 136);
    st_1 = label(QStringLiteral("岗位："), "st_1", true, this);
    place(st_1, 32, 12, 457, 60);
    resize(ui::unitsToPixelsX(1568), ui::unitsToPixelsY(1692));

    // Tab runs from the post chooser through the top buttons, the copy row and the supervisor row,
    // and reaches the catalogue last.
    setTabOrder(dw_1_view, cb_2);
    setTabOrder(cb_2, cb_3);
    setTabOrder(cb_3, cb_4);
    setTabOrder(cb_4, cb_1);
    setTabOrder(cb_1, dw_3_view);
    setTabOrder(dw_3_view, dw_4_view);
    setTabOrder(dw_4_view, sle_1);
    setTabOrder(sle_1, sle_2);
    setTabOrder(sle_2, cb_5);
    setTabOrder(cb_5, dw_2_view);

    connect(cb_1, &QPushButton::clicked, this, &w_qxsz::cb_1_clicked);
    connect(cb_2, &QPushButton::clicked, this, &QDialog::reject);
    connect(cb_3, &QPushButton::clicked, this, &w_qxsz::cb_3_clicked);
    connect(cb_4, &QPushButton::clicked, this, &w_qxsz::cb_4_clicked);
    connect(cb_5, &QPushButton::clicked, this, &w_qxsz::cb_5_clicked);
    connect(cbx_1, &QCheckBox::clicked, this, &w_qxsz::cbx_1_clicked);
    // "modified": the text was changed and the edit is left or Enter is pressed.
    connect(sle_1, &QLineEdit::textEdited, this, [this] { sle1Modified_ = true; });
    connect(sle_2, &QLineEdit::textEdited, this, [this] { sle2Modified_ = true; });
    connect(sle_1, &QLineEdit::editingFinished, this, [this] {
        // exchange clears the flag as it reads it. Leaving an edit that was not typed in, or a
        // second editingFinished after Enter, therefore does not repeat the update.
        if (std::exchange(sle1Modified_, false))
            sle_1_modified();
    });
    connect(sle_2, &QLineEdit::editingFinished, this, [this] {
        if (std::exchange(sle2Modified_, false))
            sle_2_modified();
    });
}

// Order matters: the catalogue is retrieved before i_rjs takes its row count, and every loop over
// items runs over rows 1..i_rjs. g_q is kept last, before any post is chosen.
void w_qxsz::open() {
    db::Transaction& t = db::sqlca();
    dw_1->setTransaction(&t);
    dw_2->setTransaction(&t);
    dw_1->insertRow(0);
    dw_2->retrieve({g().g_xtn});
    t.commit();
    dw_3->setTransaction(&t);
    dw_4->setTransaction(&t);
    dw_3->insertRow(0);
    dw_4->insertRow(0);
    i_rjs = int(dw_2->rowCount());
    const text::Rgb c = text::gridColour();
    // The colour is packed as red + 256*green + 65536*blue, so RGB 16, 32, 64 gives 16 + 8192 +
    // 4194304 = 4202512.
    dw_2->modify(QStringLiteral("Grid.Color=") + QString::number(c.red + 256 * c.green + 65536 * c.blue));
    f_wincen(this);
    showMarkHolder();
    kept_ = g().g_q;
}

// Gets the post from the chosen text: "3" takes post 3 and ticks its items. Text that is not a
// number, a post below 1 or post 7 returns 2 before anything is changed. g_g0 is set before the
// words are loaded, and cb_4 later works on it.
int w_qxsz::dw_1_itemchanged(long, const QString&, const QString& data) {
    bool chosen = text::isNumber(data);
    i_qh = text::toLong(data);
    if (g().g_gndz == 1) {
        i_qh = kCustomisationPost;
        chosen = true;
        st_1->setText(QStringLiteral("现在是功能定制"));
    }
    if (!chosen || i_qh < 1 || i_qh == kFrontEndPost)
        return 2;
    g().g_g0 = i_qh;
    if (g().g_xtn != 2)
        rebuildFrameTitle(frameTitleTailWithEmployee());
    loadPost(data);
    // Each item's tick is set from g_q: a row that passes itemBit and whose bit f_bit reports set
    // in word b gets 1, and every other row gets 0.
    for (long r = 1; r <= i_rjs; ++r) {
        long b = 0;
        quint32 w = 0;
        const bool held = itemBit(r, b, w) && f_bit(quint32(g().g_q[size_t(b)]), w) != 0;
        dw_2->setItem(r, QStringLiteral("c_4"), held ? 1 : 0);
    }
    return 0;
}

// The post's words for the running system into g_q; a post without a row gets one of zeros,
// named by the chosen text.
void w_qxsz::loadPost(const QString& chosen) {
    // A missing row is inserted with all twenty words 0 and named by the chosen text, and g_q is
    // zeroed whether or not the insert went through; otherwise the stored words are read.
    db::Transaction& t = db::sqlca();
    const db::Params key{{"st", g().g_xtn}, {"qh", i_qh}};
    QVariant n;
    t.selectValue(QStringLiteral("select count(*) into :n from jqxtab where st = :st and q# = :qh"), key, n);
    t.commit();
    if (n.toInt() < 1) {
        // No column list: the front-end inserts its rows the same way.
        commitWrite(t, t.execute(QStringLiteral("insert into jqxtab values (:qh, :qm, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, :st, "
                                                "0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
                                 {{"qh", i_qh}, {"qm", chosen}, {"st", g().g_xtn}}) != db::Transaction::Error,
                    {.name = QStringLiteral("建立岗位权限")});
        g().g_q.fill(0);
        return;
    }
    db::Params words;
    // If the select does not succeed, g_q keeps the words it already had.
    if (t.selectInto(QStringLiteral("select q, q1, q2, q3, q4, q5, q6, q7, q8, q9, x0, x1, x2, x3, x4, x5, x6, x7, "
                                    "x8, x9 into :w0, :w1, :w2, :w3, :w4, :w5, :w6, :w7, :w8, :w9, :w10, :w11, :w12, "
                                    ":w13, :w14, :w15, :w16, :w17, :w18, :w19 from jqxtab where st = :st and q# = :qh"),
                     key, words) == db::Transaction::Success) {
        // Host w0..w19 follows the column order q..q9, x0..x9, so g_q[10] comes from x0.
        for (int k = 0; k < kPermissionWords; ++k)
            g().g_q[size_t(k)] = qint32(words.value(QStringLiteral("w%1").arg(k)).toLongLong());
    }
    t.commit();
}

// A null b or w means the row is no item. A word outside 0..19 becomes index -1 and a bit outside
// 0..31 becomes 32, and f_btdw decides on the result: b 3 and w 5 give index 3 and selector 5,
// while b 25 gives -1.
bool w_qxsz::itemBit(long row, long& index, quint32& selector) const {
    const QVariant b = dw_2->item(row, QStringLiteral("b"));
    const QVariant w = dw_2->item(row, QStringLiteral("w"));
    if (b.isNull() || w.isNull())
        return false;
    const qint64 bit = w.toLongLong();
    const qint64 word = b.toLongLong();
    index = (word < 0 || word >= kPermissionWords) ? -1 : long(word);
    selector = (bit < 0 || bit > 31) ? 32u : quint32(bit);
    return f_btdw(index, selector);
}

// Restores g_q from the copy open made, so a post chosen here no longer acts in the application.
void w_qxsz::closequery() { g().g_q = kept_; }

// Qt sends accept, reject and Escape through done, so the restore runs however the dialog is
// closed.
void w_qxsz::done(int r) {
    closequery();
    QDialog::done(r);
}
