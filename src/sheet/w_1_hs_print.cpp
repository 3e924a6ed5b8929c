// The print command: the sheet is saved, the print right asked, the print record filled and the
// print window opened with a copy of it; the print window reads the data again itself.
#include "sheet/w_1_hs.h"

#include "platform/grid/DataStore.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"

void w_1_hs::ue_print() {
    // The database or the grid has just refused the rows on screen: a printout of what is stored
    // would pass for them.
    if (save() == SaveOutcome::Refused)
        return;
    Globals& v = g();
    v.g_dyc = 0;
    ue_print_0();

    // coln, cn and xdwn stay as the opening set them: the keys, the column menu and the stored
    // layouts read them.
    i_cl0.jfmc = v.g_jfm;
    i_cl0.ls = i_w0.lsh;
    i_cl0.jt = i_w0.jt;
    i_cl0.hs = i_w0.hsh;
    i_cl0.atp = i_atpp;
    i_cl0.ad = i_ad;
    i_cl0.bbm = i_bbm + i_j.s;
    i_cl0.r1 = i_w0.t1;
    i_cl0.r2 = i_w0.t2;
    i_cl0.dw = i_w0.dw;
    i_cl0.tbh = i_w0.tbh;
    // The print window reads the rows again: it needs the goods number and this sheet's own query,
    // not g_new, which the sheet that opened or queried last has left.
    i_cl0.hh = i_w0.hh;
    i_cl0.sel = dw_1->describe(QStringLiteral("Grid.Table.Select"));

    if (!v.g_bdy) {
        ui::Message parm;
        parm.powerobjectparm = i_cl0;
        ui::openWithParm(QStringLiteral("w_dwprint"), parm, this);
    }
    v.g_bdy = false;
    ue_print_1();
}

// The print right is the units digit of g_dy; sheet 13160 prints without it.
void w_1_hs::ue_print_0() {
    if (g().g_dy % 10 == 0 && i_w0.tbh != 13160) {
        ui::messageBox(QStringLiteral("权限"), QStringLiteral("不好意思，你无此权限。"));
        g().g_bdy = true;
    }
}
