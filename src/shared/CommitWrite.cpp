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

bool toldInThisAction(const db::Failure& failure) {
    return failure.lostServer() && ui::Action::lostServerTold(failure.server);
}

void showRefusal(const db::Failure& failure, const QString& what, const QString& title) {
    if (toldInThisAction(failure))
        return;
    // A code of letters and digits (PostgreSQL's 55P03) is no number: it is shown as it is.
    const QString code = failure.code == 0 && !failure.state.isEmpty() ? failure.state : QString::number(failure.code);
    ui::messageBox(title.isEmpty() ? QStringLiteral("操作错误") + code : title, what + failure.text, ui::Icon::StopSign);
}

void showRefusal(const db::Transaction& t, const QString& what, const QString& title) {
    showRefusal(t.failure(), what, title);
}

bool commitWrite(db::Transaction& t, bool statementsOk, const QString& what, const QString& title) {
    if (commitOrRollBack(t, statementsOk))
        return true;
    showRefusal(t, what, title);
    return false;
}
