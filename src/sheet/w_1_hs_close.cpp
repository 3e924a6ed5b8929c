// Closing a sheet: the unread-message notice, the offer to save and the descendant's last word.
#include "sheet/w_1_hs.h"

#include "platform/grid/DataStore.h"
#include "platform/ui/Events.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"
#include "shared/Notice.h"

int w_1_hs::closequery() {
    unreadNotice();
    Globals& v = g();
    v.g_tccp = 0;
    // Closing is one command: a typed value that the grid refuses is said once, not again by the
    // save.
    const grid::DataStore::OneAction once(dw_1);
    dw_1->acceptText();
    // Rows whose save lost the commit's answer are not offered again when the server stored them.
    dw_1->settleLostCommit();
    bool saving = false;
    // Only rows that can be written are offered: a typed value that the grid refused has been
    // told already and goes with the sheet.
    if (hasChanges()) {
        switch (ui::messageBox(QStringLiteral("确认"), QStringLiteral("数据已有改变，确认是否存盘？"), ui::Icon::Question,
                               ui::Buttons::YesNoCancel, 1)) {
        case 1: saving = true; break;
        case 2: v.g_tccp = 1; break;
        default: return 1;
        }
    }
    const SaveOutcome outcome = saving ? saveAsked(QStringLiteral("不存盘关闭请选“否”。")) : save();
    // Changes the user wants kept stay on the open sheet whenever they could not be written.
    if (saving && (outcome == SaveOutcome::Refused || outcome == SaveOutcome::NotAllowed)) {
        v.g_tccp = 0;
        return 1;
    }
    v.g_wb = v.g_wb0;
    v.g_tccp = 0;
    ui::triggerEvent(this, "ue_close1");
    const int result = v.g_tccp != 0 ? 1 : 0;
    // Read once: a sheet kept open by its hook must not stop every later save.
    v.g_tccp = 0;
    return result;
}
