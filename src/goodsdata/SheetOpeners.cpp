/*
 * Asks the user for the values a sheet opens with and writes them into the s_w0 parameter,
 * returning false when none or a wrong one is given. A partner comes from a pick list; a document
 * line is typed as four integers, each range-checked, whose goods number must exist in jsptab.
 */
#include "goodsdata/SheetOpeners.h"

#include "platform/db/Transaction.h"
#include "platform/ui/Service.h"
#include "sheet/PickList.h"
#include "shared/w_etrbox.h"

#include <QRegularExpression>
#include <limits>

namespace goodsdata {
namespace {

// Upper bounds for the typed values: the qint32 maximum for document and goods numbers, the qint16
// maximum for second key and kind.
constexpr qlonglong kLongMax = std::numeric_limits<qint32>::max();
constexpr qlonglong kIntMax = std::numeric_limits<qint16>::max();

void wrong(const QString& text) { ui::messageBox(QStringLiteral("错误信息"), text, ui::Icon::StopSign); }

}  // namespace

bool askPartner(Partner kind, s_w0& parm) {
    // Every partner of the kind: the pick list's own search narrows them.
    const sheet::Pick picked =
        sheet::pick(kind == Partner::Supplier ? QStringLiteral("d_m1hs%") : QStringLiteral("d_m1kh%"), nullptr);
    bool ok = false;
    const qlonglong partner = picked.code.toLongLong(&ok);
    // A code that is not a positive number, an empty one among them, leaves parm untouched.
    if (!ok || partner <= 0)
        return false;
    parm.lsh = long(partner);
    return true;
}

bool askDocumentLine(s_w0& parm) {
    const QString typed = etrbox(QLatin1Char('a'), QStringLiteral("货品机身号录入表"),
                                 QStringLiteral("单据号,第二键,单据类别,货号（如 501,1,1,1087）"))
                              .trimmed();
    if (typed.isEmpty())
        return false;
    // Commas, full-width commas or whitespace separate the parts, so "501，1 1,1087" gives four;
    // doubled separators leave no empty parts.
    const QStringList parts = typed.split(QRegularExpression(QStringLiteral("[,，\\s]+")), Qt::SkipEmptyParts);
    const qlonglong lowest[4] = {1, 0, 0, 1};
    const qlonglong highest[4] = {kLongMax, kIntMax, kIntMax, kLongMax};
    qlonglong value[4] = {};
    // The loop stops at the first failure; "501,1,1" fails before any parsing.
    bool ok = parts.size() == 4;
    for (int i = 0; ok && i < 4; ++i) {
        value[i] = parts[i].toLongLong(&ok);
        ok = ok && value[i] >= lowest[i] && value[i] <= highest[i];
    }
    if (!ok) {
        wrong(QStringLiteral("“%1”不是单据行：请输入单据号、第二键、单据类别和货号四个整数，以逗号分开。").arg(typed.left(40)));
        return false;
    }
    db::Transaction& t = db::sqlca();
    QVariant found;
    const int read = t.selectValue(QStringLiteral("select count(*) into :n from jsptab where sx# = :hh"),
                                   {{QStringLiteral("hh"), value[3]}}, found);
    t.commit();
    if (read != db::Transaction::Success || found.toLongLong() < 1) {
        wrong(QStringLiteral("没有货号为 %1 的货品。").arg(value[3]));
        return false;
    }
    // Only now is parm written, so any refusal above leaves it as it was.
    parm.lsh = long(value[0]);
    parm.jt = int(value[1]);
    parm.hsh = int(value[2]);
    parm.hh = long(value[3]);
    return true;
}

}  // namespace goodsdata
