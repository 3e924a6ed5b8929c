#include "shared/CommitWrite.h"

#include "platform/db/Transaction.h"
#include "platform/ui/Action.h"
#include "platform/ui/Service.h"

bool commitOrRollBack(db::Transaction& t, bool statementsOk) {
    if (statementsOk && t.commit() == db::Transaction::Success)
        return true;
    // A refused commit has rolled back already; a refused statement leaves the rest of its write
    // open, which must not reach the next commit.
    t.rollbackKeepingReason();
    return false;
}

void showRefusal(int code, const QString& text, const QString& what, const QString& title) {
    ui::messageBox(title.isEmpty() ? QStringLiteral("操作错误") + QString::number(code) : title, what + text,
                   ui::Icon::StopSign);
}

bool toldInThisAction(const db::Transaction& t) {
    return t.failure() == db::Failure::ConnectionLost && ui::Action::lostServerTold(t.target());
}

void showRefusal(const db::Transaction& t, const QString& what, const QString& title) {
    if (!toldInThisAction(t))
        showRefusal(t.sqldbcode, t.sqlerrtext, what, title);
}

bool commitWrite(db::Transaction& t, bool statementsOk, const QString& what, const QString& title) {
    if (commitOrRollBack(t, statementsOk))
        return true;
    showRefusal(t, what, title);
    return false;
}
