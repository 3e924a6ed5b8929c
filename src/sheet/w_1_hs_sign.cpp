// The signing routine that descendants' signing commands call: tests, confirmation and the save.
#include "sheet/w_1_hs.h"

#include "platform/grid/DataStore.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"

void w_1_hs::ue_sign_1() {
    i_xb = true;
    if (i_w0.zdr != 0) {
        i_xb = false;
        return;
    }
    if (!i_w0.q2) {
        ui::messageBox(QStringLiteral("权限"), QStringLiteral("不好意思，你无此权限。"));
        i_xb = false;
        return;
    }
    Globals& v = g();
    // 99 asks for signing without the question.
    if (v.g_au != 99 && ui::messageBox(QStringLiteral("信息窗口"), QStringLiteral("真的要签名确定吗?"), ui::Icon::Question,
                                       ui::Buttons::YesNo, 1) != 1) {
        i_xb = false;
        return;
    }
    v.g_au = 0;
    // A save that left changes unwritten (station, lock, right, database or a typed value the
    // grid holds back) has not signed the document.
    const SaveOutcome outcome = saveAsked(QStringLiteral("签名没有完成。"));
    if (outcome != SaveOutcome::Written && outcome != SaveOutcome::NothingToWrite)
        i_xb = false;
}
