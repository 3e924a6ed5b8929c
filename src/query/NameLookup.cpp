#include "query/NameLookup.h"

#include "platform/db/Transaction.h"
#include "sheet/PickList.h"

namespace query {
namespace {

struct Names {
    const char* column;
    const char* count;
    const char* code;
    const char* pickList;
};

const Names kNames[] = {
    {"hsn", "select count(bx#) into :n from jbrtab where mc like :p and bx# > 0 and bx# < 10000",
     "select bx# into :c from jbrtab where mc like :p and bx# > 0 and bx# < 10000", "d_m1hs"},
    {"khn", "select count(bx#) into :n from jbrtab where mc like :p and bx# > 10000 and bx# < 20000",
     "select bx# into :c from jbrtab where mc like :p and bx# > 10000 and bx# < 20000", "d_m1kh"},
    {"xln", "select count(c1) into :n from jlqtab where lqm like :p and lb = 1 and c1 >= 10000000 and c1 < 100000000",
     "select c1 into :c from jlqtab where lqm like :p and lb = 1 and c1 >= 10000000 and c1 < 100000000", "d_m1fl"},
};

const Names* namesOf(const QString& column) {
    for (const Names& n : kNames)
        if (column.compare(QLatin1String(n.column), Qt::CaseInsensitive) == 0)
            return &n;
    return nullptr;
}

}  // namespace

bool takesNames(const QString& column) { return namesOf(column) != nullptr; }

std::optional<qint64> lookUpName(const QString& column, const QString& typed, db::Transaction& t, QWidget* parent) {
    const Names* names = namesOf(column);
    if (!names)
        return std::nullopt;
    const QString pattern = QLatin1Char('%') + typed + QLatin1Char('%');
    const db::Params p{{QStringLiteral("p"), pattern}};

    QVariant count = 0;
    if (t.selectValue(QString::fromLatin1(names->count), p, count) != db::Transaction::Success)
        count = 0;
    t.commit();
    if (count.toLongLong() == 1) {
        QVariant code = 0;
        if (t.selectValue(QString::fromLatin1(names->code), p, code) != db::Transaction::Success)
            code = 0;
        t.commit();
        return code.toLongLong();
    }
    if (count.toLongLong() < 1)
        return 0;

    const sheet::Pick picked = sheet::pick(QString::fromLatin1(names->pickList) + pattern, parent);
    bool ok = false;
    const qint64 code = picked.code.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return code;
}

}  // namespace query
