#include "staffdata/w_7_gw.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/ui/Service.h"
#include "sheet/LayoutStore.h"
#include "shared/CommitWrite.h"
#include "shared/f_qmd.h"

#include <cstdint>

w_7_gw::w_7_gw(QWidget* parent) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("dw_7_gw")); }

void w_7_gw::activate() {
    activateAs(QStringLiteral("员工岗位表"));
}

// Posts can be added on any machine, also one without a station number.
void w_7_gw::ue_insert() {
    ue_insert_1();
    if (!i_xb)
        return;
    const long n = f_qmd(4, 0, 0);
    if (n <= 0) {
        // A row numbered 0 would be saved as a post that the list never shows again.
        dw_1->discardRows(i_row, i_row);
        ui::messageBox(QStringLiteral("信息"), QStringLiteral("没有空余的岗位编码，不能增加岗位。"));
        i_xb = false;
        return;
    }
    dw_1->setItem(i_row, QStringLiteral("q_"), qlonglong(n));
}

void w_7_gw::ue_delete_0() {
    const auto k = std::int16_t(dw_1->item(i_row, QStringLiteral("q_")).toLongLong());
    if (k >= 1 && k <= 7)
        i_row = 0;
}

int w_7_gw::closequery() {
    const int decision = w_1_hs::closequery();
    // Layouts of deleted posts go whether the sheet closes or not.
    if (!sheet::LayoutStore(db::sqlca()).removeMissingPosts())
        showRefusal(db::sqlca(), {.name = QStringLiteral("清理已删岗位的表格格式")});
    return decision;
}

int w_7_gw::dw_1_itemchanged(long, const QString&, const QString&) { return 0; }

void w_7_gw::dw_1_doubleclicked(int, int, long, const QString&) {}
