/*
 * Sets up the databases that tests run against, from the PostgreSQL URI in BACKOFFICE_TEST_PG, and
 * breaks them on purpose. Admin keeps its own named QtSql connection for setup statements;
 * OwnDatabase makes and drops a login and a database of its own; Fresh gives each test a new
 * SQLite file or PostgreSQL schema and removes it in close(), which prepare() also calls first.
 * failCommits and allowCommits add and drop deferred triggers that make every COMMIT touching a
 * table fail. CuttableWay, HeldLock and endSession reach the server through a linked socket file,
 * hold a lock from a second session, or end a session from another one.
 */
#include "support/TestDb.h"

#include "platform/db/LinkWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace testdb {

// Empty when the variable is not set.
QString postgresUri() { return qEnvironmentVariable("BACKOFFICE_TEST_PG"); }

// A new UUID as the connection name keeps several Admins open at once without sharing Qt's
// registry entry. The host is taken fully decoded, because a socket folder is a path; an empty
// database means the URI's own, with its leading slash dropped.
Admin::Admin(const QString& database) : name_(QUuid::createUuid().toString()) {
    const QUrl url(postgresUri());
    const QUrlQuery query(url);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    db.setHostName(query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded));
    db.setPort(query.queryItemValue(QStringLiteral("port")).toInt());
    db.setUserName(url.userName());
    db.setDatabaseName(database.isEmpty() ? url.path().mid(1) : database);
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
}

// database(name_, false) fetches without reopening, and closing comes before removeDatabase.
Admin::~Admin() {
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
}

// Failures are recorded without stopping the test, and returned so the caller can still decide.
bool Admin::exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(name_, false));
    const bool ok = q.exec(sql);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return ok;
}

QVariant Admin::value(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(name_, false));
    // On a failed statement or no rows, q.value(0) is an invalid QVariant.
    EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
    return q.value(0);
}

OwnDatabase::OwnDatabase() {
    // Id128 gives hex digits without braces or dashes, so the names stay valid unquoted
    // identifiers, e.g. store_ and db_ followed by the same 12 characters.
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    login = QStringLiteral("store_") + id;
    database = QStringLiteral("db_") + id;
    // The empty name connects to the URI's own database, since the new one does not exist yet.
    Admin server{QString()};
    server.exec(QStringLiteral("create role %1 login").arg(login));
    server.exec(QStringLiteral("create database %1 owner %2").arg(database, login));
}

OwnDatabase::~OwnDatabase() {
    Admin server{QString()};
    // The database goes first because the role owns it; "with (force)" ends sessions still
    // connected to it.
    server.exec(QStringLiteral("drop database if exists %1 with (force)").arg(database));
    server.exec(QStringLiteral("drop role if exists ") + login);
}

QString OwnDatabase::uri() const {
    QUrl url(postgresUri());
    url.setUserName(login);
    // Same server and query; only the user and the database path change.
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

bool Fresh::open(db::Backend backend) {
    const bool ok = t_.connect(prepare(backend));
    if (!ok)
        ADD_FAILURE() << t_.sqlerrtext.toStdString();
    return ok;
}

QString Fresh::prepare(db::Backend backend) {
    // A target of an earlier open is dropped before a new one is made.
    close();
    if (backend == db::Backend::SQLite) {
        dir_ = std::make_unique<QTemporaryDir>();
        // The file lives in its own temporary folder, removed when dir_ is reset in close().
        target_ = dir_->filePath(QStringLiteral("test.db"));
    } else {
        // 16 hex characters after "t_" make a schema name that does not clash between tests; it
        // travels as the URI's schema query item.
        schema_ = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        QUrl url(postgresUri());
        QUrlQuery q(url);
        q.addQueryItem(QStringLiteral("schema"), schema_);
        url.setQuery(q);
        target_ = url.toString();
    }
    return target_;
}

namespace {

// Each statement runs on its own query; a failing one is recorded and the rest still run.
void run(const QSqlDatabase& db, const QStringList& statements) {
    for (const QString& sql : statements) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
}

const char* const kVerbs[] = {"insert", "update", "delete"};

}  // namespace

QString failCommits(db::Transaction& t, const QString& table) {
    const QString name = QStringLiteral("commit_fault_") + table;
    if (t.backend() == db::Backend::SQLite) {
        // Each write adds a row whose parent never exists; the key is checked only at COMMIT.
        QStringList statements{QStringLiteral("pragma foreign_keys = on"),
                               QStringLiteral("create table if not exists commit_fault_parent (k integer primary key)"),
                               QStringLiteral("create table if not exists commit_fault (k integer references "
                                              "commit_fault_parent (k) deferrable initially deferred)")};
        // One trigger per verb, e.g. commit_fault_orders_insert for table orders; each adds a row
        // into the shared commit_fault table.
        for (const char* verb : kVerbs)
            statements << QStringLiteral("create trigger %1_%2 after %2 on %3 begin insert into commit_fault values (1); end")
                              .arg(name, QLatin1String(verb), table);
        run(t.database(), statements);
        // The returned text is what the failed commit's error is expected to contain.
        return QStringLiteral("FOREIGN KEY constraint failed");
    }
    const QString text = QStringLiteral("提交被拒绝");
    // A deferrable, initially deferred constraint trigger fires only at COMMIT, so each write
    // succeeds and the commit raises the exception; the function is shared by all tables, the
    // trigger is per table.
    run(t.database(), {QStringLiteral("create or replace function commit_fault() returns trigger as $$ begin raise exception '%1'; "
                           "end $$ language plpgsql")
                .arg(text),
            QStringLiteral("create constraint trigger %1 after insert or update or delete on %2 deferrable initially "
                           "deferred for each row execute function commit_fault()")
                .arg(name, table)});
    return text;
}

// Drops the triggers failCommits made for this table; the PostgreSQL function and SQLite's helper
// tables stay.
void allowCommits(db::Transaction& t, const QString& table) {
    const QString name = QStringLiteral("commit_fault_") + table;
    if (t.backend() == db::Backend::SQLite) {
        QStringList statements;
        for (const char* verb : kVerbs)
            statements << QStringLiteral("drop trigger %1_%2").arg(name, QLatin1String(verb));
        run(t.database(), statements);
    } else {
        run(t.database(), {QStringLiteral("drop trigger %1 on %2").arg(name, table)});
    }
}

QStringList othersStatements() {
    return {QStringLiteral("create table customers (id int primary key, name varchar(20))"),
            QStringLiteral("insert into customers values (1, 'x')"),
            QStringLiteral("create view named as select name from customers")};
}

void writeOthersFile(const QString& file) {
    const QString name = QUuid::createUuid().toString();
    {
        // The handle must go out of scope before removeDatabase, hence the inner block.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(file);
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        run(other, othersStatements());
    }
    QSqlDatabase::removeDatabase(name);
}

QByteArray fileState(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The "+wal" mark makes a write that sits only in the write-ahead file show as a change when
    // two states are compared; an unreadable file gives an empty state.
    return f.readAll() + (QFile::exists(file + QStringLiteral("-wal")) ? "+wal" : "");
}

void Fresh::close() {
    // A test that ended the session leaves its schema to be dropped all the same.
    if (!schema_.isEmpty() && t_.lost())
        t_.reconnect();
    if (!schema_.isEmpty() && t_.connected()) {
        // Ends any transaction the test left open before the drop; the drop's own result is not
        // checked.
        t_.rollback();
        QSqlQuery q(t_.database());
        q.exec(QStringLiteral("drop schema ") + schema_ + QStringLiteral(" cascade"));
    }
    t_.disconnect();
    schema_.clear();
    dir_.reset();
}

QString serverSocket() {
    const QUrlQuery query{QUrl(postgresUri())};
    const QString socketDir = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    // A host that is not an absolute path is a network host, so there is no socket file and the
    // result is empty.
    if (!socketDir.startsWith(QLatin1Char('/')))
        return {};
    // For example host=/var/run/postgresql and port=5432 give /var/run/postgresql/.s.PGSQL.5432.
    return QDir(socketDir).filePath(QStringLiteral(".s.PGSQL.") + query.queryItemValue(QStringLiteral("port")));
}

QString viaFolder(const QString& target, const QString& folder) {
    QUrl url(target);
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("host"));
    // The port is kept, so the client looks for a socket file of the same name in the new folder.
    query.addQueryItem(QStringLiteral("host"), folder);
    url.setQuery(query);
    return url.toString();
}

CuttableWay::CuttableWay() {
    server_ = serverSocket();
    if (server_.isEmpty())
        return;
    // A file of the same name as the server's socket, so viaFolder's port still finds it.
    socket_ = dir_.filePath(QFileInfo(server_).fileName());
    restore();
}

QString CuttableWay::via(const QString& target) const { return viaFolder(target, folder()); }

void CuttableWay::cut(std::initializer_list<db::Transaction*> sessions) {
    for (db::Transaction* t : sessions) {
        // A session that an earlier step ended and nothing has used since is made again first.
        if (!t->alive())
            t->reconnect();
        // Sessions are ended before the link goes, so connections already made are gone too and
        // new ones find no socket file.
        endSession(*t);
    }
    ASSERT_TRUE(QFile::remove(socket_));
}

void CuttableWay::restore() {
    // Only a missing link is made again, so calling restore twice does no harm.
    if (usable() && !QFileInfo::exists(socket_)) {
        EXPECT_TRUE(QFile::link(server_, socket_));
    }
}

QVariant readStraight(const QString& target, const QString& sql) {
    // A session apart from the test's own, so the value read does not come through the test's
    // transaction.
    db::Transaction other(QStringLiteral("straight"));
    EXPECT_TRUE(other.connect(target, false)) << other.sqlerrtext.toStdString();
    QVariant v;
    EXPECT_EQ(other.selectValue(sql, {}, v), db::Transaction::Success) << sql.toStdString();
    return v;
}

HeldLock::HeldLock(db::Transaction& t, const QString& write) : t_(t) {
    if (t_.backend() == db::Backend::PostgreSQL) {
        // Silence is set to 2 before t reconnects here and set back to 0 in the destructor, where
        // t reconnects again.
        db::LinkTimes::setSilence(2);
        EXPECT_TRUE(t_.reconnect()) << t_.sqlerrtext.toStdString();
    }
    EXPECT_TRUE(other_.connect(t_.target(), false)) << other_.sqlerrtext.toStdString();
    // A wait that nothing bounds ends all the same, when the server ends the other session: the
    // test then fails instead of hanging.
    if (t_.backend() == db::Backend::PostgreSQL) {
        EXPECT_TRUE(other_.runNative(QStringLiteral("set idle_in_transaction_session_timeout = '15s'")));
    }
    if (!write.isEmpty())
        hold(write);
}

void HeldLock::hold(const QString& write) {
    // The write stays open in other_ until release() rolls it back.
    EXPECT_EQ(other_.execute(write), db::Transaction::Success) << other_.sqlerrtext.toStdString();
}

HeldLock::~HeldLock() {
    release();
    if (t_.backend() == db::Backend::PostgreSQL) {
        db::LinkTimes::setSilence(0);
        EXPECT_TRUE(t_.reconnect()) << t_.sqlerrtext.toStdString();
    }
}

void HeldLock::release() {
    // Rolling back ends other_'s transaction and frees what its write held, so a session waiting
    // on it can go on.
    other_.rollback();
    other_.disconnect();
}

void endSession(db::Transaction& t) {
    QSqlQuery own(t.database());
    // Asked on t's own connection, so the pid is that of t's server session.
    ASSERT_TRUE(own.exec(QStringLiteral("select pg_backend_pid()")) && own.next());
    const int pid = own.value(0).toInt();
    // Frees t's query before another session ends the one it ran on.
    own.finish();
    db::Transaction other(QStringLiteral("other"));
    ASSERT_TRUE(other.connect(t.target(), false)) << other.sqlerrtext.toStdString();
    bool ended = false;
    {
        QSqlQuery end(other.database());
        // The second argument makes the server wait up to 10000 ms for the session to end; true
        // means it did.
        ended = end.exec(QStringLiteral("select pg_terminate_backend(%1, 10000)").arg(pid)) && end.next() &&
                end.value(0).toBool();
    }
    ASSERT_TRUE(ended);
}

}  // namespace testdb
