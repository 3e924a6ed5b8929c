/*
 * Serves three small lists in one sheet, chosen by the parameter's b: auxiliary barcodes,
 * certificates and auxiliary suppliers. Insertion fills the new row's key column from the opener's
 * parameter. Edits to tm1 are refused when any main or auxiliary barcode already uses the value.
 * Edits to fhs are refused when the number is outside 1 to 99 or the supplier already stores it.
 */
#include "goodsdata/ws_sp1_1.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/text/Number.h"
#include "platform/ui/Service.h"

#include <limits>

namespace {

constexpr int kReject = 2;
constexpr int kAccept = 0;

void sameBarcode(const QVariant& goods, const QString& barcode) {
    ui::messageBox(QStringLiteral("条码相同"),
                   QStringLiteral("货号") + goods.toString() + QStringLiteral("已用条码") + barcode,
                   ui::Icon::Information, ui::Buttons::OK);
}

}  // namespace

ws_sp1_1::ws_sp1_1(QWidget* parent) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("ds_sp1_2")); }

void ws_sp1_1::activate() {
    if (i_w0.b == 1)
        activateAs(QStringLiteral("商品证件表"));
    else if (i_w0.b == 2)
        activateAs(QStringLiteral("辅助货商表"));
    else
        activateAs(QStringLiteral("辅助条码表"));
}

void ws_sp1_1::ue_insert() {
    ue_insert_1();
    if (!i_xb)
        return;
    const long long row = dw_1->currentRow();
    switch (i_w0.b) {
    case 0: {
        // Example: lsh 12345 and jt 67 give 123450067; lsh 300000 gives 3000000000, which exceeds
        // the qint32 maximum, so the row is removed and insertion fails.
        const qint64 goods = qint64(i_w0.lsh) * 10000 + i_w0.jt;
        // A number beyond the column would wrap round into another goods item's barcodes.
        if (goods > std::numeric_limits<qint32>::max() || goods < std::numeric_limits<qint32>::min()) {
            dw_1->deleteRow(row);
            // Clearing i_xb tells callers that no row was added.
            i_xb = false;
            ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("货号超出范围，不能增加。"));
            return;
        }
        dw_1->setItem(row, 1, goods);
        break;
    }
    case 1: dw_1->setItem(row, QStringLiteral("zjh"), qlonglong(i_w0.lsh)); break;
    case 2: dw_1->setItem(row, QStringLiteral("fbx"), qlonglong(i_w0.lsh)); break;
    default: break;
    }
}

int ws_sp1_1::dw_1_itemchanged(long row, const QString& dwo, const QString& data) {
    if (row < 1 || dw_1->column(dwo) < 1)
        return kAccept;
    // Only tm1 and fhs are checked; every other column is accepted as typed.
    if (dwo == QLatin1String("tm1"))
        return changeBarcode(data);
    if (dwo == QLatin1String("fhs"))
        return changeSupplierNumber(data);
    return kAccept;
}

int ws_sp1_1::changeBarcode(const QString& barcode) {
    db::Transaction& t = db::sqlca();
    const db::Params params{{QStringLiteral("tm"), barcode}};
    // Main barcodes are not unique; any goods item that carries it makes it taken.
    QList<db::Row> owners;
    t.selectRows(QStringLiteral("select sx# from jsptab where tm = :tm order by sx#"), params, owners);
    t.commit();
    if (!owners.isEmpty()) {
        // When several goods items share the barcode, the lowest goods number is named.
        sameBarcode(owners.first().value(0), barcode);
        return kReject;
    }
    QVariant goods;
    // This runs only when no main barcode matched. It reuses the same barcode parameter against
    // the auxiliary table.
    const int found = t.selectValue(QStringLiteral("select sx1 into :sx1 from s_sp1 where tm1 = :tm"), params, goods);
    t.commit();
    if (found == db::Transaction::Success) {
        sameBarcode(goods, barcode);
        return kReject;
    }
    return kAccept;
}

int ws_sp1_1::changeSupplierNumber(const QString& data) {
    const qint16 number = text::toInteger16(data);
    // Values outside 1 to 99 are rejected without a message.
    if (number < 1 || number > 99)
        return kReject;
    db::Transaction& t = db::sqlca();
    QVariant count;
    // Only stored rows are counted, so two unsaved rows with the same number both pass here.
    t.selectValue(QStringLiteral("select count(*) into :n from sc_fzhsb where fbx = :fbx and fhs = :fhs"),
                  {{QStringLiteral("fbx"), qlonglong(i_w0.lsh)}, {QStringLiteral("fhs"), int(number)}}, count);
    t.commit();
    if (count.toLongLong() > 0) {
        ui::messageBox(QStringLiteral("提示"), QStringLiteral("该货商已有该辅商号的辅助货商了。"), ui::Icon::Information,
                       ui::Buttons::OK);
        return kReject;
    }
    return kAccept;
}
