/*
 * Checks a save whose statements the database takes but whose COMMIT it refuses. Each command that
 * saves first must then keep the sheet's pending work, write nothing, close the transaction and
 * show the database's reason in exactly one stop-sign box. sheetWithChanges prepares one edit, one
 * deletion and one new row, and expectPending checks that all three survived. The test then lifts
 * the refusal to show the same work is written exactly once.
 */
#include "platform/ui/Events.h"
#include "sheet/SheetFixture.h"

#include <algorithm>
#include <functional>

namespace {

using Kind = ui::ScriptedService::Kind;

// The database takes every statement of a save and refuses its COMMIT.
class RefusedCommitTest : public SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g().g_jfm = QStringLiteral("示范店");
    }
    // A change, a deletion and a new row wait on the sheet.
    testframe::SheetHandle<w_test_hs> sheetWithChanges() {
        // Starts from exactly three staff each time, because the previous command's later save
        // wrote to jygtab.
        exec(QStringLiteral("delete from jygtab"));
        staff(1, QStringLiteral("张三"));
        staff(2, QStringLiteral("李四"));
        staff(3, QStringLiteral("王五"));
        auto sheet = openSheet();
        grid::DataStore& dw = *sheet->dw_1;
        dw.setItem(1, QStringLiteral("xm"), QStringLiteral("甲"));
        dw.deleteRow(3);
        // Row 3 was deleted, so the new row becomes row 3, as expectPending checks.
        const long long row = dw.insertRow(0);
        dw.setItem(row, QStringLiteral("yx_"), 9);
        dw.setItem(row, QStringLiteral("xm"), QStringLiteral("赵六"));
        ui->clear();
        return sheet;
    }
    static void expectPending(const grid::DataStore& dw) {
        ASSERT_EQ(dw.rowCount(), 3);
        EXPECT_EQ(dw.item(1, QStringLiteral("xm")).toString(), QStringLiteral("甲"));
        EXPECT_EQ(dw.rowStatus(1), grid::RowStatus::DataModified);
        // The original value survives beside the edit.
        EXPECT_EQ(dw.originalItem(1, dw.column(QStringLiteral("xm"))).toString(), QStringLiteral("张三"));
        EXPECT_EQ(dw.rowStatus(2), grid::RowStatus::NotModified);
        EXPECT_EQ(dw.rowStatus(3), grid::RowStatus::NewModified);
        // The deleted row is still held for the next save.
        EXPECT_EQ(dw.deletedCount(), 1);
    }
};

TEST_P(RefusedCommitTest, EveryCommandKeepsTheWorkAndSaysWhy) {
    struct Command {
        const char* name;
        std::function<void(w_test_hs&)> run;
        std::function<void(w_test_hs&)> check;  // what the command itself tells
    };
    // Each entry runs one command that saves before its own work, and checks what that command
    // itself reports.
    const QList<Command> commands{
        {"F1", [](w_test_hs& s) { ui::triggerEvent(&s, "ue_save"); },
         [](w_test_hs& s) { EXPECT_EQ(s.lastSave(), w_1_hs::SaveOutcome::Refused); }},
        {"closing, Yes",
         [this](w_test_hs& s) {
             // Yes to the save question on closing; closequery returning 1 means the sheet stays
             // open.
             ui->answer(1);
             EXPECT_EQ(s.closequery(), 1);
         },
         [](w_test_hs& s) { EXPECT_FALSE(s.log.contains(QStringLiteral("ue_close1 tccp=0"))); }},
        {"query, Yes",
         [this](w_test_hs& s) {
             s_j answer = s.i_j;
             answer.r = QStringLiteral(" and gw# = 2");
             ui::Message m;
             m.powerobjectparm = answer;
             ui->answerWindow(m);
             ui->answer(1);
             // The condition window is answered and Yes queued, so the query saves first, and its
             // refused save leaves g_nsql empty.
             ui::triggerEvent(&s, "ue_where");
         },
         [](w_test_hs&) { EXPECT_TRUE(g().g_nsql.isEmpty()); }},
        {"signing",
         [](w_test_hs& s) {
             s.i_w0.q2 = true;
             g().g_au = 99;
             ui::triggerEvent(&s, "ue_sign_1");
         },
         [](w_test_hs& s) { EXPECT_FALSE(s.i_xb); }},
        {"printing", [](w_test_hs& s) { ui::triggerEvent(&s, "ue_print"); }, [](w_test_hs&) {}},
        {"insert", [](w_test_hs& s) { ui::triggerEvent(&s, "ue_insert"); },
         [](w_test_hs& s) {
             EXPECT_FALSE(s.i_xb);
             EXPECT_EQ(s.lastInsert(), w_1_hs::InsertOutcome::Refused);
         }},
    };
    const QStringList before{"1:张三", "2:李四", "3:王五"};
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        g().g_nsql.clear();
        auto sheet = sheetWithChanges();
        // failCommit returns the database's reason, which is looked for in the boxes below.
        const QString why = failCommit(QStringLiteral("jygtab"));

        c.run(*sheet);

        c.check(*sheet);
        EXPECT_FALSE(ui->pending());
        // Only the query opens a window, its condition window; the refused save keeps printing
        // from opening one.
        EXPECT_EQ(ui->count(Kind::Window), c.name == std::string("query, Yes") ? 1 : 0);  // no print window
        EXPECT_FALSE(t().inTransaction());
        // Nothing reached the table.
        EXPECT_EQ(staffRows(), before);
        expectPending(*sheet->dw_1);
        QList<ui::MessageBox> refusals;
        for (const ui::MessageBox& b : ui->boxes())
            if (b.title.startsWith(QStringLiteral("操作错误")))
                refusals << b;
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_TRUE(refusals.first().text.contains(why)) << refusals.first().text.toStdString();
        EXPECT_EQ(refusals.first().icon, ui::Icon::StopSign);
        // Said once: no other box repeats the database's words.
        const QList<ui::MessageBox> all = ui->boxes();
        // The reason appears in one box only, so no other box repeats it.
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const ui::MessageBox& b) { return b.text.contains(why); }),
                  1);

        // With the fault gone the same rows are written, once.
        allowCommit(QStringLiteral("jygtab"));
        ui->clear();
        // With the refusal lifted, the same sheet writes its pending work: row 1 renamed, row 3
        // deleted and row 9 added.
        clickMenu("m_save", sheet.get());
        EXPECT_EQ(sheet->lastSave(), w_1_hs::SaveOutcome::Written);
        EXPECT_EQ(staffRows(), (QStringList{"1:甲", "2:李四", "9:赵六"}));
        EXPECT_FALSE(sheet->hasChanges());
        // A second save finds nothing to write and adds no duplicate rows.
        clickMenu("m_save", sheet.get());
        EXPECT_EQ(sheet->lastSave(), w_1_hs::SaveOutcome::NothingToWrite);
        EXPECT_EQ(staffRows(), (QStringList{"1:甲", "2:李四", "9:赵六"}));
        EXPECT_TRUE(ui->boxes().isEmpty());
    }
}

// Instantiates the suite once for each database backend.
BACKOFFICE_BOTH_BACKENDS(RefusedCommitTest);

}  // namespace
