#include "shared/Station.h"

#include "platform/db/Transaction.h"
#include "shared/Globals.h"

void releaseStation() {
    db::Transaction& t = db::sqlca();
    if (t.execute(QStringLiteral("update jjwtab set uig = 0 where j# = :g_jh and uig = :g_yxh"),
                  {{"g_jh", g().g_jh}, {"g_yxh", g().g_yxh}}) == db::Transaction::Error) {
        t.rollback();
        return;
    }
    t.commit();
}
