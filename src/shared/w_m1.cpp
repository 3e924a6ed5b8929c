/*
 * Runs a modal pick list. The opening text is split into a grid definition name and its retrieval
 * argument. The grid is then filled from sqlca, sorted and sized, and the choice is written back
 * into the caller's message. Every way out writes parm_: pick stores the row's answer text,
 * cb_3_clicked stores a marker text with goods numbers in powerobjectparm, and reject clears both.
 * Grid events arrive through the callbacks installed by relayDw1, which runs before openList
 * retrieves, so a refused retrieval's text is already kept. marking_ switches the selection from
 * following the current row to holding the rows marked.
 */
#include "shared/w_m1.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Service.h"
#include "platform/ui/Units.h"
#include "shared/f_wincen.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Compared with the key code in dw_1_ue_key; a match toggles the current row's mark.
constexpr int kSpace = 32;

struct KnownList {
    const char* name;
    const char* title;
    bool goods;
};

// Definitions listed here get their own window title, and goods enables 多行返回. Any other readable
// definition still opens, titled 选择 and without marking.
const KnownList kLists[] = {
    {"d_m1sp", "选择货品", true},  {"d_m1sw", "选择货品", true},   {"d_m1hs", "选择货商", false},
    {"d_m1kh", "选择客户", false}, {"d_m1fl", "选择分类", false},
};

const KnownList* knownList(const QString& name) {
    for (const KnownList& l : kLists)
        if (name == QLatin1String(l.name))
            return &l;
    return nullptr;
}

// A definition counts as found in any folder of the search path or, failing those, among the
// built-in resources.
bool definitionExists(const QString& name) {
    for (const QString& folder : grid::Definition::searchPath())
        if (QFile::exists(QDir(folder).filePath(name + QStringLiteral(".json"))))
            return true;
    return QFile::exists(QStringLiteral(":/grids/") + name + QStringLiteral(".json"));
}

// The definition name is the longest leading run of name characters that names a definition:
// the argument may itself begin with digits ("d_m1sp0000...").
bool splitParameter(const QString& parameter, QString& name, QString& argument) {
    // Takes at most 40 ASCII letters, digits or underscores, then tries prefixes from the longest
    // down. For example, "d_m1sp0000" tries d_m1sp0000, d_m1sp000 and so on until d_m1sp matches,
    // leaving "0000". An empty text matches nothing.
    qsizetype end = 0;
    while (end < parameter.size() && end < 40 &&
           (parameter[end].isLetterOrNumber() || parameter[end] == QLatin1Char('_')) && parameter[end].unicode() < 128)
        ++end;
    for (qsizetype n = end; n > 0; --n) {
        if (definitionExists(parameter.left(n))) {
            name = parameter.left(n);
            argument = parameter.mid(n);
            return true;
        }
    }
    return false;
}

}  // namespace

w_m1::w_m1(ui::Message& parm, QWidget* parent) : QDialog(parent), parm_(parm) {
    // The text is copied before parm_ is cleared, so a dialog that never reaches pick or
    // cb_3_clicked answers empty.
    const QString parameter = parm.stringparm;
    parm_.stringparm.clear();
    parm_.powerobjectparm.reset();

    dw_1.create(this, QStringLiteral("dw_1"));
    relayDw1();
    dw_1_view = dw_1.view();
    dw_1_view->setReadOnly(true);

    auto* buttons = new QDialogButtonBox(this);
    cb_1 = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    cb_1->setDefault(true);
    cb_2 = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cb_3 = buttons->addButton(QStringLiteral("多行返回(F2)"), QDialogButtonBox::ActionRole);
    connect(cb_1, &QPushButton::clicked, this, &w_m1::cb_1_clicked);
    connect(cb_2, &QPushButton::clicked, this, &w_m1::cb_2_clicked);
    connect(cb_3, &QPushButton::clicked, this, &w_m1::cb_3_clicked);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dw_1_view, 1);
    layout->addWidget(buttons);

    ready_ = openList(parameter);
    // goods_ is set by openList, so the F2 button and shortcut must be decided after it.
    cb_3->setVisible(goods_);
    if (goods_) {
        auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
        connect(f2, &QShortcut::activated, this, &w_m1::cb_3_clicked);
    }
    dw_1_view->setFocus();
    f_wincen(this);
}

void w_m1::relayDw1() {
    dw_1.on.dberror = [this](const grid::DbError& e) {
        // Keeps the database's text for the message openList shows when retrieve fails.
        refusal_ = e.text;
        return 1L;
    };
    dw_1.on.doubleclicked = [this](const grid::ControlPointer& p) {
        if (p.band == grid::Band::Detail)
            dw_1_doubleclicked(p.row);
    };
    dw_1.on.clicked = [this](const grid::ControlPointer& p) {
        if (p.band == grid::Band::Detail)
            dw_1_clicked(p.row, p.modifiers);
    };
    dw_1.on.ue_key = [this](int keyCode, unsigned long keyflags) { return dw_1_ue_key(keyCode, keyflags); };
    dw_1.on.rowfocuschanged = [this](long row) { dw_1_rowfocuschanged(row); };
}

bool w_m1::openList(const QString& parameter) {
    QString name;
    QString argument;
    if (!splitParameter(parameter, name, argument)) {
        ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("没有这个选择表：%1").arg(parameter.left(40)),
                       ui::Icon::StopSign);
        return false;
    }
    if (!dw_1->setDefinition(name)) {
        ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("选择表 %1 无法读取：%2").arg(name, dw_1->lastError()),
                       ui::Icon::StopSign);
        return false;
    }
    const KnownList* known = knownList(name);
    goods_ = known && known->goods;
    setWindowTitle(known ? QString::fromUtf8(known->title) : QStringLiteral("选择"));

    dw_1->setTransaction(&db::sqlca());
    if (dw_1->retrieve({argument}) < 0) {
        ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("选择表 %1 读取数据失败：%2").arg(name, refusal_),
                       ui::Icon::StopSign);
        return false;
    }
    // The rows come in the database's order; the list reads best by code.
    if (dw_1->columnCount() > 0) {
        // Column numbers in the grid's calls start at 1, as answerOf's i + 1 also shows; this
        // sorts ascending on the first column.
        dw_1->setSort(dw_1->columnName(1) + QStringLiteral(" A"));
        dw_1->sort();
    }
    if (dw_1->rowCount() > 0)
        dw_1->setRow(1);
    // Highlights the starting row now, in the same way a later move of the focus does.
    dw_1_rowfocuschanged(long(dw_1->currentRow()));

    // Wide enough for the shown columns, as far as the screen allows; about fifteen rows high.
    int right = 0;
    for (const grid::Column& c : dw_1->definition().columns)
        if (c.visible && c.width > 0)
            right = std::max(right, c.x + c.width);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int maxWidth = screen ? screen->availableGeometry().width() * 9 / 10 : 1000;
    const int rowHeight = std::max(1, ui::unitsToPixelsY(dw_1->definition().bandHeight[int(grid::Band::Detail)]));
    const int columns = int(std::lround(dw_1.pixelsAcross(right)));
    // Example: a detail band of 20 pixels and columns ending 500 pixels across give 20 * 17 + 80 =
    // 420 high and 560 wide. The width is kept between 360 and nine tenths of the screen, or 1000
    // with no screen. std::max keeps the upper bound from falling below the lower, as std::clamp
    // requires.
    resize(std::clamp(columns + 60, 360, std::max(360, maxWidth)), rowHeight * 17 + 80);
    return true;
}

QString w_m1::answerOf(long long row) const {
    const QList<grid::Column>& columns = dw_1->definition().columns;
    QList<int> shown;
    // Starts at 1 because the first column always leads the answer; the rest follow in screen
    // order by x, and the stable sort keeps definition order for equal x.
    for (int i = 1; i < int(columns.size()); ++i)
        if (columns[i].visible && columns[i].width > 0)
            shown << i;
    std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) { return columns[a].x < columns[b].x; });
    // Example: with shown columns A at x 100 and B at x 50, a row answers "code,B,A"; with none
    // shown, it answers "code,".
    QStringList parts{dw_1->itemText(row, 1).trimmed()};
    for (int i : shown)
        parts << dw_1->itemText(row, i + 1).trimmed();
    // Callers find the code before the first ",", also in a list of codes alone.
    return parts.size() == 1 ? parts.first() + QLatin1Char(',') : parts.join(QLatin1Char(','));
}

void w_m1::pick(long long row) {
    // The current row is guarded too, so 确定 or Enter on an empty list does nothing and leaves the
    // dialog open.
    if (row < 1 || row > dw_1->rowCount())
        return;
    parm_.stringparm = answerOf(row);
    parm_.powerobjectparm.reset();
    accept();
}

void w_m1::dw_1_doubleclicked(long row) { pick(row); }

void w_m1::dw_1_clicked(long row, Qt::KeyboardModifiers modifiers) {
    if (row >= 1 && modifiers.testFlag(Qt::ControlModifier))
        toggleMark(row);
}

void w_m1::dw_1_rowfocuschanged(long row) {
    // While marking, the selection is the set of marks and a focus move leaves it alone;
    // otherwise, everything is cleared and only the focused row is selected.
    if (marking_)
        return;
    dw_1->selectRow(0, false);
    if (row >= 1)
        dw_1->selectRow(row, true);
}

int w_m1::dw_1_ue_key(int keyCode, unsigned long) {
    switch (keyCode) {
    case ui::keys::Enter: cb_1_clicked(); return 1;
    case ui::keys::Esc: cb_2_clicked(); return 1;
    case kSpace: toggleMark(long(dw_1->currentRow())); return 1;
    default: return 0;
    }
}

void w_m1::toggleMark(long row) {
    // Lists without goods and rows out of range are ignored. marking_ is never reset afterwards,
    // even when every mark is removed again.
    if (!goods_ || row < 1 || row > dw_1->rowCount())
        return;
    if (!marking_) {
        // The highlight of the current row gives way to the marks.
        marking_ = true;
        dw_1->selectRow(0, false);
    }
    dw_1->selectRow(row, !dw_1->isSelected(row));
}

void w_m1::cb_1_clicked() { pick(dw_1->currentRow()); }

void w_m1::cb_2_clicked() { reject(); }

void w_m1::cb_3_clicked() {
    if (!goods_)
        return;
    QList<qlonglong> codes;
    // Selected rows count as marks only once marking has begun, since before that the selection is
    // just the highlighted current row. Codes that are not numbers become 0.
    for (long long row = 1; marking_ && row <= dw_1->rowCount(); ++row)
        if (dw_1->isSelected(row))
            codes << dw_1->item(row, 1).toLongLong();
    // This covers both no marking and marking with every mark removed.
    if (codes.isEmpty() && dw_1->currentRow() >= 1)
        codes << dw_1->item(dw_1->currentRow(), 1).toLongLong();
    if (codes.isEmpty())
        return;
    // The marker text tells pickedCodes that powerobjectparm carries the list.
    parm_.stringparm = QStringLiteral("_dhfh2");
    parm_.powerobjectparm = codes;
    accept();
}

void w_m1::reject() {
    // This is also reached from 取消 through cb_2_clicked, and from Esc through dw_1_ue_key.
    parm_.stringparm.clear();
    parm_.powerobjectparm.reset();
    QDialog::reject();
}

QList<qlonglong> pickedCodes(const ui::Message& answer) {
    // Any other answer, including a single pick or a cancel, gives an empty list, and so does the
    // marker without a record of that type.
    if (answer.stringparm != QLatin1String("_dhfh2"))
        return {};
    const auto* codes = answer.record<QList<qlonglong>>();
    return codes ? *codes : QList<qlonglong>{};
}
