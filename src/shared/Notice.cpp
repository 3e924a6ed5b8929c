#include "shared/Notice.h"

#include "platform/db/Transaction.h"
#include "platform/ui/Service.h"
#include "shared/CommitWrite.h"
#include "shared/Globals.h"

#include <QStringList>

void unreadNotice() {
    db::Transaction& t = db::sqlca();
    const db::Params me{{"g_yxh", g().g_yxh}};

    QVariant count;
    if (t.selectValue(QStringLiteral("select count(tzt) into :n from tzygb where tzb = 0 and tzy = :g_yxh"), me,
                      count) != db::Transaction::Success ||
        count.toLongLong() < 1)
        return;
    QVariant newest;
    if (t.selectValue(QStringLiteral("select max(tzt) into :t from tzygb where tzb = 0 and tzy = :g_yxh"), me,
                      newest) != db::Transaction::Success ||
        newest.isNull())
        return;

    // Several messages can share the newest time (one send reaching the same employee twice, or
    // two senders at once): they are one message for marking, so all of them are shown.
    db::Params at = me;
    at.insert(QStringLiteral("t"), newest);
    QList<db::Row> rows;
    if (t.selectRows(QStringLiteral("select tz from tzygb where tzy = :g_yxh and tzt = :t and tzb = 0"), at, rows) !=
        db::Transaction::Success)
        return;
    QStringList texts;
    for (const db::Row& r : rows)
        texts << r.value(0).toString();

    const long long remaining = count.toLongLong() - rows.size();
    ui::openWithParm(QStringLiteral("ws_httk"),
                     QStringLiteral("阅读短信(未阅%1条),").arg(remaining) + texts.join(QLatin1Char('\n')));

    // A mark that is not stored leaves the message unread: it is shown again next time.
    commitWrite(t,
                t.execute(QStringLiteral("update tzygb set tzb = 1 where tzy = :g_yxh and tzt = :t and tzb = 0"), at) !=
                    db::Transaction::Error,
                {.name = QStringLiteral("标记短信已阅"), .failed = QStringLiteral("短信未能标为已阅：")});
}
