#include "staffdata/w_15_zd.h"

#include "platform/grid/DataStore.h"
#include "platform/text/Number.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"

namespace {

constexpr int kReject = 2;
constexpr int kAccept = 0;

// Stations 1 to 200 are back-office machines; their users are never forced out from here.
constexpr long kLastBackOfficeStation = 200;

bool supervisor() { return g().g_szg == 1; }

}  // namespace

w_15_zd::w_15_zd(QWidget* parent) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("dw_15_zd")); }

void w_15_zd::activate() {
    activateAs(QStringLiteral("站点信息表"));
}

void w_15_zd::ue_insert() {}

void w_15_zd::ue_delete() {}

void w_15_zd::ue_where() {}

int w_15_zd::dw_1_itemchanged(long row, const QString& dwo, const QString& data) {
    if (!supervisor())
        return kReject;
    if (row < 1 || dw_1->column(dwo) < 1)
        return kAccept;
    // Read at full width: a typed 70000 stays outside every range instead of wrapping.
    const long v = text::toLong(data);
    const QString xsb = QStringLiteral("xsb");
    if (dwo == QLatin1String("c_10")) {
        if (v != 0 && v != 1)
            return kReject;
        long x = packed(row);
        if (v == 1 && x < 10000)
            x += 10000;
        else if (v == 0 && x >= 10000)
            x %= 10000;
        dw_1->setItem(row, xsb, qlonglong(x));
        return kAccept;
    }
    if (dwo == QLatin1String("c_11")) {
        // A counter code has four digits; more would spill into 附单.
        if (v < 0 || v > 9999)
            return kReject;
        dw_1->setItem(row, xsb, qlonglong(packed(row) / 10000 * 10000 + v));
        return kAccept;
    }
    return kAccept;
}

void w_15_zd::dw_1_doubleclicked(int, int, long row, const QString& dwo) {
    if (row < 1 || dwo != QLatin1String("uig") || !supervisor())
        return;
    if (dw_1->item(row, QStringLiteral("j_")).toLongLong() <= kLastBackOfficeStation)
        return;
    if (dw_1->item(row, QStringLiteral("uig")).toLongLong() < 1)
        return;
    if (ui::messageBox(QStringLiteral("确认"), QStringLiteral("要将该机号的员工强行退出吗？"), ui::Icon::Exclamation,
                       ui::Buttons::OKCancel, 2) != 1)
        return;
    dw_1->setItem(row, QStringLiteral("uig"), 0);
    dw_1->setItem(row, QStringLiteral("c_9"), 0);
}

long w_15_zd::packed(long row) const {
    // Stored values are whole numbers; a fraction is cut toward zero.
    return long(dw_1->item(row, QStringLiteral("xsb")).toDouble());
}
