#include "shared/f_qmd.h"

#include "platform/db/Transaction.h"

#include <QSet>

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

// Posts of system 0 take the numbers 1 to 199: the number after the highest, then the lowest
// free one.
long nextPostNumber() {
    constexpr long kLastPost = 199;
    const auto highest = readNumber(
        QStringLiteral("select max(q#) into :n from jqxtab where st = 0 and q# > 0 and q# <= :last"),
        {{QStringLiteral("last"), qlonglong(kLastPost)}});
    if (!highest)
        return 0;
    if (*highest < kLastPost)
        return *highest + 1;
    const auto gap = readNumber(QStringLiteral("select min(a.q# + 1) into :n from jqxtab a where a.st = 0 and a.q# >= 0 "
                                               "and a.q# < :last and not exists (select 1 from jqxtab b where "
                                               "b.st = 0 and b.q# = a.q# + 1)"),
                                {{QStringLiteral("last"), qlonglong(kLastPost)}});
    if (gap && *gap > 0 && *gap <= kLastPost)
        return *gap;
    const auto first = readNumber(QStringLiteral("select count(*) into :n from jqxtab where st = 0 and q# = 1"));
    return first && *first == 0 ? 1 : 0;
}

// A typed department-and-counter code is kept when it is free; a taken one gives the next free
// counter of the same department, so that the row is not refused at saving. A department with
// no counter left keeps the typed code and the save reports the repeat. The code the row itself
// has stored counts as free: typing it back keeps it.
long departmentCode(long typed, long own) {
    if (typed < 100 || typed > 9999 || typed == own)
        return typed;
    const auto taken = readNumber(QStringLiteral("select count(*) into :n from jmgtab where gz = :typed"),
                                  {{QStringLiteral("typed"), qlonglong(typed)}});
    if (!taken || *taken == 0)
        return typed;
    const auto next = readNumber(QStringLiteral("select min(a.gz + 1) into :n from jmgtab a where a.gz >= :typed "
                                                "and a.gz < :last and not exists (select 1 from jmgtab b where "
                                                "b.gz = a.gz + 1 and b.gz <> :own)"),
                                 {{QStringLiteral("typed"), qlonglong(typed)},
                                  {QStringLiteral("last"), qlonglong(typed / 100 * 100 + 99)},
                                  {QStringLiteral("own"), qlonglong(own)}});
    return next && *next > typed ? *next : typed;
}

// The lowest offset r in 1..span whose code base + r is not yet taken in list kind `list` of
// jm0tab; 0 when every one is taken or the codes cannot be read.
long freeCodeOffset(long list, long base, long span) {
    QList<db::Row> rows;
    db::Transaction& t = db::sqlca();
    const int code = t.selectRows(QStringLiteral("select d_ from jm0tab where l_ = :l and d_ > :low and d_ <= :high"),
                                  {{QStringLiteral("l"), qlonglong(list)},
                                   {QStringLiteral("low"), qlonglong(base)},
                                   {QStringLiteral("high"), qlonglong(base) + span}},
                                  rows);
    t.commit();
    if (code == db::Transaction::Error)
        return 0;
    QSet<long> taken;
    for (const db::Row& r : rows)
        taken.insert(long(r.value(0).toLongLong()));
    for (long r = 1; r <= span; ++r)
        if (!taken.contains(base + r))
            return r;
    return 0;
}

}  // namespace

long f_qmd(int kind, long base, long span, long own) {
    switch (kind) {
    case 3: return nextStaffNumber();
    case 6: return freeCodeOffset(1, base, span);
    // A list of nature codes is a block of fifty; its first code (n * 50) is none.
    case 8: return freeCodeOffset(0, base * 50, 49);
    case 4: return nextPostNumber();
    case 15: return departmentCode(base, own);
    default: return 0;
    }
}
