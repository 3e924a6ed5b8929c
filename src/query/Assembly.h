#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace query {

// The description line: the non-empty descriptions from the last field row to the first, each
// followed by ",".
QString descriptionLine(const QStringList& descriptions);

// The where-fragment of the field rows' terms: " and " before each non-empty term, in row order.
// The department and counter terms become one "(... or ...)" term at the department's row, and
// the terms of two or more category levels one term in the order major, minor, sub, middle at the
// row of the first of them; the rows merged away are emptied in `terms`. Of several rows of one
// group kind only the last takes part. `kinds` holds the kind code of each row.
QString assemble(QStringList& terms, const QList<int>& kinds);

}  // namespace query
