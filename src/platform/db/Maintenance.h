#pragma once

namespace db {

class Transaction;

// Index maintenance of the connection's database, the work of the system's "dumptran": every
// index is rebuilt and the planner's statistics are refreshed. On SQLite that is REINDEX and
// ANALYZE; on PostgreSQL the procedure dumptran() of the connection's schema, created there on
// first use, reindexes and analyses each table of the schema. Runs inside the transaction when
// one is open, so the caller commits as after any statement. Returns sqlcode (Success or Error)
// and leaves the database's text in sqlerrtext on failure.
int maintain(Transaction& t);

}  // namespace db
