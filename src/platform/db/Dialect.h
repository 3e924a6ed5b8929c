#pragma once
#include "platform/db/Backend.h"
#include "platform/db/Schema.h"

#include <QString>
#include <QStringList>

namespace db {

// A statement of the system's SQL made ready for one backend.
struct Statement {
    QString sql;           // the backend's SQL; host variables replaced by "?"
    QStringList inputs;    // host variable names (without ":"), in the order of the "?"
    QStringList intos;     // the host variables of "select ... into :a, :b"
    bool isSelect = false;
    bool isProcedure = false;  // "execute name" and the like
};

// Translates the system's Transact-SQL subset: names with "#", "delete T where" without FROM,
// convert(char(n), e) and convert(smallint, e), isnull, getdate(), execute, substring, "+" between
// texts, like without case on PostgreSQL, 'yyyymmdd[ hh:mm]' literals compared with date and time
// columns, and host variables ":name" (also ":rec.member"). Integer division stays integral.
// Portable SQL passes through unchanged.
//
// A date or time column of the statement's tables compared with "=" to a host variable
// ("where bly = :m") finds the rows that hold that moment in whatever form the database keeps it,
// another program's forms included (sameMoment in SqlMoments.h); that host variable may then
// stand more than once among the inputs.
//
// getdate() reads the clock at each statement (not at the start of the open transaction).
// "execute dumptran" (transaction log maintenance) becomes "select 0" on both
// backends, which look after their own logs; any other procedure becomes "call name(args)" on
// PostgreSQL and "select name(args)" on SQLite, which has no procedures and so reports the name.
Statement translate(const QString& systemSql, Backend backend, const Schema& schema = Schema::builtin());

}  // namespace db
