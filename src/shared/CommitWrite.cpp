#include "shared/CommitWrite.h"

#include "platform/db/Transaction.h"
#include "platform/ui/Action.h"
#include "platform/ui/Service.h"

bool commitOrRollBack(db::Transaction& t, bool statementsOk, const std::function<void()>& onStored) {
    // Gone once the transaction has ended.
    const long long id = t.transactionId();
    if (statementsOk && t.commit() == db::Transaction::Success)
        return true;
    if (onStored && t.failure() == db::Failure::OutcomeUnknown)
        t.whenStored(id, onStored);
    // A refused commit has rolled back already; a refused statement leaves the rest of its write
    // open, which must not reach the next commit.
    t.rollbackKeepingReason();
    return false;
}

bool toldInThisAction(const db::Failure& failure) {
    if (failure == db::Failure::Locked)
        return ui::Action::lockTold(failure.server);
    return failure.lostServer() && ui::Action::lostServerTold(failure.server);
}

void showRefusal(const db::Failure& failure, const Write& write) {
    if (toldInThisAction(failure))
        return;
    // Nobody knows yet whether it failed: the write is named, and the failure's text says the rest.
    QString lead = write.failed;
    if (failure == db::Failure::OutcomeUnknown)
        lead = write.name.isEmpty() ? QString() : write.name + QStringLiteral("：");
    ui::messageBox(write.title.isEmpty() ? QStringLiteral("操作错误") + db::codeText(failure.code, failure.state)
                                         : write.title,
                   lead + failure.text, ui::Icon::StopSign);
}

void showRefusal(const db::Transaction& t, const Write& write) { showRefusal(t.failure(), write); }

bool commitWrite(db::Transaction& t, bool statementsOk, const Write& write) {
    if (commitOrRollBack(t, statementsOk, write.onStored))
        return true;
    showRefusal(t, write);
    return false;
}
