/*
 * Carries out the buttons and the right click of the permission dialog. Saving merges the ticks
 * into the post's stored words and writes them back. Copying replaces one post's row and layouts
 * with another's in one transaction. The all and none buttons change only the ticks, except that
 * the all button also deletes the current post's layouts at once. A right click exports the
 * catalogue.
 */
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/ui/Service.h"
#include "rights/w_qxsz.h"
#include "shared/CommitWrite.h"
#include "shared/Globals.h"
#include "shared/f_bit.h"
#include "sheet/GridFiles.h"
#include "sheet/LayoutStore.h"

namespace {

constexpr int kFrontEndPost = 7;

// The twenty word columns, in the order of the hosts :w0 to :w19; the insert in cb_5 relies on the
// same order.
const QString kWordColumns = QStringLiteral("q, q1, q2, q3, q4, q5, q6, q7, q8, q9, x0, x1, x2, x3, x4, x5, x6, x7, x8, x9");

// Gives ":w0, :w1, ..., :w19".
QString wordHosts() {
    QStringList hosts;
    for (int k = 0; k < kPermissionWords; ++k)
        hosts << QStringLiteral(":w%1").arg(k);
    return hosts.join(QStringLiteral(", "));
}

// The post's stored words for the system; false when it has no row.
bool readWords(int post, int system, db::Params& words) {
    db::Transaction& t = db::sqlca();
    const int rc = t.selectInto(QStringLiteral("select ") + kWordColumns + QStringLiteral(" into ") + wordHosts() +
                                    QStringLiteral(" from jqxtab where st = :st and q# = :qh"),
                                {{"st", system}, {"qh", post}}, words);
    t.commit();
    return rc == db::Transaction::Success;
}

// The post in a chooser is row 1, column 1; a chooser with no rows gives a null.
QVariant postIn(const grid::DataStore* picker) {
    return picker->rowCount() > 0 ? picker->item(1, 1) : QVariant();
}

}  // namespace

// Post 7 and posts below 1 are never saved, so nothing is written before a post has been taken.
void w_qxsz::cb_1_clicked() {
    if (i_qh < 1 || i_qh == kFrontEndPost)
        return;
    db::Params stored;
    // The stored words are read again first, so bits that belong to no catalogue item keep their
    // stored values whatever g_q held. If the read fails, g_q is used as it is.
    if (readWords(i_qh, g().g_xtn, stored)) {
        for (int k = 0; k < kPermissionWords; ++k)
            g().g_q[size_t(k)] = qint32(stored.value(QStringLiteral("w%1").arg(k)).toLongLong());
    }
    // Puts a tick that is still being edited into the grid before c_4 is read.
    dw_2->acceptText();
    for (long r = 1; r <= i_rjs; ++r) {
        long b = 0;
        quint32 w = 0;
        if (!itemBit(r, b, w))
            continue;
        // An item with b 2, w 1 and tick 1 has f_bit1 applied to word 2 with selector 1; without
        // the tick, f_bit0 is applied instead.
        quint32 word = quint32(g().g_q[size_t(b)]);
        if (dw_2->item(r, QStringLiteral("c_4")).toInt() == 1)
            f_bit1(word, w);
        else
            f_bit0(word, w);
        g().g_q[size_t(b)] = qint32(word);
    }

    db::Params values{{"qh", i_qh}, {"st", g().g_xtn}};
    QStringList sets;
    const QStringList columns = kWordColumns.split(QStringLiteral(", "));
    for (int k = 0; k < kPermissionWords; ++k) {
        sets << columns[k] + QStringLiteral(" = :w%1").arg(k);
        values.insert(QStringLiteral("w%1").arg(k), qint32(g().g_q[size_t(k)]));
    }
    db::Transaction& t = db::sqlca();
    const int rc = t.execute(QStringLiteral("update jqxtab set ") + sets.join(QStringLiteral(", ")) +
                                 QStringLiteral(" where q# = :qh and st = :st"),
                             values);
    // Said only once the transaction has ended: success only after a commit that went through;
    // the ticks stay on screen whatever happened.
    if (rc == db::Transaction::NotFound) {
        t.rollback();
        ui::messageBox(QStringLiteral("信息"), QStringLiteral("存盘失败！"));
        return;
    }
    if (commitWrite(t, rc == db::Transaction::Success,
                    {.name = QStringLiteral("权限存盘"), .failed = QStringLiteral("存盘失败！")}))
        ui::messageBox(QStringLiteral("信息"), QStringLiteral("存盘成功！"));
}

// Nothing happens unless both choosers hold a post.
void w_qxsz::cb_5_clicked() {
    const QVariant from = postIn(dw_3);
    const QVariant to = postIn(dw_4);
    if (from.isNull() || to.isNull())
        return;
    const int source = from.toInt();
    const int target = to.toInt();
    // Onto itself the copy would be nothing but a risk: the row is removed before it is copied.
    if (target == kFrontEndPost || target < 1 || source == target)
        return;
    const int system = g().g_xtn;
    db::Transaction& t = db::sqlca();
    // The target's name is read before its row is deleted and is carried into the new row; a
    // target without a row gets an empty name.
    QVariant name;
    t.selectValue(QStringLiteral("select qm into :qm from jqxtab where q# = :t and st = :st"),
                  {{"t", target}, {"st", system}}, name);
    t.commit();
    db::Params words;
    // When the source has no row, the target's row is only deleted, and the layouts are still
    // copied.
    const bool sourceHasRow = readWords(source, system, words);

    // The target's words and layouts are replaced in one unit: a refusal leaves the target as it
    // was.
    bool ok = t.execute(QStringLiteral("delete from jqxtab where q# = :t and st = :st"), {{"t", target}, {"st", system}}) !=
              db::Transaction::Error;
    if (ok && sourceHasRow) {
        words.insert(QStringLiteral("t"), target);
        words.insert(QStringLiteral("qm"), name.isNull() ? QStringLiteral("") : name.toString());
        words.insert(QStringLiteral("st"), system);
        ok = t.execute(QStringLiteral("insert into jqxtab values (:t, :qm, :w0, :w1, :w2, :w3, :w4, :w5, :w6, :w7, :w8, "
                                      ":w9, :st, :w10, :w11, :w12, :w13, :w14, :w15, :w16, :w17, :w18, :w19)"),
                       words) != db::Transaction::Error;
    }
    // The layouts are copied only if the row steps went through.
    ok = ok && sheet::LayoutStore(t).copyPost(source, target, system);
    commitWrite(t, ok,
                {.name = QStringLiteral("复制权限"), .failed = QStringLiteral("复制失败："), .title = QStringLiteral("错误")});
}

// Changes only the screen; nothing is stored until cb_1 saves.
void w_qxsz::tickAll(int tick) {
    for (long r = 1; r <= i_rjs; ++r)
        dw_2->setItem(r, QStringLiteral("c_4"), tick);
}

// The layout removal is written at once for post g_g0, the last post taken in dw_1_itemchanged,
// without waiting for a save.
void w_qxsz::cb_4_clicked() {
    tickAll(1);
    if (!sheet::LayoutStore(db::sqlca()).removePost(g().g_g0, g().g_xtn))
        showRefusal(db::sqlca(), {.name = QStringLiteral("删除本岗位的表格格式")});
}

void w_qxsz::cb_3_clicked() { tickAll(0); }

// acceptText runs first, so a tick that is still being edited is included in the exported rows.
void w_qxsz::dw_2_rbuttondown() {
    dw_2->acceptText();
    sheet::exportWithDialog(*dw_2);
}
