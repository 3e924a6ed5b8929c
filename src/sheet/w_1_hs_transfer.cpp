// Paging, export, import, help and the rate of a sheet.
#include "sheet/GridFiles.h"
#include "sheet/Help.h"
#include "sheet/w_1_hs.h"

#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "platform/text/Format.h"
#include "platform/text/Number.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"
#include "shared/w_etrbox.h"

#include <cstdlib>

void w_1_hs::ue_tofirst() { dw_1_view->scrollToRow(0); }
void w_1_hs::ue_uppage() { dw_1_view->scrollPriorPage(); }
void w_1_hs::ue_dwpage() { dw_1_view->scrollNextPage(); }
void w_1_hs::ue_toend() { dw_1_view->scrollToRow(dw_1->rowCount()); }

void w_1_hs::ue_xz() {
    if (g().g_dy % 10 < 2) {
        ui::messageBox(QStringLiteral("权限"), QStringLiteral("不好意思，你无此权限。"));
        return;
    }
    QString path, why;
    // A file that could not be written must not pass for an export.
    if (sheet::exportWithDialog(*dw_1, &path, &why) < 0)
        ui::messageBox(QStringLiteral("下载"), QStringLiteral("文件没有写成：") + path + QLatin1Char('\n') + why);
}

void w_1_hs::ue_sz() {
    QString why;
    const int n = sheet::importWithDialog(*dw_1, &why);
    if (n < 1) {
        QString text = QString::number(n) + QStringLiteral(",,") + QStringLiteral(",无内容或出错");
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        ui::messageBox(QStringLiteral("信息"), text);
    }
}

void w_1_hs::ue_help() {
    // After a restore command the number is negative; its topic is the same.
    sheet::showHelp(std::abs(i_w0.tbh), this);
}

void w_1_hs::ue_rate() {
    const QString answer = etrbox(QLatin1Char('a'), QStringLiteral("倒扣，加价率"),
                                  QStringLiteral("率(原") + text::formatNumber(i_dkl, QStringLiteral("#0.0000")) +
                                      QLatin1Char(')'),
                                  this);
    if (answer.isEmpty())
        return;
    const double rate = text::toDouble(answer);
    if (rate > 1.0)
        i_dkl = rate;
}
