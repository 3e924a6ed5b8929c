#include "goodsdata/w_hsdkb.h"

#include "platform/grid/DataStore.h"
#include "shared/Globals.h"

w_hsdkb::w_hsdkb(QWidget* parent) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("d_hsdkb")); }

void w_hsdkb::activate() {
    w_1_hs::activate();
    switch (i_w0.b) {
    case 1:
        i_bbm = QStringLiteral("货商返利表");
        break;
    case 2:
        i_bbm = QStringLiteral("客户提成表");
        break;
    default:
        i_bbm = QStringLiteral("货商倒扣表");
        break;
    }
    setWindowTitle(g().g_jfm + i_bbm + i_j.s);
    g().g_ori = orii;
}

void w_hsdkb::ue_insert() {
    const long long rows = dw_1->rowCount();
    w_1_hs::ue_insert();
    // i_xb may still be true from an earlier insert when the base added nothing this time (no
    // station number); stamping then would move whatever row is current to this partner.
    if (!i_xb || dw_1->rowCount() <= rows)
        return;
    const long long row = dw_1->currentRow();
    dw_1->setItem(row, 1, qlonglong(i_w0.lsh));
    dw_1->setItem(row, QStringLiteral("dkfl"), qlonglong(i_w0.jt));
}
