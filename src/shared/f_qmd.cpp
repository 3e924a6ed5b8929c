#include "shared/f_qmd.h"

#include "platform/db/Transaction.h"

#include <optional>

namespace {

constexpr long kLastStaffNumber = 9999;

// One number read with a singleton SELECT and committed at once: null reads as 0, a failed read
// gives nothing.
std::optional<long> readNumber(const QString& sql, const db::Params& params = {}) {
    db::Transaction& t = db::sqlca();
    QVariant value;
    const int code = t.selectValue(sql, params, value);
    t.commit();
    if (code != db::Transaction::Success)
        return std::nullopt;
    return value.isNull() ? 0L : long(value.toLongLong());
}

// The number after the highest one; once that has reached the end of the range, the lowest
// number that is free again (employees leave, their numbers can be given anew).
long nextStaffNumber() {
    const db::Params last{{QStringLiteral("last"), qlonglong(kLastStaffNumber)}};
    const auto highest =
        readNumber(QStringLiteral("select max(yx#) into :n from jygtab where yx# > 0 and yx# <= :last"), last);
    if (!highest)
        return 0;
    if (*highest < kLastStaffNumber)
        return *highest + 1;
    const auto first = readNumber(QStringLiteral("select count(*) into :n from jygtab where yx# = 1"));
    if (!first)
        return 0;
    if (*first == 0)
        return 1;
    const auto gap = readNumber(QStringLiteral("select min(a.yx# + 1) into :n from jygtab a where a.yx# > 0 and "
                                               "a.yx# < :last and not exists (select 1 from jygtab b where "
                                               "b.yx# = a.yx# + 1)"),
                                last);
    return gap && *gap > 0 && *gap <= kLastStaffNumber ? *gap : 0;
}

}  // namespace

long f_qmd(int kind, long base, long span) {
    (void)base;
    (void)span;
    switch (kind) {
    case 3: return nextStaffNumber();
    default: return 0;
    }
}
