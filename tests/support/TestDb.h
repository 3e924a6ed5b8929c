#pragma once
#include "platform/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace testdb {

// The PostgreSQL server named by BACKOFFICE_TEST_PG, or empty when the environment names none.
QString postgresUri();

// Connects a transaction to a fresh database with the schema: an SQLite file in a temporary
// folder, or a schema of its own on the test PostgreSQL server (dropped again by close()).
class Fresh {
public:
    explicit Fresh(db::Transaction& t) : t_(t) {}
    ~Fresh() { close(); }
    bool open(db::Backend backend);
    // The fresh database's target without connecting to it (an SQLite file that does not exist
    // yet, a schema that does not exist yet).
    QString prepare(db::Backend backend);
    void close();
    QString target() const { return target_; }

private:
    db::Transaction& t_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString target_;
    QString schema_;
};

// A singleton "select ... into :x" read on a connection of its own, straight to the server at
// `target`, whatever way the program's own connections take; null when it finds nothing.
QVariant readStraight(const QString& target, const QString& sql);

// Another program's database: a table with a row and a view, none of them ours. The
// statements, and an SQLite file made of them.
QStringList othersStatements();
void writeOthersFile(const QString& file);
// Everything an SQLite file holds: its bytes, and a mark when a write-ahead log lies beside it.
QByteArray fileState(const QString& file);

// From now on the database accepts every insert, update and delete on `table` made through `t`
// and refuses the COMMIT of any transaction that holds one: a deferred constraint that only the
// commit checks. Returns what the database then says. allowCommits takes the fault away again.
QString failCommits(db::Transaction& t, const QString& table);
void allowCommits(db::Transaction& t, const QString& table);

// Another station's write left in an open transaction, for as long as it lives or until
// release(), which undoes it: on SQLite it holds the whole file, as another program would; on
// PostgreSQL the rows it wrote. A write of t's that needs them waits as long as a write waits:
// on PostgreSQL the link's silence, which bounds that wait, is two seconds meanwhile, and t
// connects again to take that up (and once more at the end). Without a write, the other station
// is only connected until hold().
class HeldLock {
public:
    explicit HeldLock(db::Transaction& t, const QString& write = {});
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    void hold(const QString& write);
    void release();

private:
    db::Transaction& t_;
    db::Transaction other_{QStringLiteral("holding")};
};

// Ends t's session on the PostgreSQL server from a connection of its own, as a server restart
// would, and waits until it is gone: t's next statement fails.
void endSession(db::Transaction& t);

// The socket file of the test PostgreSQL server; empty when it is not reached through one.
QString serverSocket();
// `target` (an address on the test server, a schema in it kept) reached through the server
// socket of the same name in `folder`.
QString viaFolder(const QString& target, const QString& folder);

// A way to the test PostgreSQL server through a socket of the test's own, which the test takes
// away as a stopped server would be: a session that ends then cannot be made again. The socket
// is put back at the end. usable() is false when the server is not reached through a socket.
class CuttableWay {
public:
    CuttableWay();
    ~CuttableWay() { restore(); }
    bool usable() const { return !socket_.isEmpty(); }
    // `target` (an address on the test server, a schema in it kept) reached this way.
    QString via(const QString& target) const;
    // The folder of the socket, which the words of a failed connection name.
    QString folder() const { return dir_.path(); }
    // Ends the sessions of the transactions and takes the way away.
    void cut(std::initializer_list<db::Transaction*> sessions);
    void restore();

private:
    QTemporaryDir dir_;
    QString server_, socket_;
};

// The test server's superuser in a database of the server (the test database when empty), with a
// connection of its own; exec and value fail the test when the server refuses the statement.
class Admin {
public:
    explicit Admin(const QString& database);
    ~Admin();
    bool exec(const QString& sql);
    QVariant value(const QString& sql);

private:
    QString name_;
};

// A database of its own on the test server, owned by a login of its own that is no superuser and
// finds its tables through the server's default search path; both dropped again at the end.
class OwnDatabase {
public:
    OwnDatabase();
    ~OwnDatabase();
    // The login's address of the database, without a schema.
    QString uri() const;

    QString login, database;
};

// A fixture over both backends with the statements tests use on sqlca, each committed; exec
// fails the test when the database refuses the statement.
class Fixture : public ::testing::TestWithParam<db::Backend> {
protected:
    static db::Transaction& t() { return db::sqlca(); }
    static void exec(const QString& sql, const db::Params& p = {}) {
        ASSERT_NE(t().execute(sql, p), db::Transaction::Error) << sql.toStdString() << ": " << t().sqlerrtext.toStdString();
        t().commit();
    }
    static QVariant value(const QString& sql, const db::Params& p = {}) {
        QVariant v;
        t().selectValue(sql, p, v);
        t().commit();
        return v;
    }
    // Commits of writes to `table` on sqlca fail (failCommits); the database's text.
    static QString failCommit(const QString& table) { return failCommits(t(), table); }
    static void allowCommit(const QString& table) { allowCommits(t(), table); }
    // From now on the database refuses `verb` ("insert" or "update") on the table with `message`:
    // every row, or the new rows meeting `condition` ("new.xm = '拒绝'", the same on both backends).
    void refuse(const QString& verb, const QString& table, const QString& message, const QString& condition = {}) {
        const QString name = QStringLiteral("refuse_%1_%2").arg(table, verb);
        QStringList statements;
        if (GetParam() == db::Backend::SQLite) {
            statements << QStringLiteral("create trigger %1 before %2 on %3 %4 begin select raise(abort, '%5'); end")
                              .arg(name, verb, table, condition.isEmpty() ? QString() : QStringLiteral("when ") + condition,
                                   message);
        } else {
            statements << QStringLiteral("create function %1() returns trigger as $$ begin if %2 then raise exception "
                                         "'%3'; end if; return new; end $$ language plpgsql")
                              .arg(name, condition.isEmpty() ? QStringLiteral("true") : condition, message)
                       << QStringLiteral("create trigger %1 before %2 on %3 for each row execute function %1()")
                              .arg(name, verb, table);
        }
        for (const QString& sql : statements) {
            QSqlQuery q(t().database());
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        }
    }
};

inline std::string backendName(const ::testing::TestParamInfo<db::Backend>& info) {
    return info.param == db::Backend::SQLite ? "SQLite" : "PostgreSQL";
}

// For value-parameterised tests over both backends.
#define BACKOFFICE_BOTH_BACKENDS(Suite) \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL), \
                             testdb::backendName)

// Opens a fresh database on the parameter's backend; skips the test when PostgreSQL is not there.
#define BACKOFFICE_OPEN_OR_SKIP(fresh, backend)                                            \
    do {                                                                                   \
        if ((backend) == db::Backend::PostgreSQL && testdb::postgresUri().isEmpty())       \
            GTEST_SKIP() << "BACKOFFICE_TEST_PG names no PostgreSQL server";               \
        ASSERT_TRUE((fresh).open(backend));                                                \
    } while (0)

}  // namespace testdb
