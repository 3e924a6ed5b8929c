#pragma once
#include <QString>

namespace db {
class Transaction;
struct Failure;
}

// How every write of the program ends, the grids' own updates aside (the sheet reports those
// through its grid's error event). A write is the statements run on `t` since its last commit;
// statementsOk says that each of them went through, and t's state must still be that of the last
// one run (a refused statement's reason is read from it). A commit that follows reads only
// cannot fail and stays a plain commit().

// Commits the write when its statements went through; otherwise, or when the database refuses
// the commit, rolls it back. True when the write is stored; false with the reason kept in t's
// state (sqldbcode, sqlerrtext) and no transaction left open.
bool commitOrRollBack(db::Transaction& t, bool statementsOk = true);

// A lost server that was told already in the user's current action (ui::Action): one action
// that meets one lost server says it once, however many of its steps fail on it.
bool toldInThisAction(const db::Failure& failure);

// A failure in a message box: the title "操作错误" with the database's code (or `title`), the text
// `what` (the step that failed) followed by the failure's own text; nothing when
// toldInThisAction(). Every box about a database's refusal outside the grids' error event goes
// this way.
void showRefusal(const db::Failure& failure, const QString& what = {}, const QString& title = {});
// The refusal that t's state holds.
void showRefusal(const db::Transaction& t, const QString& what = {}, const QString& title = {});

// Both: true when the write is stored; otherwise it is rolled back and the refusal shown, and
// the caller keeps the user's work on screen.
bool commitWrite(db::Transaction& t, bool statementsOk = true, const QString& what = {}, const QString& title = {});
