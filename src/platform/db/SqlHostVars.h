#pragma once
#include "platform/db/SqlTokenizer.h"

#include <QString>
#include <QStringList>

namespace db {

// The host variables of "select ... into :a, :b" (outside parentheses), taken out of the
// statement with their "into".
QStringList takeIntos(QList<SqlToken>& tokens);

// The text with each host variable as "?", and their names in the order they stand in it: a
// translation may name one more than once.
QString numberHostVars(const QString& sql, QStringList& names);

}  // namespace db
