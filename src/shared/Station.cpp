#include "shared/Station.h"

#include "platform/db/Transaction.h"
#include "shared/CommitWrite.h"
#include "shared/Globals.h"

void releaseStation() {
    db::Transaction& t = db::sqlca();
    commitWrite(t, t.execute(QStringLiteral("update jjwtab set uig = 0 where j# = :g_jh and uig = :g_yxh"),
                             {{"g_jh", g().g_jh}, {"g_yxh", g().g_yxh}}) != db::Transaction::Error,
                QStringLiteral("释放本机机号失败："));
}
