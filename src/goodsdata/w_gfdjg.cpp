/*
 * Keeps each branch store's prices and limits per goods item. Activation loads the query builder's
 * parallel caption, column and kind lists, and insertion seeds the operator columns. Choosing a
 * goods item in fhh, tm or z0 resolves a goods number and fills the row from jsptab. Any other
 * edit, or a goods column that names no goods item, stamps the row with mark 1, the employee and
 * today. Before saving, imported rows get fry packed from their shown columns.
 */
#include "goodsdata/w_gfdjg.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/text/Number.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"

#include <QDateTime>

namespace {

constexpr int kReject = 2;
constexpr int kAccept = 0;
// Returned by the resolvers when the typed value is refused, so it can be told apart from 0, which
// means no goods item.
constexpr long kRefused = -1;

struct QueryField {
    const char* caption;
    const char* column;
    int kind;
};

// Caption, column expression and kind for each queryable field; activate copies them in this
// order, so each caption shares its index with its column and kind.
const QueryField kQueryFields[] = {
    {"零售价", "fsj", 1},      {"内部码", "z0", 22},      {"属柜", "xg", 6},          {"货商", "hs", 17},
    {"散货号", "fhh", 21},     {"全条码", "tm", 22},      {"模条码", "tm", 2},        {"品名规格", "na+gg", 2},
    {"大类", "dl/1000000", 13}, {"中类", "dl/10000", 15}, {"小类", "dl/100", 7},      {"子类", "dl", 14},
    {"产地", "cd", 2},         {"品牌", "pp", 2},         {"会员价", "fdj", 1},       {"进货价", "fjj", 1},
    {"内部价", "bp", 1},       {"新品日", "zjt", 19},     {"属部", "xg/100", 5},      {"组号", "thh", 1},
    {"修改日", "frq", 19},     {"货位码", "wh", 4},       {"上限", "sx", 1},          {"下限", "xx", 1},
    {"品态", "bzt", 1},        {"操作人", "fry", 12},     {"分店", "fdh", 27},        {"单重", "yj", 1},
    {"连货号", "fhh", 1},
};

}  // namespace

w_gfdjg::w_gfdjg(QWidget* parent) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("d_gfdjg")); }

void w_gfdjg::activate() {
    activateAs(QStringLiteral("各分店价格表"));
    // The three lists are cleared together so their indexes stay aligned.
    i_j.m.clear();
    i_j.c.clear();
    i_j.g.clear();
    for (const QueryField& f : kQueryFields) {
        i_j.m << QString::fromUtf8(f.caption);
        i_j.c << QString::fromLatin1(f.column);
        i_j.g << f.kind;
    }
}

void w_gfdjg::ue_insert() {
    ue_insert_1();
    if (!i_xb)
        return;
    const long long row = dw_1->currentRow();
    dw_1->setItem(row, QStringLiteral("fry"), qlonglong(g().g_yxh));
    // The shown parts of fry are read from the database; a new row gets them here.
    dw_1->setItem(row, QStringLiteral("c_9"), 0);
    dw_1->setItem(row, QStringLiteral("c_10"), qlonglong(g().g_yxh));
}

void w_gfdjg::ue_save_0() {
    // Rows that came in by import bring the sent mark and the employee in their shown columns
    // only; they are packed into fry here, with this employee for a missing one.
    for (long long row = 1; row <= dw_1->rowCount(); ++row) {
        if (!dw_1->isNewRow(row))
            continue;
        const long long mark = dw_1->item(row, QStringLiteral("c_9")).toLongLong();
        const long long employee = dw_1->item(row, QStringLiteral("c_10")).toLongLong();
        // Example: mark 1 with employee 37 gives 10037; mark 0 with employee 0, which is out of
        // range, gives just this employee's number.
        const long long fry =
            (mark == 1 ? 10000 : 0) + (employee >= 1 && employee <= 9999 ? employee : qlonglong(g().g_yxh));
        const QVariant stored = dw_1->item(row, QStringLiteral("fry"));
        // Writes only when fry is empty or differs, so rows whose value is already right are not
        // touched again.
        if (stored.isNull() || stored.toLongLong() != fry)
            dw_1->setItem(row, QStringLiteral("fry"), fry);
    }
}

void w_gfdjg::dw_1_doubleclicked(int, int, long, const QString&) {}

int w_gfdjg::dw_1_itemchanged(long row, const QString& dwo, const QString& data) {
    if (row < 1 || dw_1->column(dwo) < 1)
        return kAccept;
    long n = 0;
    if (dwo == QLatin1String("fhh"))
        n = text::toLong(data);
    else if (dwo == QLatin1String("tm"))
        n = goodsByBarcode(data);
    else if (dwo == QLatin1String("z0"))
        n = goodsByInternalCode(data);
    // A refused lookup has already shown its message; rejecting keeps the typed text out of the
    // row.
    if (n == kRefused)
        return kReject;
    // A goods number of 0 or below, including any column other than fhh, tm and z0, counts as an
    // ordinary edit.
    if (n <= 0) {
        stamp(row);
        return kAccept;
    }
    fillGoods(row, n);
    // The typed text is rejected, so the goods columns keep what fillGoods wrote.
    return kReject;
}

long w_gfdjg::goodsByBarcode(const QString& barcode) {
    // i_oc carries the barcode into ue_qtmlx and holds its answer afterwards: the first character
    // is the kind and the rest is the goods number.
    i_oc = barcode;
    ue_qtmlx();
    const QChar answer = i_oc.isEmpty() ? QLatin1Char('0') : i_oc.at(0);
    if (answer == QLatin1Char('0')) {
        ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("货品库中或该货商无此货品"));
        return kRefused;
    }
    // A package barcode is only reported; the goods number after it is still used.
    if (answer == QLatin1Char('2'))
        ui::messageBox(QStringLiteral("信息"), QStringLiteral("该条码是包货品条码。"));
    const long n = text::toLong(i_oc.mid(1));
    // A resolver answer without a goods number must not turn the barcode into a stamped edit.
    return n > 0 ? n : kRefused;
}

long w_gfdjg::goodsByInternalCode(const QString& code) {
    db::Transaction& t = db::sqlca();
    QVariant n;
    const int found = t.selectValue(QStringLiteral("select sx# into :n from jsptab where z0 = :z0"),
                                    {{QStringLiteral("z0"), code}}, n);
    // The transaction is committed on both outcomes before the result is checked.
    t.commit();
    if (found != db::Transaction::Success) {
        ui::messageBox(QStringLiteral("信息"), QStringLiteral("货品库中无此内部码。"));
        return kRefused;
    }
    const long number = long(n.toLongLong());
    // A stored goods number of 0 or below is refused, like a code that was not found.
    return number > 0 ? number : kRefused;
}

void w_gfdjg::stamp(long row) {
    const long employee = g().g_yxh;
    // Example: employee 25 gives fry 10025, which is mark 1 packed over the employee number.
    dw_1->setItem(row, QStringLiteral("fry"), qlonglong(10000 + employee));
    dw_1->setItem(row, QStringLiteral("c_9"), 1);
    dw_1->setItem(row, QStringLiteral("c_10"), qlonglong(employee));
    // The date is today at midnight, so it carries no time of day.
    dw_1->setItem(row, QStringLiteral("frq"), QDateTime(QDate::currentDate(), QTime(0, 0)));
}

void w_gfdjg::fillGoods(long row, long n) {
    db::Transaction& t = db::sqlca();
    db::Params goods;
    // bzt < 2 leaves out goods items in a stopped state; they get the same message as missing
    // ones.
    const int found = t.selectInto(QStringLiteral("select tm, na + gg, lsj, dj, z0 into :tm, :name, :lsj, :dj, :z0 "
                                                  "from jsptab where sx# = :n and bzt < 2"),
                                   {{QStringLiteral("n"), qlonglong(n)}}, goods);
    if (found != db::Transaction::Success) {
        ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("货品库中无此货品，或已停销。"));
    } else {
        dw_1->setItem(row, QStringLiteral("fhh"), qlonglong(n));
        dw_1->setItem(row, QStringLiteral("tm"), goods.value(QStringLiteral("tm")));
        dw_1->setItem(row, QStringLiteral("z0"), goods.value(QStringLiteral("z0")));
        dw_1->setItem(row, QStringLiteral("c_3"), goods.value(QStringLiteral("name")));
        dw_1->setItem(row, QStringLiteral("fdj"), goods.value(QStringLiteral("dj")));
        dw_1->setItem(row, QStringLiteral("fsj"), goods.value(QStringLiteral("lsj")));
    }
    t.commit();
}
