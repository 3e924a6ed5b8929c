/*
 * Binds the currencies sheet to its grid definition and makes the insert, delete, query,
 * item-change and double-click handlers do nothing.
 */
#include "staffdata/w_11_hl.h"

#include "platform/grid/DataStore.h"

w_11_hl::w_11_hl(QWidget* parent) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("dw_11_hl")); }

void w_11_hl::activate() {
    activateAs(QStringLiteral("汇率信息表"));
}

void w_11_hl::ue_insert() {}

void w_11_hl::ue_delete() {}

void w_11_hl::ue_where() {}

int w_11_hl::dw_1_itemchanged(long, const QString&, const QString&) { return 0; }

void w_11_hl::dw_1_doubleclicked(int, int, long, const QString&) {}
