/*
 * Base of the permission tests. SetUp opens a fresh main database for the backend parameter and
 * sets the shared values the window and the title checks read. It points w_m_mdi at a plain frame
 * titled 后台 and fills jqxmtab with the catalogue and jqxtab with posts 3 and 7. The helpers map
 * word numbers to columns and read words back. They list ticks and boxes in comparable form and
 * choose a post by calling dw_1_itemchanged for row 1.
 */
#pragma once
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "rights/w_qxsz.h"
#include "shared/Globals.h"
#include "support/ScriptedUi.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// A fresh main database with a small catalogue of system 0, the scripted user interface and a
// frame whose title the permission window rewrites.
class PermissionFixture : public testdb::Fixture {
protected:
    testui::Scripted ui;
    testsettings::Folder folder;
    testdb::Fresh fresh{db::sqlca()};
    QWidget frame;

    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        g().g_xtn = 0;
        g().g_sn = 1;
        g().g_s2 = 2;
        g().g_jh = 5;
        g().g_yxh = 9;
        g().g_g0 = 1;
        frame.setWindowTitle(QStringLiteral("后台"));
        // The expected titles, such as 后台主1从2机5岗3员9, carry the values set above: 1, 2, 5 and 9,
        // with the chosen post after 岗.
        g().w_m_mdi = &frame;
        // Items of system 0: three valid addresses, one bit addressed twice, one address
        // outside the words; and one item of another system.
        for (const auto& [stm, b, w, m] : {std::tuple{0, 0, 0, "甲"}, std::tuple{0, 0, 1, "乙"},
                                           std::tuple{0, 19, 31, "丙"}, std::tuple{0, 25, 0, "坏"},
                                           std::tuple{1, 0, 2, "别的系统"}})
            exec(QStringLiteral("insert into jqxmtab (stm, b, w, m, p, i) values (:s, :b, :w, :m, 0, 0)"),
                 {{"s", stm}, {"b", b}, {"w", w}, {"m", QString::fromUtf8(m)}});
        // Post 3 has bits 0 and 2 of word 0 and bit 31 of word 19, so its ticks read 1, 0, 1, 0.
        post(3, QStringLiteral("采购"), {{0, 0x5}, {19, qint32(0x80000000u)}});
        post(7, QStringLiteral("收银员"), {{0, -1}});
    }

    // Word 0 is q, words 1 to 9 are q1 to q9, and from 10 on they are x0, x1 and so on, so word 19
    // is x9.
    static QString column(int k) {
        return k == 0 ? QStringLiteral("q") : k < 10 ? QStringLiteral("q%1").arg(k) : QStringLiteral("x%1").arg(k - 10);
    }
    // A post of system 0 with the given words, the others 0.
    void post(int q, const QString& name, const QList<QPair<int, qint32>>& words, int system = 0) {
        exec(QStringLiteral("insert into jqxtab (q#, qm, st) values (:q, :m, :s)"), {{"q", q}, {"m", name}, {"s", system}});
        for (const auto& [k, v] : words)
            exec(QStringLiteral("update jqxtab set %1 = :v where q# = :q and st = :s").arg(column(k)),
                 {{"v", v}, {"q", q}, {"s", system}});
    }
    // toLongLong then qint32 keeps the low 32 bits, so a stored 0x80000000 compares as the
    // negative qint32.
    qint32 word(int q, int k, int system = 0) {
        return qint32(value(QStringLiteral("select %1 into :v from jqxtab where q# = :q and st = :s").arg(column(k)),
                            {{"q", q}, {"s", system}})
                          .toLongLong());
    }
    int rows(const QString& sql, const db::Params& p = {}) { return value(sql, p).toInt(); }
    // Rows of dw_2 are numbered from 1.
    static QList<int> ticks(const w_qxsz& w) {
        QList<int> out;
        for (long long r = 1; r <= w.dw_2->rowCount(); ++r)
            out << w.dw_2->item(r, QStringLiteral("c_4")).toInt();
        return out;
    }
    QStringList boxes() {
        QStringList out;
        for (const auto& b : ui->boxes())
            out << b.title + QLatin1Char('/') + b.text;
        return out;
    }
    // Returns dw_1_itemchanged's result: the tests expect 0 when the post is taken and 2 when it
    // is refused.
    static int choose(w_qxsz& w, const QString& post) {
        return w.dw_1_itemchanged(1, QStringLiteral("gwn"), post);
    }
};
