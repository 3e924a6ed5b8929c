#include "goodsdata/w_khfl.h"

#include "platform/grid/DataStore.h"
#include "shared/Globals.h"

w_khfl::w_khfl(QWidget* parent) : w_2_xl(parent) { dw_1->setDefinition(QStringLiteral("d_khfl")); }

void w_khfl::activate() {
    w_2_xl::activate();
    i_bbm = QStringLiteral("客商分类表");
    setWindowTitle(g().g_jfm + i_bbm + i_j.s);
    g().g_ori = orii;
}

void w_khfl::ue_insert() {
    const long long rows = dw_1->rowCount();
    w_2_xl::ue_insert();
    if (!i_xb || dw_1->rowCount() <= rows)
        return;
    // The grid's own initial kind is that of goods categories.
    dw_1->setItem(dw_1->currentRow(), QStringLiteral("lb"), 4);
}
