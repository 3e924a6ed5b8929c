#include "goodsdata/w_hskken.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/text/Cp936.h"
#include "platform/text/Number.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"

#include <QDate>
#include <QSet>

#include <algorithm>
#include <map>

namespace {

constexpr int kAccept = 0;
constexpr int kReject = 2;
constexpr int kRemarkBytes = 50;

}  // namespace

w_hskken::w_hskken(QWidget* parent) : ws_sp1_1(parent) { dw_1->setDefinition(QStringLiteral("d_hskken")); }

void w_hskken::activate() {
    ws_sp1_1::activate();
    i_bbm = QStringLiteral("货商费用表");
    setWindowTitle(g().g_jfm + i_bbm + i_j.s);
}

void w_hskken::ue_insert() {
    // The supplier's window decides who reaches this sheet, so no station number is needed.
    // Inserting stores the rows added before.
    renumberNewFees();
    ue_insert_1();
    if (!i_xb)
        return;
    const long long row = dw_1->currentRow();
    const long sequence = nextSequence();
    dw_1->setItem(row, QStringLiteral("chs"), qlonglong(i_w0.lsh));
    dw_1->setItem(row, QStringLiteral("czd"), qlonglong(g().g_yxh));
    dw_1->setItem(row, QStringLiteral("cx_"), qlonglong(sequence));
}

long w_hskken::nextSequence() {
    db::Transaction& t = db::sqlca();
    QVariant next = 0;
    t.selectValue(QStringLiteral("select isnull(max(cx#), 0) + 1 into :n from c_hsfyb where chs = :hs"),
                  {{QStringLiteral("hs"), qlonglong(i_w0.lsh)}}, next);
    t.commit();
    return long(next.toLongLong());
}

void w_hskken::ue_save_0() {
    renumberNewFees();
    packNewFees();
}

// Rows that came in by import bring the count and the basis in their shown halves only; they
// are packed into cbl here under the same limits as typed values (out of range counts as 0).
void w_hskken::packNewFees() {
    if (dw_1->column(QStringLiteral("c_6")) < 1 || dw_1->column(QStringLiteral("cbl")) < 1)
        return;
    for (long long row = 1; row <= dw_1->rowCount(); ++row) {
        if (!dw_1->isNewRow(row))
            continue;
        const long count = long(dw_1->item(row, QStringLiteral("c_5")).toDouble());
        const long basis = long(dw_1->item(row, QStringLiteral("c_6")).toDouble());
        const long packed = (basis == 1 ? 100 : 0) + (count >= 0 && count <= 99 ? count : 0);
        if (dw_1->item(row, QStringLiteral("cbl")).toLongLong() != packed)
            dw_1->setItem(row, QStringLiteral("cbl"), qlonglong(packed));
    }
}

// The number a new fee got when it was inserted is not reserved: another station may have
// stored a fee of the same supplier with it since. Such a fee takes the number after the
// highest one stored or on screen. Two saves meeting at the same moment are kept apart by the
// table's unique index: the second is refused, nothing of it is written, and saving again
// renumbers.
void w_hskken::renumberNewFees() {
    const int cx = dw_1->column(QStringLiteral("cx_"));
    const int chs = dw_1->column(QStringLiteral("chs"));
    std::map<long, QSet<long>> taken;  // per supplier
    auto numbersOf = [&](long supplier) -> QSet<long>& {
        auto it = taken.find(supplier);
        if (it != taken.end())
            return it->second;
        QSet<long>& numbers = taken[supplier];
        QList<db::Row> rows;
        db::Transaction& t = db::sqlca();
        t.selectRows(QStringLiteral("select cx# from c_hsfyb where chs = :hs"), {{QStringLiteral("hs"), qlonglong(supplier)}},
                     rows);
        t.commit();
        for (const db::Row& r : rows)
            numbers.insert(long(r.value(0).toLongLong()));
        for (long long row = 1; row <= dw_1->rowCount(); ++row)
            if (long(dw_1->item(row, chs).toLongLong()) == supplier && !dw_1->isNewRow(row))
                numbers.insert(long(dw_1->item(row, cx).toLongLong()));
        return numbers;
    };
    for (long long row = 1; row <= dw_1->rowCount(); ++row) {
        if (!dw_1->isNewRow(row))
            continue;
        QSet<long>& numbers = numbersOf(long(dw_1->item(row, chs).toLongLong()));
        long number = long(dw_1->item(row, cx).toLongLong());
        if (numbers.contains(number)) {
            number = *std::max_element(numbers.begin(), numbers.end()) + 1;
            dw_1->setItem(row, cx, qlonglong(number));
        }
        numbers.insert(number);
    }
}

void w_hskken::ue_delete_0() {
    if (dw_1->item(i_row, QStringLiteral("cdh")).toLongLong() > 0)
        i_row = 0;
}

int w_hskken::dw_1_itemchanged(long row, const QString& dwo, const QString& data) {
    const bool count = dwo == QLatin1String("c_5");
    if (row < 1 || (!count && dwo != QLatin1String("c_6")))
        return kAccept;
    const long typed = text::toLong(data);
    // Outside these ranges one half would spill into the other and read back as something else.
    if (count ? typed < 0 || typed > 99 : typed < 0 || typed > 1) {
        ui::messageBox(QStringLiteral("输入错误"), count ? QStringLiteral("次数应在0到99之间。")
                                                         : QStringLiteral("扣基数只能是应结额或销售折扣。"));
        return kReject;
    }
    const long cbl = long(dw_1->item(row, QStringLiteral("cbl")).toDouble());
    const long packed = count ? cbl / 100 * 100 + typed : typed * 100 + cbl % 100;
    dw_1->setItem(row, QStringLiteral("cbl"), qlonglong(packed));
    return kAccept;
}

void w_hskken::dw_1_doubleclicked(int, int, long row, const QString& dwo) {
    if (row < 1 || dwo != QLatin1String("cdh"))
        return;
    if (dw_1->item(row, QStringLiteral("cdh")).toLongLong() > 0)
        return;
    if (ui::messageBox(QStringLiteral("确认"), QStringLiteral("该行费用要收现金吗?"), ui::Icon::Question,
                       ui::Buttons::YesNo) != 1)
        return;
    collectInCash(row);
}

void w_hskken::collectInCash(long row) {
    dw_1->setItem(row, QStringLiteral("ckk"), dw_1->item(row, QStringLiteral("cje")));
    const QString note = QStringLiteral("(收现金") + QDate::currentDate().toString(QStringLiteral("yy-MM-dd")) +
                         QLatin1Char(')');
    // The remark column holds 50 bytes; the note is what matters, so the remark gives way.
    const QString remark = text::left(dw_1->item(row, QStringLiteral("czy")).toString(),
                                      kRemarkBytes - text::byteLength(note));
    dw_1->setItem(row, QStringLiteral("czy"), remark + note);
    dw_1->setItem(row, QStringLiteral("cdh"), qlonglong(kCashSettlement));
}
