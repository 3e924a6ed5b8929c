// The promotion-end alarm at the end of every opening: the back-office staff get one short
// message listing the limited promotions that have run out, and those promotions are removed.
#include "sheet/w_1_hs.h"

#include "platform/db/Transaction.h"
#include "shared/CommitWrite.h"
#include "shared/Globals.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Nothing of a refused announcement is kept, so the promotions stay to be announced at a later
// opening; the user hears why, or the same refusal would repeat unseen at every opening.
bool announce(db::Transaction& t, bool statementsOk) {
    return commitWrite(t, statementsOk,
                       {.name = QStringLiteral("发出限量促销结束的短信"),
                        .failed = QStringLiteral("限量促销结束的短信没有发出，下次打开时再发："),
                        .title = QStringLiteral("错误信息")});
}

}  // namespace

// Every station runs this at every opening. Each promotion is removed by the station that
// announces it, in the transaction that writes the messages: a promotion another station has
// just removed is not announced twice, one that filled up again in between stays, and when the
// messages cannot be written nothing is removed, to be announced at a later opening.
void w_1_hs::promotionAlarm() {
    db::Transaction& t = db::sqlca();
    const QString usedUp = QStringLiteral("((up1 = 1 and xs1 <= 0) or (up1 = 2 and bs1 <= 0))");
    QList<db::Row> found;
    const int read = t.selectRows(QStringLiteral("select xx#, fd from xltjb where ") + usedUp +
                                      QStringLiteral(" order by xx#, fd"),
                                  {}, found);
    t.commit();
    if (read == db::Transaction::Error || found.isEmpty())
        return;

    QString text = QStringLiteral("限量促销结束自动短信报警") + kCrLf;
    bool announced = false;
    for (const db::Row& row : found) {
        const db::Params key{{QStringLiteral("xx"), row.value(0)}, {QStringLiteral("fd"), row.value(1)}};
        const int removed =
            t.execute(QStringLiteral("delete from xltjb where xx# = :xx and fd = :fd and ") + usedUp, key);
        if (removed == db::Transaction::Error) {
            announce(t, false);
            return;
        }
        if (removed == db::Transaction::NotFound)
            continue;
        text += QStringLiteral("货号") + QString::number(row.value(0).toLongLong()) + QStringLiteral(",分店") +
                QString::number(row.value(1).toLongLong()) + QStringLiteral(",已无促销限量,请做相应的工作。") + kCrLf;
        announced = true;
    }
    if (!announced) {
        t.rollback();
        return;
    }

    // Every back-office employee; 7 is the front-end post, and a row without a post is nobody's.
    QList<db::Row> recipients;
    if (t.selectRows(QStringLiteral("select yx# from jygtab where yx# > 0 and yx# < 10000 and gw# <> 7 order by yx#"), {},
                     recipients) == db::Transaction::Error) {
        announce(t, false);
        return;
    }
    const QDateTime sent = t.now();
    const Globals& v = g();
    for (const db::Row& r : recipients) {
        if (t.execute(QStringLiteral("insert into tzygb values (:tzy, 0, :tzt, :tz, :fxr, :fd0)"),
                      {{QStringLiteral("tzy"), r.value(0)},
                       {QStringLiteral("tzt"), sent},
                       {QStringLiteral("tz"), text},
                       {QStringLiteral("fxr"), v.g_yxh},
                       {QStringLiteral("fd0"), v.g_sn}}) == db::Transaction::Error) {
            announce(t, false);
            return;
        }
    }
    announce(t, true);
}
