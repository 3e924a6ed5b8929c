#include "goodsdata/w_djsh.h"

#include "platform/grid/DataStore.h"

w_djsh::w_djsh(QWidget* parent) : ws_sp1_1(parent) { dw_1->setDefinition(QStringLiteral("d_djsh")); }

void w_djsh::activate() {
    activateAs(QStringLiteral("货品机身号录入表"));
    // A closed document or a user without the edit right only looks at the serial numbers.
    if (i_w0.zdr > 0 || !i_w0.q1)
        dw_1->modify(QStringLiteral("Grid.ReadOnly='Yes'"));
}

void w_djsh::ue_insert() {
    // The document's own window decides who reaches this sheet, so no station number is needed.
    ue_insert_1();
    if (!i_xb)
        return;
    const long long row = dw_1->currentRow();
    dw_1->setItem(row, QStringLiteral("dhh"), qlonglong(i_w0.hh));
    dw_1->setItem(row, QStringLiteral("ddh"), qlonglong(i_w0.lsh));
    dw_1->setItem(row, QStringLiteral("dlb"), qlonglong(i_w0.hsh));
    dw_1->setItem(row, QStringLiteral("dd_"), qlonglong(i_w0.jt));
}
