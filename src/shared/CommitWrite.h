#pragma once
#include <QString>
#include <functional>

namespace db {
class Transaction;
struct Failure;
}

// How every write of the program ends, the grids' own updates aside (the sheet reports those
// through its grid's error event). A write is the statements run on `t` since its last commit;
// statementsOk says that each of them went through, and t's state must still be that of the last
// one run (a refused statement's reason is read from it). A commit that follows reads only
// cannot fail and stays a plain commit().
//
// When the connection breaks while the commit's answer is awaited and the server cannot be asked
// what became of it, the transaction keeps the write in mind: it is found out before the next
// unit of work on that connection, and the same write asked again is not stored twice (see
// db::Transaction::commit). Whatever the write changed besides the database's rows (the station
// number, a password's stored form) follows through `onStored`.

// One write, as the program speaks of it.
struct Write {
    // What it does ("发送短信"): leads the words of an outcome not known yet, which must not say
    // that it failed.
    QString name = {};
    // The words before a refusal's reason ("短信没有发出：").
    QString failed = {};
    // The box's title; empty: "操作错误" with the database's code.
    QString title = {};
    // What the program does once the write, whose answer was lost, is found stored later: the
    // same as it does after a commit that went through, besides the rows. It runs no statement
    // and must not need the window that wrote (the window may be gone by then).
    std::function<void()> onStored = {};
};

// Commits the write when its statements went through; otherwise, or when the database refuses
// the commit, rolls it back. True when the write is stored; false with the reason kept in t's
// state (sqldbcode, sqlerrtext) and no transaction left open.
bool commitOrRollBack(db::Transaction& t, bool statementsOk = true, const std::function<void()>& onStored = {});

// A lost server, or a lock another station or program kept, that was told already in the user's
// current action (ui::Action): one action that meets it says it once, however many of its steps
// fail on it.
bool toldInThisAction(const db::Failure& failure);

// A failure in a message box: the title "操作错误" with the database's code (or write.title), the
// words of the write (write.failed, or write.name for an outcome not known yet) followed by the
// failure's own text; nothing when toldInThisAction(). Every box about a database's refusal
// outside the grids' error event goes this way.
void showRefusal(const db::Failure& failure, const Write& write = {});
// The refusal that t's state holds.
void showRefusal(const db::Transaction& t, const Write& write = {});

// Both: true when the write is stored; otherwise it is rolled back and the refusal shown, and
// the caller keeps the user's work on screen.
bool commitWrite(db::Transaction& t, bool statementsOk, const Write& write);
