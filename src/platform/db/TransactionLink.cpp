// The link to a PostgreSQL server: how long the program waits for a server that passes nothing,
// and what a unit of work does with a server found out of reach.
#include "platform/db/Address.h"
#include "platform/db/EngineHandle.h"
#include "platform/db/LinkWatch.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

namespace db {

Transaction::Waiting::Waiting(Transaction& t, bool aliveCheck) : t_(t) {
    if (t_.waits_++ > 0)
        return;
    t_.aliveCheck_ = aliveCheck;
    if (t_.watch_)
        t_.watch_->begin(aliveCheck ? LinkWatch::Wait::Alive : LinkWatch::Wait::Answer);
}

Transaction::Waiting::~Waiting() {
    if (--t_.waits_ == 0 && t_.watch_)
        t_.watch_->end();
}

void Transaction::watchSession() {
    PGconn* c = postgresHandle(database());
    if (!c)
        return;
    watch_ = std::make_unique<LinkWatch>(c);
    // The session may be made again inside a wait (a unit of work that found it ended).
    if (waits_ > 0)
        watch_->begin(aliveCheck_ ? LinkWatch::Wait::Alive : LinkWatch::Wait::Answer);
    // Without it the client's own bounds still hold.
    QSqlQuery(database()).exec(LinkTimes::serverSettings());
}

void Transaction::heardFromServer() {
    if (watch_)
        watch_->progress();
}

bool Transaction::cutByWatch() const { return watch_ && watch_->cut() != LinkWatch::Cut::None; }

bool Transaction::outOfReachInThisAction() const {
    return currentAction() != 0 && outOfReachIn_ == currentAction();
}

void Transaction::noteOutOfReach(const QString& why) {
    outOfReachIn_ = currentAction();
    outOfReach_ = why;
}

void Transaction::noteCut() {
    if (watch_ && watch_->cut() == LinkWatch::Cut::Unreachable)
        noteOutOfReach(QStringLiteral("数据库服务器 %1 超过 %2 秒没有回应，也无法重新连接")
                           .arg(displayName(target_))
                           .arg(LinkTimes::silence()));
}

}  // namespace db
