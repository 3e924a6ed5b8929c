#include "goodsdata/w_hsdkb.h"

#include "platform/grid/DataStore.h"

w_hsdkb::w_hsdkb(QWidget* parent) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("d_hsdkb")); }

void w_hsdkb::activate() {
    w_1_hs::activate();
    switch (i_w0.b) {
    case 1: activateAs(QStringLiteral("货商返利表")); break;
    case 2: activateAs(QStringLiteral("客户提成表")); break;
    default: activateAs(QStringLiteral("货商倒扣表")); break;
    }
}

void w_hsdkb::ue_insert() {
    w_1_hs::ue_insert();
    // Stamping without a new row would move whatever row is current to this partner.
    if (lastInsert() != InsertOutcome::Added)
        return;
    const long long row = dw_1->currentRow();
    dw_1->setItem(row, 1, qlonglong(i_w0.lsh));
    dw_1->setItem(row, QStringLiteral("dkfl"), qlonglong(i_w0.jt));
}
