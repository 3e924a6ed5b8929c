#include "platform/db/Transaction.h"

#include "platform/db/Address.h"
#include "platform/db/Dialect.h"
#include "platform/db/Foreign.h"
#include "platform/db/LinkWatch.h"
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
namespace {

QVariantList valuesOf(const Statement& st, const Params& params) {
    QVariantList values;
    values.reserve(st.inputs.size());
    for (const QString& name : st.inputs)
        values << params.value(name);
    return values;
}

}  // namespace

// SQLite's extended result codes NOTNULL (1299), UNIQUE (2067) and PRIMARYKEY (1555); a driver
// that reports only the primary code (19, CONSTRAINT) is told apart by the message.
Failure::Kind classify(Backend backend, int code, const QString& state, const QString& text) {
    if (backend == Backend::PostgreSQL) {
        if (state == QLatin1String("23502"))
            return Failure::MissingValue;
        if (state == QLatin1String("23505"))
            return Failure::DuplicateKey;
        if (state == QLatin1String("55P03"))
            return Failure::Locked;
        return Failure::Other;
    }
    // BUSY and LOCKED with every extended code of theirs (BUSY_SNAPSHOT, LOCKED_SHAREDCACHE...);
    // a driver that gives no code is told by the engine's message.
    if (code > 0 ? (code & 0xff) == 5 || (code & 0xff) == 6
                 : text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive) ||
                       text.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive))
        return Failure::Locked;
    if (code == 1299)
        return Failure::MissingValue;
    if (code == 2067 || code == 1555)
        return Failure::DuplicateKey;
    if (code == 19 || code == 0) {
        if (text.contains(QLatin1String("NOT NULL constraint"), Qt::CaseInsensitive))
            return Failure::MissingValue;
        if (text.contains(QLatin1String("UNIQUE constraint"), Qt::CaseInsensitive))
            return Failure::DuplicateKey;
    }
    return Failure::Other;
}

QString codeText(int code, const QString& state) {
    return code == 0 && !state.isEmpty() ? state : QString::number(code);
}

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

Failure Transaction::failure() const {
    return {failure_, state_.dbcode, state_.sqlstate, state_.text, target_};
}

void Transaction::fail(const QString& what, int dbcode, const QString& text, Failure::Kind kind, bool writing) {
    // The engine's words for a lock it gave up on do not say that someone else holds it.
    const QString reason = kind == Failure::Locked ? lockedText(text, writing || open_) : text;
    state_.code = Error;
    state_.dbcode = dbcode;
    state_.sqlstate.clear();
    state_.text = what.isEmpty() ? reason : what + QStringLiteral("：") + reason;
    failure_ = kind;
    sqlnrows = 0;
}

void Transaction::failFrom(const QSqlError& e, const QString& what, bool writing) {
    // The driver's own words for an ended session ("FATAL: terminating connection...", no
    // code a person can use) are not what the user needs to read.
    if (lost()) {
        failEnded();
        return;
    }
    const QString state = e.nativeErrorCode();
    const int code = state.isEmpty() ? -1 : state.toInt();
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    fail(what, code, text, classify(backend_, code, state, text), writing);
    state_.sqlstate = state;
}

void Transaction::failLost() {
    noteCut();
    fail(QString(), -1,
         QStringLiteral("与数据库服务器的连接已经中断，这次的修改没有存盘。"),
         Failure::ConnectionLost);
}

void Transaction::failNotConnected() { fail(QString(), -1, QStringLiteral("数据库没有连接")); }

void Transaction::failLostRead() {
    noteCut();
    fail(QString(), -1, QStringLiteral("与数据库服务器的连接在读数据时中断。"),
         Failure::ConnectionLost);
}

void Transaction::failEnded() {
    // Outside a transaction only reads run: nothing of the user's was to be stored.
    if (open_)
        failLost();
    else
        failLostRead();
}

int Transaction::recordFailure(const QSqlError& e) {
    failFrom(e);
    return state_.code;
}

int Transaction::recordFailure(const QString& text, int dbcode) {
    fail(QString(), dbcode, text);
    return state_.code;
}

void Transaction::succeed(long long rows) {
    state_ = State();
    failure_ = Failure::None;
    sqlnrows = rows;
}

void Transaction::ended() {
    // A commit or rollback that follows a failed statement is how the caller tidies up before
    // it tells the user: the reason stays for that, until the next statement.
    if (failure_ == Failure::None) {
        succeed(0);
        return;
    }
    state_.code = Success;
    sqlnrows = 0;
}

bool Transaction::connect(const QString& target, bool create, const FirstRows& firstRows) {
    // Commits that lost their answer belong to the server they ran on.
    if (target != target_)
        lostCommits_.clear();
    const Waiting waiting(*this);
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
    const Waiting waiting(*this, true);
    QSqlQuery q(database());
    return q.exec(QStringLiteral("select 1")) || !lost();
}

bool Transaction::reconnect() {
    const QString target = target_;
    if (target.isEmpty()) {
        failNotConnected();
        return false;
    }
    const bool abandoned = open_ || abandoned_;
    // Callers hold translated statements across a reconnection; the backend is the same.
    const auto cache = cache_;
    const bool ok = connect(target, false);
    cache_ = cache;
    abandoned_ = abandoned;
    return ok;
}

bool Transaction::ready() {
    if (lost()) {
        if (open_) {
            // Its writes died with the session: the transaction ends failed, and the next unit of
            // work connects again.
            failLost();
            return false;
        }
        if (!recover())
            return false;
    }
    findOutLostCommits();
    return true;
}

bool Transaction::recover() {
    // Each try waits for the server anew: one that could not be reached is not tried again in
    // the same action.
    QString why = outOfReach_;
    if (!outOfReachInThisAction()) {
        if (reconnect())
            return true;
        why = state_.text;
        noteOutOfReach(why);
    }
    fail(QString(), -1,
         QStringLiteral("与数据库服务器的连接已经中断，重新连接没有成功：\n%1")
             .arg(why),
         Failure::ConnectionLost);
    return false;
}

bool Transaction::withSession(const std::function<bool()>& once) {
    const Waiting waiting(*this);
    const bool starts = !open_;
    if (!ready())
        return false;
    if (!connected()) {
        failNotConnected();
        return false;
    }
    if (once())
        return true;
    // The session had ended before this statement, the first of its unit of work: nothing of
    // the unit is lost, so it runs once more on a new session. A session shut down while the
    // statement waited may have run it.
    return starts && lost() && !cutByWatch() && recover() && once();
}

bool Transaction::runNative(const QString& sql) {
    const bool ok = withSession([&] {
        QSqlQuery q(database());
        if (q.exec(sql))
            return true;
        failFrom(q.lastError());
        return false;
    });
    if (ok)
        succeed(0);
    return ok;
}

Transaction::Savepoint::Savepoint(Transaction& t, QString name) : t_(t), name_(std::move(name)) {
    active_ = t_.inTransaction() && exec(QStringLiteral("savepoint "));
}

Transaction::Savepoint::~Savepoint() { rollback(); }

bool Transaction::Savepoint::exec(const QString& verb) {
    // Whatever happens here leaves the state alone: it says why the part is undone.
    const Waiting waiting(t_);
    return QSqlQuery(t_.database()).exec(verb + name_);
}

void Transaction::Savepoint::release() {
    if (active_)
        exec(QStringLiteral("release savepoint "));
    active_ = false;
}

void Transaction::Savepoint::rollback() {
    if (active_)
        exec(QStringLiteral("rollback to savepoint "));
    active_ = false;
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
    if (!db.open()) {
        fail(QString(), -1, db.lastError().text());
        return false;
    }
    useBoundedLockWait();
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
    db.setConnectOptions(LinkTimes::clientOptions());
    if (!db.open()) {
        fail(QString(), -1, db.lastError().databaseText().isEmpty() ? db.lastError().text() : db.lastError().databaseText());
        return false;
    }
    watchSession();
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
    } else if (const QString why = keepToOurSchema(db); !why.isEmpty()) {
        fail(QString(), -1, why);
        return false;
    }
    if (const QString others = othersDatabase(db, backend_); !others.isEmpty()) {
        fail(QString(), -1, others);
        return false;
    }
    return true;
}

void Transaction::disconnect() {
    const Waiting waiting(*this);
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
    watch_.reset();
    open_ = false;
    target_.clear();
}

bool Transaction::hasTable(const QString& table) {
    const Waiting waiting(*this);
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
    const Waiting waiting(*this);
    if (!begin())
        return false;
    for (const QString& st : statements) {
        QSqlQuery q(database());
        if (!q.exec(st)) {
            failFrom(q.lastError());
            state_.text += QStringLiteral(" [") + st.left(120) + ']';
            rollbackKeepingReason();
            return false;
        }
    }
    return commit() == Success;
}

bool Transaction::runScript(const QString& script) { return runAll(Schema::statements(script)); }

bool Transaction::begin(const QByteArray& first) {
    if (open_)
        return true;
    if (!withSession([&] { return lostOutcomeKnown(first) && startTransaction(); })) {
        // The server out of reach: a write that begins like one whose outcome is not known yet
        // says that, rather than only that it was not written.
        if (const State reason = state_; failure_ == Failure::ConnectionLost && lostOutcomeKnown(first)) {
            state_ = reason;
            failure_ = Failure::ConnectionLost;
        }
        return false;
    }
    open_ = true;
    written_ = {};
    return true;
}

int Transaction::commit() {
    const Waiting waiting(*this);
    if (!open_) {
        ended();
        return sqlcode;
    }
    if (int code = Success; settledAsBefore(code))
        return code;
    open_ = false;
    QSqlDatabase db = database();
    if (abandoned_) {
        // Writes made before the connection was lost are gone; committing only what came after
        // would store half of the work.
        abandoned_ = false;
        db.rollback();
        fail(QString(), -1, QStringLiteral("与数据库服务器的连接曾经中断，中断前未提交的修改已经丢失；这次的修改也没有存盘，请检查后重做"),
             Failure::ConnectionLost);
        return sqlcode;
    }
    if (!db.isOpen()) {
        failLost();
        return sqlcode;
    }
    if (!db.commit()) {
        if (lost() && txid_ != 0) {
            db = QSqlDatabase();  // the connection is made again to find it out
            return settleLostCommit(txid_);
        }
        const QSqlError e = db.lastError();
        // A refused COMMIT leaves an SQLite transaction open (PostgreSQL has ended it): nothing
        // of it may stay for the next statement to commit.
        if (backend_ == Backend::SQLite)
            db.rollback();
        failFrom(e, QStringLiteral("提交失败"), true);
        return sqlcode;
    }
    supersedeLostWrites();
    ended();
    return sqlcode;
}

int Transaction::rollback() {
    const Waiting waiting(*this);
    abandoned_ = false;
    if (open_) {
        open_ = false;
        database().rollback();
    }
    ended();
    return sqlcode;
}

int Transaction::rollbackKeepingReason() {
    const State reason = state_;
    const Failure::Kind kind = failure_;
    rollback();
    state_ = reason;
    state_.code = Error;
    if (state_.text.isEmpty())
        state_.text = QStringLiteral("数据库没有写入");
    failure_ = kind == Failure::None ? Failure::Other : kind;
    return state_.code;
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
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    default: return v;
    }
}

bool Transaction::runPrepared(QSqlQuery& query, const Statement& st, const Params& params) {
    return withSession([&] {
        // A query made before the connection was made again belongs to the old one.
        if (query.driver() != database().driver()) {
            QSqlQuery fresh(database());
            fresh.setNumericalPrecisionPolicy(query.numericalPrecisionPolicy());
            query = std::move(fresh);
        }
        query.setForwardOnly(true);
        if (!query.prepare(st.sql)) {
            failFrom(query.lastError());
            return false;
        }
        return runAgain(query, st, params);
    });
}

bool Transaction::runAgain(QSqlQuery& query, const Statement& st, const Params& params) {
    return runAgain(query, valuesOf(st, params));
}

bool Transaction::runAgain(QSqlQuery& query, const QVariantList& values) {
    const Waiting waiting(*this);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, toDb(values[i]));
    if (!query.exec()) {
        failFrom(query.lastError());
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
    // What a write wrote is kept in mind where a commit's answer can be lost, so that the same
    // write asked again is known (the grid settles its own rows).
    const QByteArray mark =
        write && backend_ == Backend::PostgreSQL ? writeMark(st.sql, valuesOf(st, params)) : QByteArray();
    if (write && !begin(mark))
        return sqlcode;
    const Waiting waiting(*this);
    QSqlQuery q(database());
    bool ok = false;
    if (write && backend_ == Backend::PostgreSQL) {
        // A refused statement must not spoil the rest of the open transaction: PostgreSQL would
        // abort it, the other backends only refuse the statement.
        Savepoint guard(*this, QStringLiteral("stmt"));
        ok = runPrepared(q, st, params);
        if (ok)
            guard.release();
    } else {
        ok = runPrepared(q, st, params);
    }
    if (ok && st.isSelect) {
        // A SELECT run through execute() reports whether it found a row.
        if (!q.next())
            state_.code = NotFound;
    } else if (ok && write && sqlnrows == 0) {
        state_.code = NotFound;
    }
    if (ok && !mark.isEmpty())
        noteWrite(st.sql, mark);
    return sqlcode;
}

int Transaction::selectInto(const QString& sql, const Params& params, Params& into) {
    const Statement& st = prepareText(sql);
    const Waiting waiting(*this);
    QSqlQuery q(database());
    if (!runPrepared(q, st, params))
        return sqlcode;
    if (!q.next()) {
        state_.code = NotFound;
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
    const Waiting waiting(*this);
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
        heardFromServer();
    }
    sqlnrows = rows.size();
    state_.code = rows.isEmpty() ? NotFound : Success;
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
