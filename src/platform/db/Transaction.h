#pragma once
#include "platform/db/Backend.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

class QSqlError;
class QSqlQuery;

namespace db {

struct Statement;
class RowSink;
class LinkWatch;

// Host variables by name (without ":"); values bound as parameters, never pasted into the text.
using Params = QHash<QString, QVariant>;
using Row = QList<QVariant>;

// Why the last statement failed, as it goes to the user: its kind, as the program tells refusals
// apart, with the database's code and text and the server it came from. Rules such as "a lost
// server is said once in an action" read the kind and the server on every way to a message box.
struct Failure {
    enum Kind {
        None,
        MissingValue,    // a required column left empty
        DuplicateKey,    // a unique or primary key repeated
        ConnectionLost,  // the server ended the session, or could not be reached again
        OutcomeUnknown,  // the connection broke while a commit's answer was awaited, not found out yet
        Locked,          // another station's transaction, or another program holding an SQLite file, kept a
                         // lock the statement needed for as long as a statement waits
        Other
    };
    Kind kind = None;
    int code = 0;      // the database's own number (SQLite result code, PostgreSQL SQLSTATE as a number)
    QString state;     // the database's code as text
    QString text;      // the reason, in the program's words or the database's
    QString server;    // the address of the transaction's server

    // The server could not be reached: said once in an action, whichever step meets it.
    bool lostServer() const { return kind == ConnectionLost || kind == OutcomeUnknown; }
    bool operator==(Kind k) const { return kind == k; }
    bool operator==(const Failure&) const = default;
};

// Which kind of refusal a database's error code, SQLSTATE and text mean.
Failure::Kind classify(Backend backend, int code, const QString& state, const QString& text);

// The database's code as a box's title shows it: the number, or the code as the database gives
// it where it holds letters (PostgreSQL's 55P03), which is no number.
QString codeText(int code, const QString& state);

// Who kept the lock a statement gave up on, and how long it waited, in the program's words:
// another station on PostgreSQL, another program holding the file on SQLite.
QString lockHolder(Backend backend);

// A connection to one database server, with the state the system reads after each statement.
// A transaction opens at the first write and ends at commit() or rollback(); a read outside an
// open transaction runs on its own, so nothing holds a read lock while a message box waits.
//
// Every unit of work (a read outside a transaction, or the first write of one) starts on a live
// session: when the server has ended the old one (a restart, a terminated backend), the
// connection is made again first, and a statement that found the session gone is run once more
// on the new one. Inside an open transaction nothing is made again: its writes died with the
// session, and the statement fails saying so. Only this class writes the state below.
class Transaction {
public:
    enum Code { Success = 0, NotFound = 100, Error = -1 };

    explicit Transaction(QString name);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // The rows a database gets when connect() has just set up its whole schema (it held none of
    // the tables): a script in the form of runScript(), or an empty text with `error` set, which
    // stops the connection. It is asked for only then.
    using FirstRows = std::function<QString(QString& error)>;

    // target: an SQLite file path, or a postgresql:// URI. An existing SQLite file is never
    // replaced; a missing one is created only when create is true. The schema is set up on an
    // empty database, in one transaction with `firstRows`: a new database has both or stays
    // empty. False with sqlerrtext naming the server and the reason on failure.
    bool connect(const QString& target, bool create = true, const FirstRows& firstRows = {});
    void disconnect();
    bool connected() const;
    // The server ended the session (a restart, a terminated backend): the driver has closed the
    // connection after a statement failed on it. Statements fail until reconnect().
    bool lost() const { return !target_.isEmpty() && !connected(); }
    // Asks the server whether the session is still there; false, and lost(), when it is gone.
    bool alive();
    // Makes sure that a unit of work can start: a lost connection is made again when no
    // transaction is open, and commits whose answer was lost and is not known yet are found out
    // (see outcomeOf), leaving the state as it was. False with the state saying why (in the
    // program's words).
    bool ready();
    // Connects again to the same server. Nothing of the old session is carried over: a
    // transaction that was open is gone, and the next commit() says so.
    bool reconnect();
    QString target() const { return target_; }
    Backend backend() const { return backend_; }
    QString name() const { return name_; }
    QSqlDatabase database() const;

    // Any statement of the system's SQL. Returns sqlcode.
    int execute(const QString& sql, const Params& params = {});
    // Singleton "select ... into :a, :b ...": Success and the values in `into` (keyed by the host
    // variable names) when exactly one row was found; NotFound for none; Error for more than one
    // row. `into` is left unchanged unless exactly one row was found. NULL reads as a null QVariant.
    int selectInto(const QString& sql, const Params& params, Params& into);
    // Convenience for one value: `value` changes only when exactly one row was found.
    int selectValue(const QString& sql, const Params& params, QVariant& value);
    // All rows of a SELECT (a cursor fetched to the end and closed).
    int selectRows(const QString& sql, const Params& params, QList<Row>& rows);

    // Success, or Error with the database's reason in the state: a refused commit has rolled
    // the whole transaction back. A commit or rollback that follows a failed statement keeps that
    // statement's reason (sqlerrtext, sqldbcode, sqlstate, failure()) with sqlcode Success, so
    // that whoever tidies up first and tells the user after still says why; the next statement
    // clears it.
    // A write the same as one whose commit lost its answer, asked again before its writer heard
    // what became of that one (the same statements with the same values), is not stored twice:
    // when that one was stored, this one is rolled back and commit() succeeds; while that is not
    // known, this one is rolled back and commit() fails with Failure::OutcomeUnknown. Once a
    // write of the same statements with other values is stored, the user has gone on: that one,
    // asked again later, is a new write.
    int commit();
    // Always Success; the reason of a failure before it stays, as with commit().
    int rollback();
    // Rolls back the open transaction and keeps the state that says why the work failed;
    // returns sqlcode. A state of success becomes the plain "数据库没有写入".
    int rollbackKeepingReason();
    bool inTransaction() const { return open_; }

    // For statements run on database() directly: the state says why, from the driver's error;
    // returns Error. The one place a driver error becomes the state.
    int recordFailure(const QSqlError& e);
    // A refusal in the program's words with the database code `dbcode`; returns Error.
    int recordFailure(const QString& text, int dbcode = -1);
    // A statement in the database's own language, run outside the system's SQL and outside any
    // transaction (maintenance). True with the state cleared; false with the reason.
    bool runNative(const QString& sql);
    // The last statement's failure; kind None after a success.
    Failure failure() const;

    // A part of the open transaction that can be undone alone: rolled back unless release()d.
    // Nothing happens outside a transaction (every statement there stands alone). Undoing keeps
    // the transaction's state, so the reason of a failure stays for the caller.
    class Savepoint {
    public:
        Savepoint(Transaction& t, QString name);
        ~Savepoint();
        Savepoint(const Savepoint&) = delete;
        Savepoint& operator=(const Savepoint&) = delete;
        void release();
        void rollback();
        bool active() const { return active_; }

    private:
        bool exec(const QString& verb);
        Transaction& t_;
        QString name_;
        bool active_ = false;
    };

    // The server's current time (getdate()).
    QDateTime now();

    // A commit whose answer never came (the connection broke while it was awaited) is found out
    // at once on a new session: the server tells whether the transaction committed. Committed,
    // commit() succeeds; not committed, it fails as a lost connection does; while the server
    // cannot be asked, it fails with Failure::OutcomeUnknown and stays to be found out later.
    // SQLite commits in the program's own process: its answer is never lost.
    enum class Outcome { Committed, NotCommitted, Unknown };
    // The id of the open transaction on PostgreSQL, taken with its BEGIN; 0 otherwise.
    long long transactionId() const { return open_ ? txid_ : 0; }
    // Whether the transaction `id` committed, for one whose commit did not succeed: a commit that
    // was refused is NotCommitted; one whose answer was lost is asked of the server (connecting
    // again when needed) until it is found out, and Unknown, with the state saying why, while
    // that cannot be done. The caller acts on what it is told: from then on a write like that
    // one is a new write (see commit()).
    // Commits that lost their answer are also found out at the start of every unit of work, and
    // a write that begins like one whose outcome is not known yet waits for it: while it cannot
    // be found out, the write fails with Failure::OutcomeUnknown and nothing is written.
    Outcome outcomeOf(long long id);
    // What the program does once the write of transaction `id`, whose commit lost its answer, is
    // found stored, whoever finds it out: the values it holds besides the database's rows (the
    // station number, a password's stored form). At once when it is known stored already; never
    // when it was not. `act` runs no statement.
    void whenStored(long long id, std::function<void()> act);

    // While one lives, the waits of this connection for a lock that another program holds on the
    // database add up to one bounded wait, however many statements and commits meet the lock: a
    // save of several steps waits no longer than one statement would. The waits of one action of
    // the user's add up the same way (a close that marks a message read and stores the layout
    // waits once); outside both, each statement waits up to the bound on its own. SQLite only:
    // the file is the lock.
    class OneLockWait {
    public:
        explicit OneLockWait(Transaction& t);
        ~OneLockWait();
        OneLockWait(const OneLockWait&) = delete;
        OneLockWait& operator=(const OneLockWait&) = delete;

    private:
        Transaction& t_;
    };

    // From here to the end of the scope the program waits for the server: on PostgreSQL a link
    // that passes nothing meanwhile is found out and its session shut down (LinkWatch), so the
    // wait ends as a lost connection. Scopes nest; the outermost one counts. The alive check is
    // given a shorter time, since it asks nothing of the server's work.
    class Waiting {
    public:
        explicit Waiting(Transaction& t, bool aliveCheck = false);
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        Transaction& t_;
    };

private:
    struct State {
        int code = 0;
        int dbcode = 0;
        QString sqlstate;
        QString text;
    } state_;

public:
    // The state after the last statement, read only: the verbs above write it.
    const int& sqlcode = state_.code;
    const int& sqldbcode = state_.dbcode;        // the database's own error number (SQLite result code)
    const QString& sqlstate = state_.sqlstate;   // the database's own error code as text (PostgreSQL SQLSTATE)
    const QString& sqlerrtext = state_.text;
    long long sqlnrows = 0;

    // A query for the grid and cursors: prepared, bound and executed forward-only. Returns false
    // with the state set on failure.
    bool run(QSqlQuery& query, const QString& sql, const Params& params, const Statement** translated = nullptr);
    bool runPrepared(QSqlQuery& query, const Statement& st, const Params& params);
    // Runs a query that runPrepared has prepared once more, with new values: repeated writes
    // are prepared only once.
    bool runAgain(QSqlQuery& query, const Statement& st, const Params& params);
    // The same with the values in the order of the statement's inputs.
    bool runAgain(QSqlQuery& query, const QVariantList& values);
    const Statement& prepareText(const QString& sql);
    // Every row of a SELECT, read through the engine's own interface on the connection's handle
    // and handed to `sink` as the engine holds it. The connection is left as the driver expects
    // it: nothing unread, the transaction as it was. False with the state set on failure.
    bool readRows(const QString& sql, const Params& params, RowSink& sink);

    // Values as they are bound: times as "yyyy-MM-dd HH:mm:ss.zzz" text, so that SQLite stores
    // them comparably and PostgreSQL reads them as local times whatever the client's zone.
    static QVariant toDb(const QVariant& v);

    // Runs a script of statements separated by ";" at line ends (the demo data); stops at the
    // first failure.
    bool runScript(const QString& script);
    // Creates every table of the built-in schema that the database lacks.
    bool setUpSchema(const FirstRows& firstRows = {});
    bool hasTable(const QString& table);

private:
    // What a transaction has written through execute(), as hashes: the texts of its write
    // statements (the write's kind), the same with their values (the write), and its first
    // statement with its values. PostgreSQL only: nothing else loses a commit's answer. The grid's
    // rows are not marked: the grid finds out its own lost commits before it writes again.
    struct WriteMarks {
        QByteArray kind, write, first;
    };
    // `first`: the first statement of the write (writeMark), for a write that waits for a lost
    // commit's outcome.
    bool begin(const QByteArray& first = {});
    // BEGIN, and on PostgreSQL the transaction's id with it, in one round trip.
    bool startTransaction();
    bool beginTakingId();
    // The outcome of the commit of `id`, whose answer was lost, as commit() returns it.
    int settleLostCommit(long long id);
    // The outcome of a lost commit, asked of the server when not known yet; acts on a commit
    // found stored (whenStored).
    Outcome findOut(long long id);
    // Every lost commit whose outcome is not known yet, while the server can be asked.
    void findOutLostCommits();
    // The lost commit whose writer still waits to hear of it and whose write's `part` is `mark`;
    // 0 when there is none.
    long long awaitedWrite(QByteArray WriteMarks::*part, const QByteArray& mark) const;
    // A write that begins like one whose outcome is not known yet: false, and the state says so,
    // while it still is not.
    bool lostOutcomeKnown(const QByteArray& first);
    // Before the commit: the same write as an awaited lost one. True when the commit ends here
    // with `code`.
    bool settledAsBefore(int& code);
    // A write of the same statements stored: earlier writes of that kind, found out, are no
    // longer asked again.
    void supersedeLostWrites();
    // A write statement of the open transaction went through; `mark` is writeMark() of it.
    void noteWrite(const QString& sql, const QByteArray& mark);
    // A statement with its values, as the marks of a write hold it.
    static QByteArray writeMark(const QString& sql, const QVariantList& values);
    // The server's word on `id`; a transaction still running on the old session, which has
    // lost its client, is ended first.
    Outcome askOutcome(long long id, int backendPid, QString& why);
    // SQLite's wait for another program's lock, bounded as OneLockWait says.
    void useBoundedLockWait();
    static int onBusy(void* transaction, int count);
    // The statements in one transaction, committed; at the first refusal it is rolled back.
    bool runAll(const QStringList& statements);
    bool openSqlite(const QString& path, bool create);
    bool openPostgres(const QString& uri);
    // writing: the failed step was the commit, which has ended the transaction already.
    void fail(const QString& what, int dbcode, const QString& text, Failure::Kind kind = Failure::Other,
              bool writing = false);
    void failFrom(const QSqlError& e, const QString& what = {}, bool writing = false);
    // A lock given up on, in the program's words, with the database's own after them.
    QString lockedText(const QString& engineText, bool writing) const;
    // The session ended: the writes of the open transaction are gone (failLost), or a read
    // outside one broke off (failLostRead); failEnded says whichever of the two holds now.
    void failLost();
    void failLostRead();
    void failEnded();
    void failNotConnected();
    void succeed(long long rows);
    // The state after a commit or rollback that went through.
    void ended();
    // A session found ended at the start of a unit of work is made again; false with the words.
    bool recover();
    // Runs `once` on a live session; once more on a new one when it found the session ended and
    // it started the unit of work.
    bool withSession(const std::function<bool()>& once);
    bool prepareAndRun(QSqlQuery& query, const Statement& st, const Params& params);
    bool readSqlite(const Statement& st, const Params& params, RowSink& sink, long long& rows);
    bool readPostgres(const Statement& st, const Params& params, RowSink& sink, long long& rows);
    // What the schema has gained since an older version set up the database: indexes of
    // existing tables, long texts on PostgreSQL, and the routines of the schema. Whatever the
    // database does not allow now is left for a later connection; connecting goes on.
    void bringUpToDate();
    void widenLongTexts();
    // The link of a PostgreSQL session just opened: watched, and bounded on the server's side.
    void watchSession();
    // Shut down by the watch: a statement that met it is not run again on a new session, since
    // the server may have run it.
    bool cutByWatch() const;
    // The server was found out of reach since the user's latest action began.
    bool outOfReachInThisAction() const;
    // A row came: the link passes bytes, however long the whole answer takes.
    void heardFromServer();
    void noteOutOfReach(const QString& why);
    // A session the watch shut down because the server could not be reached: the rest of the
    // action does not try it again.
    void noteCut();

    QString name_;
    QString target_;
    QString connectionName_;
    Backend backend_ = Backend::SQLite;
    bool open_ = false;
    // A transaction was open when the connection was lost: its writes are gone.
    bool abandoned_ = false;
    Failure::Kind failure_ = Failure::None;
    QHash<QString, std::shared_ptr<Statement>> cache_;
    long long txid_ = 0;
    int backendPid_ = 0;
    WriteMarks written_;
    // Commits whose answer was lost, by id: the server process of the session that ran it, what
    // was found out (Unknown until then), what the write was, whether its writer was told that
    // its outcome is not known and has not heard more since, and what to do once it is found
    // stored.
    struct LostCommit {
        int backendPid = 0;
        Outcome outcome = Outcome::Unknown;
        WriteMarks marks;
        bool awaited = false;
        std::function<void()> onStored;
    };
    QHash<long long, LostCommit> lostCommits_;
    bool findingOut_ = false;
    int lockWaitScopes_ = 0;
    long long lockWaitedMs_ = 0;
    std::uint64_t lockWaitIn_ = 0;  // the user's action that has waited lockWaitedMs_
    std::unique_ptr<LinkWatch> watch_;
    int waits_ = 0;
    bool aliveCheck_ = false;
    std::uint64_t outOfReachIn_ = 0;  // the action in which the server was found out of reach
    QString outOfReach_;              // and why
};

Transaction& sqlca();
Transaction& sqlc2();

// Reads a date or time value of either backend.
QDate toDate(const QVariant& v);
QDateTime toDateTime(const QVariant& v);
// Storage form of a time on SQLite: "yyyy-MM-dd HH:mm:ss.zzz".
QString storageText(const QDateTime& t);

}  // namespace db
