#include "platform/db/Transaction.h"

#include "platform/db/Address.h"
#include "platform/db/Dialect.h"
#include "platform/db/Foreign.h"
#include "platform/db/Schema.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace db {

Transaction::Transaction(QString name)
    : name_(std::move(name)), connectionName_(name_ + '-' + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    // Touch the driver's connection registry first, so that it outlives the global transactions
    // and their disconnect at exit finds it still there.
    QSqlDatabase::contains(QString());
}

Transaction::~Transaction() {
    disconnect();
}

QSqlDatabase Transaction::database() const {
    return QSqlDatabase::database(connectionName_, false);
}

bool Transaction::connected() const {
    return QSqlDatabase::contains(connectionName_) && database().isOpen();
}

void Transaction::fail(const QString& what, int dbcode, const QString& text) {
    sqlcode = Error;
    sqldbcode = dbcode;
    sqlerrtext = what.isEmpty() ? text : what + QStringLiteral("：") + text;
    sqlnrows = 0;
}

void Transaction::succeed(long long rows) {
    sqlcode = Success;
    sqldbcode = 0;
    sqlstate.clear();
    sqlerrtext.clear();
    sqlnrows = rows;
}

bool Transaction::connect(const QString& target, bool create, const FirstRows& firstRows) {
    disconnect();
    target_ = target;
    const bool ok = isPostgresUri(target) ? openPostgres(target) : openSqlite(target, create);
    if (!ok) {
        const QString reason = sqlerrtext;
        disconnect();
        target_ = target;
        fail(QString(), -1, QStringLiteral("无法连接数据库服务器 %1：%2").arg(displayName(target), reason));
        return false;
    }
    if (!setUpSchema(firstRows)) {
        const QString reason = sqlerrtext;
        disconnect();
        target_ = target;
        fail(QString(), -1, QStringLiteral("数据库 %1 无法建立表结构：%2").arg(displayName(target), reason));
        return false;
    }
    bringUpToDate();
    succeed(0);
    return true;
}

bool Transaction::alive() {
    if (!connected())
        return false;
    QSqlQuery q(database());
    return q.exec(QStringLiteral("select 1")) || !lost();
}

bool Transaction::reconnect() {
    const QString target = target_;
    if (target.isEmpty()) {
        fail(QString(), -1, QStringLiteral("数据库没有连接"));
        return false;
    }
    const bool abandoned = open_ || abandoned_;
    const bool ok = connect(target, false);
    abandoned_ = abandoned;
    return ok;
}

bool Transaction::openSqlite(const QString& path, bool create) {
    backend_ = Backend::SQLite;
    const QFileInfo info(path);
    if (path.isEmpty()) {
        fail(QString(), -1, QStringLiteral("没有指定数据库文件"));
        return false;
    }
    if (!info.exists() && !create) {
        fail(QString(), -1, QStringLiteral("文件不存在"));
        return false;
    }
    if (info.exists() && (!info.isFile() || !info.isReadable())) {
        fail(QString(), -1, QStringLiteral("不是可读的文件"));
        return false;
    }
    if (info.exists() && !info.isWritable()) {
        fail(QString(), -1, QStringLiteral("文件只读"));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        fail(QString(), -1, db.lastError().text());
        return false;
    }
    // A file that is not a database fails here rather than at the first statement.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        fail(QString(), -1, q.lastError().text());
        return false;
    }
    // Before anything writes to the file: the journal mode alone would change another program's.
    if (const QString others = othersDatabase(db, backend_); !others.isEmpty()) {
        fail(QString(), -1, others);
        return false;
    }
    if (!q.exec(QStringLiteral("pragma journal_mode=wal")) || !q.exec(QStringLiteral("pragma synchronous=normal"))) {
        fail(QString(), -1, q.lastError().text());
        return false;
    }
    return true;
}

bool Transaction::openPostgres(const QString& uri) {
    backend_ = Backend::PostgreSQL;
    const QUrl url(uri);
    if (!url.isValid() || url.path().size() < 2) {
        fail(QString(), -1, QStringLiteral("连接地址无效（应为 postgresql://用户@主机:端口/数据库）"));
        return false;
    }
    const QUrlQuery query(url);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
    QString host = url.host();
    if (query.hasQueryItem(QStringLiteral("host")))
        host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    int port = url.port(5432);
    if (query.hasQueryItem(QStringLiteral("port")))
        port = query.queryItemValue(QStringLiteral("port")).toInt();
    db.setHostName(host);
    db.setPort(port);
    db.setDatabaseName(url.path().mid(1));
    db.setUserName(url.userName(QUrl::FullyDecoded));
    // A password in the URI ("user:password@" or "password=") is used for this connection only
    // and never kept or shown; the client's password file or environment is the usual source.
    if (!url.password().isEmpty())
        db.setPassword(url.password(QUrl::FullyDecoded));
    else if (query.hasQueryItem(QStringLiteral("password")))
        db.setPassword(query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded));
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open()) {
        fail(QString(), -1, db.lastError().databaseText().isEmpty() ? db.lastError().text() : db.lastError().databaseText());
        return false;
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("set client_min_messages to warning"));
    // Literals that the query builder writes rely on backslashes being plain characters.
    q.exec(QStringLiteral("set standard_conforming_strings to on"));
    // A schema of its own (tests, or several stores on one server) keeps the tables apart.
    const QString schema = query.queryItemValue(QStringLiteral("schema"), QUrl::FullyDecoded);
    if (!schema.isEmpty()) {
        static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
        if (!plain.match(schema).hasMatch()) {
            fail(QString(), -1, QStringLiteral("模式名无效：%1").arg(schema));
            return false;
        }
        if (!q.exec(QStringLiteral("create schema if not exists ") + schema) ||
            !q.exec(QStringLiteral("set search_path to ") + schema)) {
            fail(QString(), -1, q.lastError().databaseText());
            return false;
        }
    }
    if (const QString others = othersDatabase(db, backend_); !others.isEmpty()) {
        fail(QString(), -1, others);
        return false;
    }
    return true;
}

void Transaction::disconnect() {
    cache_.clear();
    abandoned_ = false;
    if (QSqlDatabase::contains(connectionName_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
            if (db.isOpen()) {
                if (open_)
                    db.rollback();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(connectionName_);
    }
    open_ = false;
    target_.clear();
}

bool Transaction::hasTable(const QString& table) {
    QSqlQuery q(database());
    if (backend_ == Backend::SQLite) {
        q.prepare(QStringLiteral("select 1 from sqlite_master where type='table' and name=?"));
    } else {
        q.prepare(QStringLiteral("select 1 from information_schema.tables where table_schema=current_schema() and table_name=?"));
    }
    q.addBindValue(table.toLower());
    return q.exec() && q.next();
}

bool Transaction::setUpSchema(const FirstRows& firstRows) {
    const QString script = Schema::builtinScript();
    static const QRegularExpression createRe(QStringLiteral(R"(^\s*create\s+table\s+(\w+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression indexRe(QStringLiteral(R"(^\s*create\s+(?:unique\s+)?index\s+\w+\s+on\s+(\w+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList created;
    QStringList statements;
    int tables = 0;
    for (const QString& st : Schema::statements(script)) {
        if (auto m = createRe.match(st); m.hasMatch()) {
            ++tables;
            const QString table = m.captured(1).toLower();
            if (hasTable(table))
                continue;
            created << table;
            statements << st;
        } else if (auto m2 = indexRe.match(st); m2.hasMatch()) {
            if (created.contains(m2.captured(1).toLower()))
                statements << st;
        }
    }
    if (statements.isEmpty())
        return true;
    // Only a database that held none of the tables is new; an existing one's rows are never touched.
    QString rows;
    if (firstRows && created.size() == tables) {
        QString why;
        rows = firstRows(why);
        if (rows.isEmpty() && !why.isEmpty()) {
            fail(QString(), -1, why);
            return false;
        }
    }
    return runAll(statements + Schema::statements(rows));
}

bool Transaction::runAll(const QStringList& statements) {
    if (!begin())
        return false;
    for (const QString& st : statements) {
        QSqlQuery q(database());
        if (!q.exec(st)) {
            const QString why = q.lastError().text() + QStringLiteral(" [") + st.left(120) + ']';
            rollback();
            fail(QString(), -1, why);
            return false;
        }
    }
    return commit() == Success;
}

bool Transaction::runScript(const QString& script) { return runAll(Schema::statements(script)); }

bool Transaction::begin() {
    if (open_)
        return true;
    QSqlDatabase db = database();
    if (!db.isOpen()) {
        fail(QString(), -1, QStringLiteral("数据库没有连接"));
        return false;
    }
    if (!db.transaction()) {
        fail(QString(), -1, db.lastError().text());
        return false;
    }
    open_ = true;
    return true;
}

int Transaction::commit() {
    if (!open_) {
        succeed(0);
        return sqlcode;
    }
    open_ = false;
    QSqlDatabase db = database();
    if (abandoned_) {
        // Writes made before the connection was lost are gone; committing only what came after
        // would store half of the work.
        abandoned_ = false;
        db.rollback();
        fail(QString(), -1, QStringLiteral("与数据库服务器的连接曾经中断，中断前未提交的修改已经丢失；这次的修改也没有存盘，请检查后重做"));
        return sqlcode;
    }
    if (!db.isOpen()) {
        fail(QString(), -1, QStringLiteral("数据库没有连接"));
        return sqlcode;
    }
    if (!db.commit()) {
        const QSqlError e = db.lastError();
        // A refused COMMIT leaves an SQLite transaction open (PostgreSQL has ended it): nothing
        // of it may stay for the next statement to commit.
        if (backend_ == Backend::SQLite)
            db.rollback();
        const QString state = e.nativeErrorCode();
        fail(QStringLiteral("提交失败"), state.isEmpty() ? -1 : state.toInt(),
             e.databaseText().isEmpty() ? e.text() : e.databaseText());
        sqlstate = state;
        return sqlcode;
    }
    succeed(0);
    return sqlcode;
}

int Transaction::rollback() {
    abandoned_ = false;
    if (open_) {
        open_ = false;
        database().rollback();
    }
    succeed(0);
    return sqlcode;
}

const Statement& Transaction::prepareText(const QString& sql) {
    auto it = cache_.constFind(sql);
    if (it != cache_.constEnd())
        return **it;
    auto st = std::make_shared<Statement>(translate(sql, backend_));
    cache_.insert(sql, st);
    return *st;
}

QVariant Transaction::toDb(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDateTime: return storageText(v.toDateTime());
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    default: return v;
    }
}

bool Transaction::runPrepared(QSqlQuery& query, const Statement& st, const Params& params) {
    if (!connected()) {
        fail(QString(), -1, QStringLiteral("数据库没有连接"));
        return false;
    }
    query.setForwardOnly(true);
    if (!query.prepare(st.sql)) {
        const QSqlError e = query.lastError();
        sqlstate = e.nativeErrorCode();
        fail(QString(), sqlstate.toInt(), e.databaseText().isEmpty() ? e.text() : e.databaseText());
        return false;
    }
    return runAgain(query, st, params);
}

bool Transaction::runAgain(QSqlQuery& query, const Statement& st, const Params& params) {
    QVariantList values;
    values.reserve(st.inputs.size());
    for (const QString& name : st.inputs)
        values << params.value(name);
    return runAgain(query, values);
}

bool Transaction::runAgain(QSqlQuery& query, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, toDb(values[i]));
    if (!query.exec()) {
        const QSqlError e = query.lastError();
        const QString state = e.nativeErrorCode();
        fail(QString(), state.toInt(), e.databaseText().isEmpty() ? e.text() : e.databaseText());
        sqlstate = state;
        return false;
    }
    succeed(query.isSelect() ? 0 : query.numRowsAffected());
    return true;
}

bool Transaction::run(QSqlQuery& query, const QString& sql, const Params& params, const Statement** translated) {
    const Statement& st = prepareText(sql);
    if (translated)
        *translated = &st;
    if (!st.isSelect && !begin())
        return false;
    return runPrepared(query, st, params);
}

int Transaction::execute(const QString& sql, const Params& params) {
    const Statement& st = prepareText(sql);
    const bool write = !st.isSelect && !st.isProcedure;
    if (write && !begin())
        return sqlcode;
    // A refused statement must not spoil the rest of the open transaction: PostgreSQL would
    // abort it, the other backends only refuse the statement.
    const bool guard = write && backend_ == Backend::PostgreSQL;
    QSqlQuery q(database());
    if (guard)
        q.exec(QStringLiteral("savepoint stmt"));
    const bool ok = runPrepared(q, st, params);
    if (guard) {
        QSqlQuery g(database());
        g.exec(ok ? QStringLiteral("release savepoint stmt") : QStringLiteral("rollback to savepoint stmt"));
    }
    if (ok && st.isSelect) {
        // A SELECT run through execute() reports whether it found a row.
        if (!q.next())
            sqlcode = NotFound;
    } else if (ok && write && sqlnrows == 0) {
        sqlcode = NotFound;
    }
    return sqlcode;
}

int Transaction::selectInto(const QString& sql, const Params& params, Params& into) {
    const Statement& st = prepareText(sql);
    QSqlQuery q(database());
    if (!runPrepared(q, st, params))
        return sqlcode;
    if (!q.next()) {
        sqlcode = NotFound;
        sqlnrows = 0;
        return sqlcode;
    }
    const QSqlRecord rec = q.record();
    Params found;
    for (int i = 0; i < rec.count(); ++i) {
        const QString key = i < st.intos.size() ? st.intos[i] : QString::number(i);
        found.insert(key, q.value(i));
    }
    if (q.next()) {
        fail(QString(), -1, QStringLiteral("查询返回了多于一行"));
        return sqlcode;
    }
    for (auto it = found.constBegin(); it != found.constEnd(); ++it)
        into.insert(it.key(), it.value());
    succeed(1);
    return sqlcode;
}

int Transaction::selectValue(const QString& sql, const Params& params, QVariant& value) {
    const Statement& st = prepareText(sql);
    Params into;
    const int code = selectInto(sql, params, into);
    if (code == Success)
        value = into.value(st.intos.isEmpty() ? QStringLiteral("0") : st.intos.first());
    return code;
}

int Transaction::selectRows(const QString& sql, const Params& params, QList<Row>& rows) {
    const Statement& st = prepareText(sql);
    QSqlQuery q(database());
    if (!runPrepared(q, st, params))
        return sqlcode;
    rows.clear();
    const int n = q.record().count();
    while (q.next()) {
        Row r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r << q.value(i);
        rows << r;
    }
    sqlnrows = rows.size();
    sqlcode = rows.isEmpty() ? NotFound : Success;
    return sqlcode;
}

QDateTime Transaction::now() {
    QVariant v;
    if (selectValue(QStringLiteral("select getdate()"), {}, v) != Success)
        return QDateTime::currentDateTime();
    return toDateTime(v);
}

Transaction& sqlca() {
    static Transaction t(QStringLiteral("sqlca"));
    return t;
}

Transaction& sqlc2() {
    static Transaction t(QStringLiteral("sqlc2"));
    return t;
}

QString storageText(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QDateTime toDateTime(const QVariant& v) {
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return v.toDate().startOfDay();
    default: break;
    }
    const QString s = v.toString().trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss.zzz",
                          "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd", "yyyyMMdd HH:mm:ss", "yyyyMMdd HH:mm", "yyyyMMdd"}) {
        const QDateTime t = QDateTime::fromString(s, QString::fromLatin1(f));
        if (t.isValid())
            return t;
    }
    return QDateTime::fromString(s, Qt::ISODateWithMs);
}

QDate toDate(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return toDateTime(v).date();
}

}  // namespace db
