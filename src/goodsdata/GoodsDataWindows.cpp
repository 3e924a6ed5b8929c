#include "goodsdata/GoodsDataWindows.h"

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
}

}  // namespace goodsdata
