// Waiting for a lock that someone else holds: on an SQLite file another program's, bounded once
// for a unit of several statements or an action of the user's; on PostgreSQL another station's
// rows, bounded by the server (LinkTimes::lockWait). Either way the user is told who kept it.
#include "platform/db/EngineHandle.h"
#include "platform/db/LinkWatch.h"
#include "platform/db/Transaction.h"

#include <algorithm>
#include <sqlite3.h>
#include <thread>

namespace db {
namespace {

// The longest a statement, or a unit under OneLockWait, waits for another program's lock.
constexpr long long kLockWaitMs = 5000;
// Pauses between tries, short at first: most locks are held for a moment only.
constexpr int kPausesMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

// A wait that starts anew: not within a unit that waits once, nor within the action that has
// waited already.
bool waitsAnew(int scopes, std::uint64_t waitedIn) {
    return scopes == 0 && (currentAction() == 0 || waitedIn != currentAction());
}

}  // namespace

QString lockHolder(Backend backend) {
    if (backend == Backend::PostgreSQL)
        return QStringLiteral("另一个工作站正在修改同样的数据，等了 %1 秒还没有改完").arg(LinkTimes::silence());
    return QStringLiteral("另一个程序正占用数据库文件，等了 %1 秒还没有放开").arg(kLockWaitMs / 1000);
}

// The engine's first line follows, for whoever looks into it; its context lines do not help here.
QString Transaction::lockedText(const QString& engineText, bool writing) const {
    const QString outcome = writing ? QStringLiteral("，这次的修改没有存盘；请稍后再做一次。")
                                    : QStringLiteral("，这一步没有做成；请稍后再试一次。");
    const QString engine = engineText.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    return lockHolder(backend_) + outcome + QStringLiteral("\n（") + engine + QStringLiteral("）");
}

Transaction::OneLockWait::OneLockWait(Transaction& t) : t_(t) {
    if (waitsAnew(t_.lockWaitScopes_++, t_.lockWaitIn_))
        t_.lockWaitedMs_ = 0;
}

Transaction::OneLockWait::~OneLockWait() { --t_.lockWaitScopes_; }

void Transaction::useBoundedLockWait() {
    if (sqlite3* h = sqliteHandle(database()))
        sqlite3_busy_handler(h, &Transaction::onBusy, this);
}

// SQLite's busy handler: `count` is how often it was called for the same lock. Non-zero: try again.
int Transaction::onBusy(void* transaction, int count) {
    auto& t = *static_cast<Transaction*>(transaction);
    if (count == 0 && waitsAnew(t.lockWaitScopes_, t.lockWaitIn_))
        t.lockWaitedMs_ = 0;
    t.lockWaitIn_ = currentAction();
    const long long left = kLockWaitMs - t.lockWaitedMs_;
    if (left <= 0)
        return 0;
    const int pause = int(std::min<long long>(left, kPausesMs[std::min<std::size_t>(count, std::size(kPausesMs) - 1)]));
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    t.lockWaitedMs_ += pause;
    return 1;
}

}  // namespace db
