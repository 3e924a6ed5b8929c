#include "goodsdata/w_khfl.h"

#include "platform/grid/DataStore.h"

w_khfl::w_khfl(QWidget* parent) : w_2_xl(parent) { dw_1->setDefinition(QStringLiteral("d_khfl")); }

void w_khfl::activate() {
    w_2_xl::activate();
    activateAs(QStringLiteral("客商分类表"));
}

void w_khfl::ue_insert() {
    w_2_xl::ue_insert();
    if (lastInsert() != InsertOutcome::Added)
        return;
    // The grid's own initial kind is that of goods categories.
    dw_1->setItem(dw_1->currentRow(), QStringLiteral("lb"), 4);
}

void w_khfl::ue_save_0() {
    w_2_xl::ue_save_0();
    // Rows that came in by import carry the grid's initial kind, that of goods categories.
    for (long long row = 1; row <= dw_1->rowCount(); ++row) {
        if (dw_1->isNewRow(row) && dw_1->item(row, QStringLiteral("lb")).toLongLong() != 4)
            dw_1->setItem(row, QStringLiteral("lb"), 4);
    }
}
