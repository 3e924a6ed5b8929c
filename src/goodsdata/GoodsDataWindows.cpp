#include "goodsdata/GoodsDataWindows.h"

#include "goodsdata/SheetOpeners.h"
#include "goodsdata/w_2_xl.h"
#include "goodsdata/w_djsh.h"
#include "goodsdata/w_gfdjg.h"
#include "goodsdata/w_hsdkb.h"
#include "goodsdata/w_hskken.h"
#include "goodsdata/w_khfl.h"
#include "goodsdata/w_spt0.h"
#include "goodsdata/ws_sp1_1.h"
#include "shared/Launcher.h"

namespace goodsdata {

void registerWindows() {
    sheet::registerSheet<w_2_xl>(QStringLiteral("w_2_xl"));
    sheet::registerSheet<w_khfl>(QStringLiteral("w_khfl"));
    sheet::registerSheet<w_gfdjg>(QStringLiteral("w_gfdjg"));
    // Opened by the goods and supplier windows with the list and its owner in the parameter.
    sheet::registerSheet<ws_sp1_1>(QStringLiteral("ws_sp1_1"));
    sheet::registerSheet<w_djsh>(QStringLiteral("w_djsh"));
    sheet::registerSheet<w_spt0>(QStringLiteral("w_spt0"));
    sheet::registerSheet<w_hskken>(QStringLiteral("w_hskken"));
    sheet::registerSheet<w_hsdkb>(QStringLiteral("w_hsdkb"));

    // Editing each list needs the post's right of the same name in word 1 of the permission words.
    const QString group = QStringLiteral("货品与货商");
    addLaunchEntry(sheetEntry(group, QStringLiteral("货品分类表"), QStringLiteral("w_2_xl"), 21, 1, 0));
    addLaunchEntry(sheetEntry(group, QStringLiteral("客商分类表"), QStringLiteral("w_khfl"), 22, 1, 1));
    addLaunchEntry(sheetEntry(group, QStringLiteral("各分店价格表"), QStringLiteral("w_gfdjg"), 23, 1, 2));
    // Mode 0: the bin itself; the lists of the other modes are not built.
    addLaunchEntry(sheetEntry(group, QStringLiteral("货品资料回收站"), QStringLiteral("w_spt0"), 24, 1, 3));
    LaunchEntry serials = sheetEntry(group, QStringLiteral("货品机身号录入表"), QStringLiteral("w_djsh"), 25, 1, 5);
    serials.ask = askDocumentLine;
    addLaunchEntry(serials);
    LaunchEntry fees = sheetEntry(group, QStringLiteral("货商费用表"), QStringLiteral("w_hskken"), 26, 1, 6);
    fees.ask = [](s_w0& parm) { return askPartner(Partner::Supplier, parm); };
    addLaunchEntry(fees);
    // One sheet for the three scales: the mode names it and is the scale kind its rows carry.
    const struct {
        int mode;
        const char* caption;
        Partner partner;
    } scales[] = {{0, "货商倒扣表", Partner::Supplier}, {1, "货商返利表", Partner::Supplier}, {2, "客户提成表", Partner::Customer}};
    for (const auto& s : scales) {
        LaunchEntry e = sheetEntry(group, QString::fromUtf8(s.caption), QStringLiteral("w_hsdkb"), 27, 1, 7);
        e.parm.b = s.mode;
        e.parm.jt = s.mode;
        e.ask = [partner = s.partner](s_w0& parm) { return askPartner(partner, parm); };
        addLaunchEntry(e);
    }
}

}  // namespace goodsdata
