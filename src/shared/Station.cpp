/*
 * Keeps this machine's station row in jjwtab: it reads the station number after sqlca is made
 * ready, and it releases the row from the logged-on employee with a committed update. It also
 * inserts a station row together with its partner row in jbrtab. Release takes the station and the
 * employee from g(). insertStationRows leaves committing to the caller, so both rows stand or fall
 * with that one commit.
 */
#include "shared/Station.h"

#include "platform/db/Transaction.h"
#include "shared/CommitWrite.h"
#include "shared/Globals.h"

int currentStation() {
    db::sqlca().ready();
    return g().g_jh;
}

void releaseStation() {
    db::Transaction& t = db::sqlca();
    commitWrite(t, t.execute(QStringLiteral("update jjwtab set uig = 0 where j# = :g_jh and uig = :g_yxh"),
                             {{"g_jh", currentStation()}, {"g_yxh", g().g_yxh}}) != db::Transaction::Error,
                {.name = QStringLiteral("释放本机机号"), .failed = QStringLiteral("释放本机机号失败：")});
}

bool insertStationRows(db::Transaction& t, int n, quint32 wl, qint16 w, int employee) {
    if (t.execute(QStringLiteral("insert into jjwtab (j#, wk#, wk#2, ms, uig, xsb) values (:j, :wl, :w, :ms, :yxh, 0)"),
                  {{"j", n},
                   {"ms", QStringLiteral("后台站点")},
                   {"wl", static_cast<qulonglong>(wl)},
                   {"w", w},
                   {"yxh", employee}}) == db::Transaction::Error)
        return false;
    QVariant partners;
    if (t.selectValue(QStringLiteral("select count(*) into :n from jbrtab where bx# = :bx"),
                      {{"bx", kStationPartners + n}}, partners) != db::Transaction::Success)
        return false;
    // A partner row that already exists, such as 20005 for station 5, is kept as it is, so
    // inserting a station again never adds a second one.
    if (partners.toLongLong() > 0)
        return true;
    const QString name = QString::number(kStationPartners + n);
    return t.execute(QStringLiteral("insert into jbrtab (bx#, bz, bxg, mc, it, sdr, ltfb, tn, jsr, dz, lb, bmm, yb, lxr, "
                                    "df, hw#, dk, gf, fs#, k2, njs, khzh, bxe, txx, htt, fp, tsx, ys, cz, zzr) "
                                    "values (:bx, :t, getdate(), :t, '', 1, '', '', '', '', 0, 0, 0, '', 0, 0, "
                                    "0, 0, 0, 0, 0, '', 0, 0, getdate(), 0, 0, 0, '', getdate())"),
                     {{"bx", kStationPartners + n}, {"t", name}}) != db::Transaction::Error;
}
