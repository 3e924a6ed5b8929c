// The barcode resolver: a typed barcode in i_oc becomes "0" (not found) or the goods number
// behind it, "1" and ten digits, or "2" and ten digits for package goods.
#include "sheet/w_1_hs.h"

#include "platform/db/Transaction.h"
#include "platform/text/Format.h"
#include "platform/text/Number.h"
#include "shared/Barcodes.h"
#include "sheet/PickList.h"

namespace {

const QString kNotFound = QStringLiteral("0");

QString goodsAnswer(qint64 goods) {
    // Package goods are numbered from 100000000.
    const QChar kind = goods >= 100000000 ? QLatin1Char('2') : QLatin1Char('1');
    return kind + text::formatNumber(double(goods), QStringLiteral("0000000000"));
}

// The one goods number that the statement finds, or "0" for none, several or a failure.
QString singleGoods(db::Transaction& t, const QString& sql, const db::Params& params) {
    QVariant goods;
    const int found = t.selectValue(sql, params, goods);
    t.commit();
    if (found != db::Transaction::Success || goods.isNull())
        return kNotFound;
    return goodsAnswer(goods.toLongLong());
}

}  // namespace

void w_1_hs::ue_qtmlx() {
    db::Transaction& t = db::sqlca();
    QString code = i_oc.left(13);

    // An auxiliary barcode stands for its goods item's main barcode.
    code = mainBarcode(t, code);

    QVariant groupValue;
    const int read = t.selectValue(QStringLiteral("select max(thh) into :g from jsptab where tm = :code"),
                                   {{QStringLiteral("code"), code}}, groupValue);
    t.commit();
    if (read != db::Transaction::Success || groupValue.isNull()) {
        i_oc = kNotFound;
        return;
    }
    const int group = groupValue.toInt();

    if (group == 0) {
        db::Params params{{QStringLiteral("code"), code}};
        QString sql = QStringLiteral("select sx# into :c from jsptab where tm = :code");
        if (i_hs != 0) {
            sql += QStringLiteral(" and hs = :hs");
            params.insert(QStringLiteral("hs"), i_hs);
        }
        i_oc = singleGoods(t, sql, params);
        return;
    }
    if (group > 0 && i_hs > 0) {
        // The supplier settles which goods item of the group is meant, whatever its own barcode.
        i_oc = singleGoods(t, QStringLiteral("select sx# into :c from jsptab where thh = :g and hs = :hs"),
                           {{QStringLiteral("g"), group}, {QStringLiteral("hs"), i_hs}});
        return;
    }

    // The user chooses among the goods of the group (and those of supplier 9999); "----" matches
    // no name or barcode pattern.
    const sheet::Pick picked =
        sheet::pick(QStringLiteral("d_m1sp") + QStringLiteral("99999999") +
                        text::formatNumber(group, QStringLiteral("000000;-00000")) + QStringLiteral("----"),
                    this);
    lastPick = picked.answer;
    const qint64 goods = text::isNumber(picked.code) ? text::toLongLong(picked.code) : 0;
    i_oc = goods > 0 ? goodsAnswer(goods) : kNotFound;
}
