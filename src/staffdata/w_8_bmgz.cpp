#include "staffdata/w_8_bmgz.h"

#include "platform/grid/DataStore.h"
#include "platform/text/Number.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"
#include "shared/f_qmd.h"

namespace {

constexpr int kReject = 2;
constexpr int kAccept = 0;

// The natures that change how the counter is summed up ask first.
QString natureWarning(long nature) {
    switch (nature) {
    case 1:
        return QStringLiteral("1号无存柜=该柜不计库存,在汇总时会自动使末进存=0。你真要设该部为无存柜吗？");
    case 2:
        return QStringLiteral("2号无利柜=该柜不计毛利同时也不计库存,在汇总时会自动设销进额=销售额,从而使毛利=0,"
                              "并使末进存=0。你真要设该部为无利柜吗？");
    case 6:
        return QStringLiteral("6号倒算柜=该柜的成本是由盘点倒算的,成本=初进存+进货+调入-末进存。你真要设该部为倒算柜吗？");
    default: return {};
    }
}

}  // namespace

w_8_bmgz::w_8_bmgz(QWidget* parent) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("dw_8_bmgz")); }

void w_8_bmgz::activate() {
    activateAs(QStringLiteral("部门信息表"));
    i_j.m = QStringList{QStringLiteral("部门性质"), QStringLiteral("大部号"), QStringLiteral("(大部)部门名")};
    i_j.c = QStringList{QStringLiteral("xz"), QStringLiteral("bm"), QStringLiteral("ms")};
    i_j.g = QList<int>{11, 1, 2};
}

// Departments can be added on any machine; the user types the code.
void w_8_bmgz::ue_insert() { ue_insert_1(); }

void w_8_bmgz::dw_1_doubleclicked(int, int, long, const QString&) {}

void w_8_bmgz::ue_save_0() {
    // Rows that came in by import bring the nature and the buy-and-give rule in their shown
    // columns only; they are packed here under the same limits as typed values.
    if (dw_1->column(QStringLiteral("xz")) < 1 || dw_1->column(QStringLiteral("mds")) < 1)
        return;
    for (long long row = 1; row <= dw_1->rowCount(); ++row) {
        if (!dw_1->isNewRow(row))
            continue;
        // Only a supervisor gives a nature: anyone else's rows keep a new row's, as his typing would.
        const bool supervisor = g().g_szg == 1;
        const long nature = supervisor ? stored(long(row), "c_5") : 0;
        const long whole = stored(long(row), "c_9");
        const long amount = stored(long(row), "c_10");
        const long xz = (supervisor ? stored(long(row), "xz") / 10 * 10 : 0) + (nature >= 0 && nature <= 9 ? nature : 0);
        const long mds = (whole == 1 ? 10000 : 0) + (amount >= 0 && amount <= 9999 ? amount : 0);
        if (stored(long(row), "xz") != xz)
            setPacked(long(row), "xz", xz);
        if (stored(long(row), "mds") != mds)
            setPacked(long(row), "mds", mds);
    }
}

int w_8_bmgz::dw_1_itemchanged(long row, const QString& dwo, const QString& data) {
    if (row < 1 || dw_1->column(dwo) < 1)
        return kAccept;
    // Read at full width: a typed 70000 stays outside every range instead of wrapping.
    const long k = text::toLong(data);
    if (dwo == QLatin1String("gz"))
        return changeCode(row, k);
    if (dwo == QLatin1String("c_5"))
        return changeNature(row, k);
    if (dwo == QLatin1String("c_9")) {
        if (k != 0 && k != 1)
            return kReject;
        setPacked(row, "mds", k * 10000 + stored(row, "mds") % 10000);
        return kAccept;
    }
    if (dwo == QLatin1String("c_10")) {
        // The amount has four digits in the packed column; more would spill into 整送.
        if (k < 0 || k > 9999)
            return kReject;
        setPacked(row, "mds", stored(row, "mds") / 10000 * 10000 + k);
        return kAccept;
    }
    return kAccept;
}

int w_8_bmgz::changeCode(long row, long code) {
    if (code < 100 || code > 9999)
        return kReject;
    // The code this row holds in the table is free for it: typing it back keeps it.
    const grid::RowStatus status = dw_1->rowStatus(row);
    const bool retrieved = status == grid::RowStatus::NotModified || status == grid::RowStatus::DataModified;
    const long own = retrieved ? long(dw_1->originalItem(row, dw_1->column(QStringLiteral("gz"))).toLongLong()) : 0;
    dw_1->setItem(row, QStringLiteral("gz"), qlonglong(f_qmd(15, code, 0, own)));
    return kAccept;
}

int w_8_bmgz::changeNature(long row, long nature) {
    if (g().g_szg != 1)
        return kReject;
    if (nature < 0 || nature > 9)
        return kReject;
    const QString warning = natureWarning(nature);
    if (!warning.isEmpty() &&
        ui::messageBox(QStringLiteral("敬告"), warning, ui::Icon::Exclamation, ui::Buttons::OKCancel, 2) != 1)
        return kReject;
    setPacked(row, "xz", stored(row, "xz") / 10 * 10 + nature);
    return kAccept;
}

long w_8_bmgz::stored(long row, const char* column) const {
    // Stored values are whole numbers; a fraction is cut toward zero.
    return long(dw_1->item(row, QString::fromLatin1(column)).toDouble());
}

void w_8_bmgz::setPacked(long row, const char* column, long value) {
    dw_1->setItem(row, QString::fromLatin1(column), qlonglong(value));
}
