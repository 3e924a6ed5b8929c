// The editing commands of the sheet: insert, retrieve, save, delete, and the grid's report of a
// statement that the database refused.
#include "sheet/w_1_hs.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/grid/Transfer.h"
#include "platform/ui/Service.h"
#include "shared/CommitWrite.h"
#include "shared/Globals.h"
#include "shared/f_new.h"

#include <cstdlib>

namespace {

const QString kRights = QStringLiteral("权限");
const QString kNoRight = QStringLiteral("不好意思，你无此权限。");
const QString kNoStation = QStringLiteral("本机没有机号，不能增加、删除或存盘。请先用“本机机号设置”"
                                          "（功能菜单“系统”下，扩展功能中）为本机设一个机号。");

}  // namespace

bool w_1_hs::hasChanges() const { return dw_1->deletedCount() > 0 || dw_1->modifiedCount() > 0; }

bool w_1_hs::hasStation(bool tell) {
    if (g().g_jh > 0)
        return true;
    if (tell && !noStationTold_) {
        noStationTold_ = true;
        ui::messageBox(QStringLiteral("信息"), kNoStation);
    }
    return false;
}

void w_1_hs::ue_insert() {
    lastInsert_ = InsertOutcome::NotAllowed;
    if (!hasStation(true))
        return;
    ue_insert_1();
}

void w_1_hs::ue_insert_1() {
    lastInsert_ = InsertOutcome::NotAllowed;
    if (i_row == -1)
        return;
    i_xb = true;
    if (locked()) {
        i_xb = false;
        return;
    }
    if (!i_w0.q1) {
        ui::messageBox(kRights, QStringLiteral("你无此权限."));
        i_xb = false;
        return;
    }
    lastInsert_ = InsertOutcome::Refused;
    dw_1->acceptText();
    if (!i_xb)
        return;
    // A typed text that the grid refused is still in its cell: the row is not finished, so
    // nothing is written and no row is added, as a write that accepts the text itself would do.
    if (commitRows(!dw_1->textPending() && dw_1->update(false, false) == 1)) {
        if (dw_1->insertRow(0) > 0)
            lastInsert_ = InsertOutcome::Added;
        i_row = long(dw_1->rowCount());
        scrollToRow(i_row);
    } else {
        i_xb = false;
    }
    ue_insert_0();
    // A typed text that the grid refused keeps the cursor in its cell, in sight.
    if (dw_1->textPending() && dw_1->textRow() == dw_1->currentRow() && dw_1->textColumn() == dw_1->currentColumn())
        return;
    for (int column = 1; column <= 60; ++column)
        if (dw_1->setColumn(column))
            break;
}

// Commits what the grid's update left in the transaction (written: the update went through).
// The rows count as stored only then; a refused commit is told through the grid's error event
// and leaves every row and status as before the write.
bool w_1_hs::commitRows(bool written) {
    db::Transaction& t = db::sqlca();
    if (!commitOrRollBack(t)) {
        dw_1->commitRefused(t.failure());
        return false;
    }
    if (written)
        dw_1->resetUpdate();
    return written;
}

void w_1_hs::ue_retrieve() {
    // A server that cannot be reached leaves the rows on screen, unsaved changes with them.
    if (!dw_1->sessionReady())
        return;
    f_new();
    dw_1->modify(g().g_new);
    // The read replaces the rows, their unsaved changes with them, once it has come in whole.
    retrieveRows();
    db::sqlca().commit();
}

void w_1_hs::ue_save() { lastSave_ = writeChanges(); }

w_1_hs::SaveOutcome w_1_hs::save() {
    // A descendant's save that leaves the base out has written nothing that was asked of it.
    lastSave_ = SaveOutcome::NothingToWrite;
    ue_save();
    return lastSave_;
}

w_1_hs::SaveOutcome w_1_hs::saveAsked(const QString& instead) {
    // The missing station number is said here, with how to go on, every time the user asks; the
    // sheet's own word about it, said once, would leave a later "Yes" without an answer.
    const bool noStation = !hasStation(false);
    if (noStation)
        noStationTold_ = true;
    const SaveOutcome outcome = save();
    // The lock stops a save without a word, which is right for the saves the sheet makes on its
    // own; here the user asked for it and must hear why nothing was written.
    if (outcome == SaveOutcome::NotAllowed && noStation)
        ui::messageBox(QStringLiteral("信息"), kNoStation + instead);
    else if (outcome == SaveOutcome::NotAllowed && locked())
        ui::messageBox(QStringLiteral("信息"),
                       QStringLiteral("这张单据已锁定（只读，或只有制单人能改），改动不能存盘。") + instead);
    // The grid said why it refused the value when it was typed; the answer to the question needs
    // its own word that nothing was written because of it.
    else if (outcome == SaveOutcome::Refused && dw_1->textPending())
        ui::messageBox(QStringLiteral("信息"),
                       QStringLiteral("数据没有存盘：第%1行“%2”列输入的“%3”没有被接受。请改正或删去后再存盘。")
                               .arg(dw_1->textRow())
                               .arg(grid::headerText(*dw_1, dw_1->textColumn()), dw_1->text().left(40)) +
                           instead);
    return outcome;
}

w_1_hs::SaveOutcome w_1_hs::writeChanges() {
    const bool pending = hasChanges() || dw_1->textPending();
    if (!hasStation(pending))
        return pending ? SaveOutcome::NotAllowed : SaveOutcome::NothingToWrite;
    dw_1->acceptText();
    // Another program holding the database file waits the save once, not once for each statement.
    const db::Transaction::OneLockWait wait(db::sqlca());
    // Rows whose last save lost the commit's answer are found out first: what the server stored
    // is not offered or written again.
    const bool settled = dw_1->settleLostCommit();
    const bool layoutStored = storeColumnGeometry();
    const db::Failure layoutFailure = db::sqlca().failure();

    SaveOutcome outcome = SaveOutcome::NotAllowed;
    bool rowsTold = false;
    if (!settled) {
        outcome = SaveOutcome::Refused;
        rowsTold = true;
    } else if (!hasChanges() && !dw_1->textPending()) {
        outcome = SaveOutcome::NothingToWrite;
    } else if (locked() || g().g_tccp != 0) {
        outcome = SaveOutcome::NotAllowed;
    } else if (!i_w0.q1) {
        ui::messageBox(kRights, kNoRight);
        outcome = SaveOutcome::NotAllowed;
    } else {
        ue_save_0();
        // A typed value that the grid refused holds the write back; a refused write has rolled
        // back and left every row as it was, and its message is shown.
        const bool pendingText = dw_1->textPending();
        outcome = commitRows(!pendingText && dw_1->update(false, false) == 1) ? SaveOutcome::Written
                                                                              : SaveOutcome::Refused;
        rowsTold = outcome == SaveOutcome::Refused && !pendingText;
    }
    // Said after the rows, and apart from them: the rows' own refusal has said why already.
    if (!layoutStored && !rowsTold)
        showRefusal(layoutFailure, {.name = QStringLiteral("存列的宽度和位置"), .failed = QStringLiteral("列的宽度和位置没有存盘：")});
    return outcome;
}

void w_1_hs::ue_delete() {
    if (!hasStation(true))
        return;
    if (!i_w0.q1) {
        ui::messageBox(kRights, kNoRight);
        return;
    }
    if (locked())
        return;
    const long long current = dw_1->currentRow();
    if (current < 1 || !dw_1->isSelected(current)) {
        dw_1->selectRow(0, false);
        return;
    }
    if (ui::messageBox(QStringLiteral("删除确认"), QStringLiteral("你真要删除吗？"), ui::Icon::Question, ui::Buttons::YesNo, 2) !=
        1)
        return;
    for (;;) {
        const long long n = dw_1->rowCount();
        long long i = 1;
        while (i <= n && !dw_1->isSelected(i))
            ++i;
        if (i > n)
            return;
        i_row = long(i);
        ue_delete_0();
        if (i_row == long(i)) {
            ue_delete_b();
            // The row the hooks agreed on goes, whatever ue_delete_b left in i_row. A text typed
            // into another row that the grid refuses stays there, and so do the rows.
            if (!dw_1->deleteRow(i))
                return;
        } else {
            dw_1->selectRow(i, false);
        }
        if (i >= n)
            return;
    }
}

long w_1_hs::dw_1_dberror(long sqldbcode, const QString& sqlerrtext, const QString&, grid::Buffer, long) {
    QString text = sqlerrtext;
    if (sqldbcode == dbcode::MissingValueAlt || sqldbcode == dbcode::MissingValue)
        text.prepend(QStringLiteral("该行未填完！"));
    else if (sqldbcode == dbcode::DuplicateKeyAlt || sqldbcode == dbcode::DuplicateKey)
        text.prepend(QStringLiteral("有重复的唯一性码，用重取按钮重输。"));
    else if (sqldbcode == dbcode::RowChanged)
        text.prepend(QStringLiteral("存盘错误，按重取按钮。"));
    if (sqldbcode != dbcode::Untold) {
        ui::messageBox(QStringLiteral("操作错误") + QString::number(sqldbcode), text, ui::Icon::StopSign);
        i_xb = false;
    }
    return 1;
}
