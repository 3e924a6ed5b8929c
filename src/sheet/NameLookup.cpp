#include "sheet/NameLookup.h"

#include "platform/db/Transaction.h"
#include "shared/Globals.h"

namespace sheet {
namespace {

struct Table {
    // The matching rows for the pattern :p.
    const char* where;
    const char* code;
    const char* pickList;
};

const Table& tableOf(NameTable table) {
    static const Table kTables[] = {
        {"from jsptab where na like :p", "sx#", "d_m1sp"},
        {"from jbrtab where mc like :p and bx# > 0 and bx# < 10000", "bx#", "d_m1hs"},
        {"from jbrtab where mc like :p and bx# > 10000 and bx# < 20000", "bx#", "d_m1kh"},
        {"from jlqtab where lqm like :p and lb = 1 and c1 >= 10000000 and c1 < 100000000", "c1", "d_m1fl"},
    };
    return kTables[int(table)];
}

QString fourDigits(int value) {
    // A wider number would move every later key of the argument.
    if (value < 0 || value > 9999)
        value = 0;
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

// The keys of the goods pick list by position: the customer whose wholesale prices it shows,
// the supplier, the group number (32000, no group) and from position 15 the name pattern.
QString goodsPickArgument(int customer, int supplier, const QString& pattern) {
    return fourDigits(customer) + fourDigits(supplier) + QStringLiteral("032000") + pattern;
}

}  // namespace

NameMatches matchNames(NameTable table, const QString& typed, db::Transaction& t, std::optional<int> supplier) {
    const Table& names = tableOf(table);
    NameMatches m;
    m.pattern = QLatin1Char('%') + typed + QLatin1Char('%');
    QString where = QString::fromLatin1(names.where);
    db::Params params{{QStringLiteral("p"), m.pattern}};
    if (table == NameTable::Goods && supplier) {
        where += QStringLiteral(" or hs = :hs");
        params.insert(QStringLiteral("hs"), *supplier);
    }

    QVariant count;
    const int counted = t.selectValue(QStringLiteral("select count(*) into :n ") + where, params, count);
    t.commit();
    if (counted != db::Transaction::Success)
        return m;
    m.count = count.toLongLong();
    if (m.count != 1)
        return m;
    QVariant code;
    const int read =
        t.selectValue(QStringLiteral("select ") + QLatin1String(names.code) + QStringLiteral(" into :c ") + where, params, code);
    t.commit();
    if (read == db::Transaction::Success && !code.isNull())
        m.code = code.toLongLong();
    return m;
}

Pick pickName(NameTable table, const NameMatches& matches, QWidget* parent, std::optional<int> supplier) {
    const QString argument = table == NameTable::Goods ? goodsPickArgument(g().g_au, supplier.value_or(0), matches.pattern)
                                                       : matches.pattern;
    return pick(QLatin1String(tableOf(table).pickList) + argument, parent);
}

}  // namespace sheet
