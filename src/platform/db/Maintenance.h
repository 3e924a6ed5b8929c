#pragma once

namespace db {

class Transaction;

// Index maintenance of the connection's database, the work of the system's "dumptran": the
// indexes of the program's own tables (those of the built-in schema) are rebuilt and their
// planner statistics refreshed; other tables beside them are left alone. On SQLite that is
// REINDEX and ANALYZE of each; on PostgreSQL the procedure dumptran() of the connection's schema,
// created with the schema (installMaintenance), does it in the schema it was created in, so the
// login only needs the right to run it. Runs inside the transaction when one is open, so the
// caller commits as after any statement. Returns sqlcode (Success or Error) and leaves the
// database's text in sqlerrtext on failure.
int maintain(Transaction& t);

// PostgreSQL: creates dumptran() in the connection's schema when it is missing or differs from
// this version's (an older one ran it with the caller's rights, or over every table of whatever
// schema its search path found). The procedure runs with its owner's rights (reindexing needs
// the tables' owner) and only the owner and the logins granted EXECUTE may run it. False when the
// login may not create it; the schema set-up goes on without.
bool installMaintenance(Transaction& t);

}  // namespace db
