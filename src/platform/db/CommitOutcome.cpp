// A commit whose answer was lost: the connection broke after COMMIT was sent and before the
// server's answer came, so the server may have committed or not. It is found out on a new
// session before anything is said or written again.
#include "platform/db/EngineHandle.h"
#include "platform/db/Transaction.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QSqlError>
#include <QSqlQuery>
#include <libpq-fe.h>
#include <utility>

namespace db {
namespace {

// How long the server may take to end a session whose client is gone.
constexpr int kEndSessionMs = 5000;

QString unknownText(const QString& why) {
    return QStringLiteral("与数据库服务器的连接在提交时中断，还不知道这次的修改是否已经存盘：\n%1\n\n"
                          "屏幕上的数据都还在；下一次操作时会先查明，已经存盘的不会再写一次。")
        .arg(why);
}

}  // namespace

bool Transaction::startTransaction() {
    if (backend_ == Backend::PostgreSQL)
        return beginTakingId();
    if (database().transaction())
        return true;
    failFrom(database().lastError());
    return false;
}

// The id comes with the BEGIN, in the same round trip: a write costs nothing more for it.
bool Transaction::beginTakingId() {
    PGconn* c = postgresHandle(database());
    if (!c) {
        failNotConnected();
        return false;
    }
    PGresult* r = PQexec(c, "begin; select txid_current()");
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
    const QString state = ok ? QString() : QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    const QString text = QString::fromUtf8(r && !ok ? PQresultErrorMessage(r) : PQerrorMessage(c)).trimmed();
    if (ok) {
        txid_ = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
        backendPid_ = PQbackendPID(c);
    }
    PQclear(r);
    if (ok)
        return true;
    if (PQstatus(c) == CONNECTION_BAD) {
        // The Qt connection is closed with the session, so that the unit of work connects again.
        database().close();
        failLost();
        return false;
    }
    if (PQtransactionStatus(c) != PQTRANS_IDLE)
        PQclear(PQexec(c, "rollback"));
    fail(QString(), state.toInt(), text, classify(backend_, state.toInt(), state, text));
    state_.sqlstate = state;
    return false;
}

int Transaction::settleLostCommit(long long id) {
    LostCommit entry;
    entry.backendPid = backendPid_;
    entry.marks = written_;
    entry.awaited = true;
    lostCommits_.insert(id, entry);
    const Outcome outcome = findOut(id);
    // Found out at once: the writer hears it now.
    if (outcome != Outcome::Unknown)
        lostCommits_[id].awaited = false;
    switch (outcome) {
    case Outcome::Committed:
        supersedeLostWrites();
        succeed(0);
        return Success;
    case Outcome::NotCommitted: failLost(); return Error;
    case Outcome::Unknown: break;
    }
    return sqlcode;
}

Transaction::Outcome Transaction::outcomeOf(long long id) {
    const Outcome outcome = findOut(id);
    if (outcome != Outcome::Unknown && lostCommits_.contains(id))
        lostCommits_[id].awaited = false;
    return outcome;
}

void Transaction::whenStored(long long id, std::function<void()> act) {
    const auto it = lostCommits_.find(id);
    if (it == lostCommits_.end() || !act)
        return;
    if (it->outcome == Outcome::Committed)
        act();
    else if (it->outcome == Outcome::Unknown)
        it->onStored = std::move(act);
}

Transaction::Outcome Transaction::findOut(long long id) {
    const auto it = lostCommits_.constFind(id);
    if (it == lostCommits_.constEnd())
        return Outcome::NotCommitted;
    if (it->outcome != Outcome::Unknown)
        return it->outcome;
    const int backendPid = it->backendPid;
    // Connecting again runs statements of its own, which must not come back here.
    const bool wasFindingOut = std::exchange(findingOut_, true);
    QString why = QStringLiteral("与数据库服务器的连接已经中断");
    Outcome outcome = Outcome::Unknown;
    // Asked on a live session: one the server has ended meanwhile is made again, once, unless the
    // server was found out of reach in this action already. Inside a transaction that lost its
    // session nothing is made again.
    for (int attempt = 0; attempt < 2 && outcome == Outcome::Unknown && (attempt == 0 || lost()); ++attempt) {
        if (lost()) {
            if (open_)
                break;
            if (outOfReachInThisAction()) {
                why = outOfReach_;
                break;
            }
            if (!reconnect()) {
                why = sqlerrtext;
                noteOutOfReach(why);
                break;
            }
        }
        outcome = askOutcome(id, backendPid, why);
    }
    findingOut_ = wasFindingOut;
    if (outcome == Outcome::Unknown) {
        fail(QString(), -1, unknownText(why), Failure::OutcomeUnknown);
        return outcome;
    }
    LostCommit& entry = lostCommits_[id];
    entry.outcome = outcome;
    succeed(0);
    if (outcome == Outcome::Committed && entry.onStored)
        std::exchange(entry.onStored, {})();
    else
        entry.onStored = {};
    return outcome;
}

void Transaction::findOutLostCommits() {
    if (open_ || findingOut_)
        return;
    QList<long long> unknown;
    for (auto it = lostCommits_.constBegin(); it != lostCommits_.constEnd(); ++it)
        if (it->outcome == Outcome::Unknown)
            unknown << it.key();
    if (unknown.isEmpty())
        return;
    // The unit of work that starts here reads the state after its own statements only.
    const State state = state_;
    const Failure::Kind kind = failure_;
    const long long rows = sqlnrows;
    for (const long long id : unknown)
        if (findOut(id) == Outcome::Unknown)
            break;
    state_ = state;
    failure_ = kind;
    sqlnrows = rows;
}

long long Transaction::awaitedWrite(QByteArray WriteMarks::*part, const QByteArray& mark) const {
    if (mark.isEmpty())
        return 0;
    for (auto it = lostCommits_.constBegin(); it != lostCommits_.constEnd(); ++it)
        if (it->awaited && it->marks.*part == mark)
            return it.key();
    return 0;
}

bool Transaction::lostOutcomeKnown(const QByteArray& first) {
    const long long id = awaitedWrite(&WriteMarks::first, first);
    return id == 0 || findOut(id) != Outcome::Unknown;
}

bool Transaction::settledAsBefore(int& code) {
    const long long id = awaitedWrite(&WriteMarks::write, written_.write);
    if (id == 0)
        return false;
    const Outcome outcome = findOut(id);
    if (outcome == Outcome::NotCommitted) {
        // Not stored then: this write stores it now, and is the one its writer hears of.
        lostCommits_[id].awaited = false;
        return false;
    }
    // Stored then, or not known yet: this one is not stored besides. findOut has set the state.
    open_ = false;
    abandoned_ = false;
    database().rollback();
    if (outcome == Outcome::Committed)
        lostCommits_[id].awaited = false;
    code = sqlcode;
    return true;
}

void Transaction::supersedeLostWrites() {
    if (written_.kind.isEmpty())
        return;
    for (LostCommit& entry : lostCommits_)
        if (entry.awaited && entry.outcome != Outcome::Unknown && entry.marks.kind == written_.kind)
            entry.awaited = false;
}

void Transaction::noteWrite(const QString& sql, const QByteArray& mark) {
    if (written_.first.isEmpty())
        written_.first = mark;
    written_.kind = QCryptographicHash::hash(written_.kind + sql.toUtf8(), QCryptographicHash::Sha1);
    written_.write = QCryptographicHash::hash(written_.write + mark, QCryptographicHash::Sha1);
}

QByteArray Transaction::writeMark(const QString& sql, const QVariantList& values) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << sql;
    for (const QVariant& v : values)
        out << v;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

Transaction::Outcome Transaction::askOutcome(long long id, int backendPid, QString& why) {
    const auto status = [&](QString& answer) {
        QSqlQuery q(database());
        q.prepare(QStringLiteral("select txid_status(?)"));
        q.addBindValue(id);
        if (!q.exec() || !q.next()) {
            why = lost() ? QStringLiteral("与数据库服务器的连接又中断了") : q.lastError().text();
            return false;
        }
        answer = q.value(0).toString();
        return true;
    };
    QString answer;
    if (!status(answer))
        return Outcome::Unknown;
    if (answer == QLatin1String("in progress")) {
        // The old session still holds the transaction: the server has not noticed that its client
        // is gone. Only that session is ended, found by its process and the transaction it holds;
        // a COMMIT it has read goes through all the same.
        QSqlQuery end(database());
        end.prepare(QStringLiteral("select pg_terminate_backend(pid, ?) from pg_stat_activity "
                                   "where pid = ? and backend_xid::text = ?"));
        end.addBindValue(kEndSessionMs);
        end.addBindValue(backendPid);
        end.addBindValue(QString::number(id % (1LL << 32)));
        end.exec();
        if (!status(answer))
            return Outcome::Unknown;
    }
    if (answer == QLatin1String("committed"))
        return Outcome::Committed;
    if (answer == QLatin1String("aborted"))
        return Outcome::NotCommitted;
    why = answer.isEmpty() ? QStringLiteral("数据库服务器已经不记得这个事务") : QStringLiteral("事务仍在进行");
    return Outcome::Unknown;
}

}  // namespace db
