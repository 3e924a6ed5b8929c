// The stored grid layouts of a sheet, the pop-up column menu and the group sort.
#include "sheet/LayoutStore.h"
#include "sheet/m_pome.h"
#include "sheet/w_1_hs.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "platform/ui/Service.h"
#include "shared/CommitWrite.h"
#include "shared/Globals.h"

#include <QCursor>
#include <cstdlib>

namespace {

// The acting post g_g0 keys the layout: the permission window may switch it while a sheet is open.
// The grid's own name, which every opening has set, whether or not it went through the base's.
sheet::LayoutKey layoutKey(const w_1_hs& s) {
    return {s.dw_1->definitionName(), std::abs(s.i_w0.tbh), g().g_g0, g().g_xtn};
}

// Tested on the employee's own post, not the acting one: the front-end post never has it.
bool layoutRight() {
    const Globals& v = g();
    return v.g_szg == 1 || (v.g_gw != 7 && v.g_qxl);
}

sheet::LayoutStore store() { return sheet::LayoutStore(db::sqlca()); }

}  // namespace

void w_1_hs::restoreLayout() {
    layoutReset_ = false;
    const sheet::LayoutKey key = layoutKey(*this);
    QString text;
    if (store().read(key, sheet::LayoutKind::Geometry, text)) {
        dw_1->modify(sheet::geometryChange(dw_1->definition(), sheet::parseGeometry(text)));
    }
    if (store().read(key, sheet::LayoutKind::Hidden, text))
        for (const QString& name : sheet::parseHiddenList(text))
            dw_1->modify(sheet::hideChange(name));
}

bool w_1_hs::storeColumnGeometry() {
    QString geometry = sheet::geometryText(*dw_1);
    // With the sheet number 0 the sign cannot say that a restore command ran, and a second one
    // turns it positive again: either way the widths of 100 it set must not be kept.
    if (i_w0.tbh < 0 || layoutReset_)
        geometry.clear();
    return store().storeGeometry(layoutKey(*this), geometry);
}

void w_1_hs::ue_qxgl() {
    if (!layoutRight() || !sheet::isObjectName(i_atpp))
        return;
    // A text typed into the column that the grid refused keeps the column in sight, and out of
    // the stored layout.
    if (!hideColumn(sheet::hideChange(i_atpp)))
        return;
    if (!store().appendHidden(layoutKey(*this), i_atpp))
        showRefusal(db::sqlca(), {.name = QStringLiteral("取消该列")});
}

void w_1_hs::ue_hfqbl() {
    if (!layoutRight())
        return;
    for (int i = 0; i < i_cl0.cn && i < i_cl0.coln.size(); ++i) {
        i_atpp = i_cl0.coln[i];
        dw_1->modify(i_atpp + QStringLiteral(".width=100"));
    }
    i_w0.tbh = -i_w0.tbh;
    layoutReset_ = true;
    if (!store().removeLayout(layoutKey(*this)))
        showRefusal(db::sqlca(), {.name = QStringLiteral("恢复全列")});
}

void w_1_hs::ue_hfwz() {
    i_w0.tbh = -i_w0.tbh;
    layoutReset_ = true;
    for (int i = 0; i < i_cl0.cn && i < i_cl0.coln.size(); ++i) {
        i_atpp = i_cl0.coln[i];
        dw_1->modify(i_atpp + QStringLiteral(".width=100"));
    }
    if (!store().removeGeometry(layoutKey(*this)))
        showRefusal(db::sqlca(), {.name = QStringLiteral("恢复位置")});
}

void w_1_hs::ue_lkds0() {
    if (!sheet::isObjectName(i_atpp))
        return;
    hideColumn(sheet::zeroWidthChange(i_atpp));
}

bool w_1_hs::hideColumn(const QString& change) {
    dw_1->modify(change);
    if (dw_1->textPending() && dw_1->textColumn() == dw_1->column(i_atpp))
        return false;
    dw_1->modify(i_atpp + QStringLiteral(".TabSequence=0"));
    return true;
}

void w_1_hs::dw_1_rbuttondown(int, int, long row, const QString&) {
    i_atpp = dw_1_view->objectAtPointer();
    if (row == 0 || i_atpp.isEmpty()) {
        ui::messageBox(QStringLiteral("提示"), QStringLiteral("请点在白色的行上! "));
        return;
    }
    i_atpp = i_atpp.section(QLatin1Char('\t'), 0, 0);
    if (i_atpp.isEmpty())
        return;
    i_n = 1;
    while (i_n <= i_cl0.cn && (i_n > i_cl0.coln.size() || i_cl0.coln[i_n - 1] != i_atpp))
        ++i_n;
    m_pome menu(this);
    menu.popup(QCursor::pos());
}

namespace {

void addToSort(w_1_hs& s, const char* direction) {
    const QString entry = s.i_atpp + QLatin1Char(' ') + QLatin1String(direction);
    const QString spec = s.i_ad.isEmpty() ? entry : s.i_ad + QLatin1Char(',') + entry;
    const QString before = s.dw_1->sortOrder();
    s.dw_1->setSort(spec);
    // The grid sorts only once the typed text is in its row; a refused text leaves the order.
    if (!s.dw_1->sort()) {
        s.dw_1->setSort(before);
        return;
    }
    s.i_ad = spec;
}

}  // namespace

void w_1_hs::ue_zxx() { addToSort(*this, "A"); }
void w_1_hs::ue_fxx() { addToSort(*this, "D"); }
void w_1_hs::ue_qzhx() { i_ad.clear(); }
