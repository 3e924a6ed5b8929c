/*
 * The monthly ratio sheet over d_yblb, built on the staff sheet, with inserting and deleting
 * turned into no-ops. A double click on a row sums that month's sales twice, once for goods of
 * suppliers with txx / 100 = 0 and once for all goods, and stores their quotient in sfl. salesOn
 * runs each sum on sqlca and commits whether it succeeded or not.
 */
#include "staffdata/w_yblb.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "shared/CommitWrite.h"

w_yblb::w_yblb(QWidget* parent) : w_6_yg(parent) { dw_1->setDefinition(QStringLiteral("d_yblb")); }

void w_yblb::activate() {
    activateAs(QStringLiteral("月比率设置表"));
    i_j.m = QStringList{QStringLiteral("月份")};
    i_j.c = QStringList{QStringLiteral("bly")};
    i_j.g = QList<int>{19};
}

void w_yblb::ue_insert() {}

void w_yblb::ue_delete() {}

// A click outside the rows or on no column does nothing. Example: own suppliers' sum 300 and total
// 1200 give sfl 0.25.
void w_yblb::dw_1_doubleclicked(int, int, long row, const QString& dwo) {
    if (row < 1 || dw_1->column(dwo) < 1)
        return;
    const QDateTime rq = dw_1->item(row, QStringLiteral("bly")).toDateTime();
    const auto jz = salesOn(rq, true);
    // A failed first sum leaves sfl as it was, and the second sum is not run.
    if (!jz)
        return;
    const auto zz = salesOn(rq, false);
    // A missing or non-positive total leaves sfl unchanged instead of dividing by it.
    if (!zz || zz->isNull() || zz->toDouble() <= 0)
        return;
    // No goods of such suppliers that day: the ratio is unknown rather than 0.
    dw_1->setItem(row, QStringLiteral("sfl"), jz->isNull() ? QVariant() : QVariant(jz->toDouble() / zz->toDouble()));
}

std::optional<QVariant> w_yblb::salesOn(const QDateTime& rq, bool ownSuppliers) {
    const QString sql =
        ownSuppliers ? QStringLiteral("select sum(qc) into :sum from bzsrbak, jbrtab, jsptab where rq = :rq and "
                                      "s = sx# and bx# = hs and txx / 100 = 0")
                     : QStringLiteral("select sum(qc) into :sum from bzsrbak where rq = :rq");
    db::Transaction& t = db::sqlca();
    QVariant sum;
    const int code = t.selectValue(sql, {{QStringLiteral("rq"), rq}}, sum);
    // Read before the commit, so the message describes the select's failure.
    const db::Failure failure = t.failure();
    t.commit();
    // A failed sum would otherwise read as 0 and store a ratio of 0 over a good one.
    if (code == db::Transaction::Error) {
        showRefusal(failure, {.failed = QStringLiteral("商分率未能算出："), .title = QStringLiteral("操作错误")});
        return std::nullopt;
    }
    // No matching row gives a null QVariant, which the caller stores as an unknown ratio.
    return code == db::Transaction::NotFound ? QVariant() : sum;
}
