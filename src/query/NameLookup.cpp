/*
 * Maps the three name-taking picker columns to their name tables and turns a typed text into a
 * code, with column names compared regardless of case. matchNames finds the candidates, and only
 * several matches open pickName's list.
 */
#include "query/NameLookup.h"

#include "sheet/NameLookup.h"

namespace query {
namespace {

struct NameColumn {
    const char* column;
    sheet::NameTable table;
};

const NameColumn kNameColumns[] = {
    {"hsn", sheet::NameTable::Suppliers},
    {"khn", sheet::NameTable::Customers},
    {"xln", sheet::NameTable::Categories},
};

const NameColumn* nameColumn(const QString& column) {
    for (const NameColumn& n : kNameColumns)
        if (column.compare(QLatin1String(n.column), Qt::CaseInsensitive) == 0)
            return &n;
    return nullptr;
}

}  // namespace

bool takesNames(const QString& column) { return nameColumn(column) != nullptr; }

std::optional<qint64> lookUpName(const QString& column, const QString& typed, db::Transaction& t, QWidget* parent) {
    const NameColumn* names = nameColumn(column);
    if (!names)
        return std::nullopt;
    const sheet::NameMatches found = sheet::matchNames(names->table, typed, t);
    if (found.count == 1)
        return found.code.value_or(0);
    // No match gives code 0 rather than nothing, so the cell still gets a value.
    if (found.count < 1)
        return 0;
    const sheet::Pick picked = sheet::pickName(names->table, found, parent);
    bool ok = false;
    const qint64 code = picked.code.toLongLong(&ok);
    // A picked code that does not read as a number gives nothing, as a pick left without a choice
    // does.
    if (!ok)
        return std::nullopt;
    return code;
}

}  // namespace query
