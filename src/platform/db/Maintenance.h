#pragma once

namespace db {

class Transaction;

// Index maintenance of the connection's database, the work of the system's "dumptran": every
// index is rebuilt and the planner's statistics are refreshed. On SQLite that is REINDEX and
// ANALYZE; on PostgreSQL the procedure dumptran() of the connection's schema, created with the
// schema (installMaintenance), reindexes and analyses each table of the schema, so the login
// only needs the right to run it. Runs inside the transaction when one is open, so the caller
// commits as after any statement. Returns sqlcode (Success or Error) and leaves the database's
// text in sqlerrtext on failure.
int maintain(Transaction& t);

// PostgreSQL: creates dumptran() in the connection's schema when it is missing or was made by
// an older version that ran it with the caller's rights. The procedure runs with its owner's
// rights (reindexing needs the tables' owner) and only the owner and the logins granted EXECUTE
// may run it. False when the login may not create it; the schema set-up goes on without.
bool installMaintenance(Transaction& t);

}  // namespace db
