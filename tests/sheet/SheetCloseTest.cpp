#include "sheet/GridInput.h"
#include "sheet/SheetFixture.h"

namespace {

using Kind = ui::ScriptedService::Kind;

const QString kQuestion = QStringLiteral("确认/数据已有改变，确认是否存盘？");

class SheetCloseTest : public SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        staff(1, QStringLiteral("张三"));
        staff(2, QStringLiteral("李四"));
        g().g_wb0 = QStringLiteral("wb0");
    }
    void unreadMessage() {
        exec(QStringLiteral("insert into tzygb values (5, 0, :t, '今晚开会', 1, 0)"),
             {{"t", QDateTime(QDate(2026, 1, 5), QTime(9, 0))}});
    }
    int unreadCount() { return value(QStringLiteral("select count(*) from tzygb where tzy = 5 and tzb = 0")).toInt(); }
    bool geometryStored() { return value(QStringLiteral("select count(*) from i_dzbgj where abc = 1")).toInt() == 1; }
};

TEST_P(SheetCloseTest, ClosingMatrix) {
    enum Change { None, Changed, Deleted, Refused, Mistyped, MistypedOnly };
    const struct {
        const char* name;
        bool unread;
        Change change;
        int answer;  // 0: no question; 1 Yes, 2 No, 3 Cancel
        bool readOnly;
        int verdict;  // what ue_close1 puts into g_tccp, -1 nothing
        int result;
        QStringList rows;
        bool saves;
        bool hook;
    } cases[] = {
        {"nothing to do", false, None, 0, false, -1, 0, {"1:张三", "2:李四"}, true, true},
        {"an unread message", true, None, 0, false, -1, 0, {"1:张三", "2:李四"}, true, true},
        {"changes, Cancel", true, Changed, 3, false, -1, 1, {"1:张三", "2:李四"}, false, false},
        {"changes, No", false, Changed, 2, false, -1, 0, {"1:张三", "2:李四"}, true, true},
        {"changes, Yes", false, Changed, 1, false, -1, 0, {"1:甲", "2:李四"}, true, true},
        {"deleted rows, Yes", false, Deleted, 1, false, -1, 0, {"1:张三"}, true, true},
        // Changes that could not be written keep the sheet open, whatever stopped them.
        {"read only, Yes", false, Changed, 1, true, -1, 1, {"1:张三", "2:李四"}, true, false},
        {"read only, No", false, Changed, 2, true, -1, 0, {"1:张三", "2:李四"}, true, true},
        {"refused, Yes", false, Refused, 1, false, -1, 1, {"1:张三", "2:李四"}, true, false},
        {"refused, No", false, Refused, 2, false, -1, 0, {"1:张三", "2:李四"}, true, true},
        // A value the grid refused holds the rows back; 是 says so and keeps the sheet open.
        {"mistyped value, Yes", false, Mistyped, 1, false, -1, 1, {"1:张三", "2:李四"}, true, false},
        {"mistyped value, No", false, Mistyped, 2, false, -1, 0, {"1:张三", "2:李四"}, true, true},
        // Nothing that could be written: no question, and the sheet closes.
        {"only a mistyped value", false, MistypedOnly, 0, false, -1, 0, {"1:张三", "2:李四"}, true, true},
        {"hook keeps it open", false, None, 0, false, 1, 1, {"1:张三", "2:李四"}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from jygtab"));
        staff(1, QStringLiteral("张三"));
        staff(2, QStringLiteral("李四"));
        exec(QStringLiteral("delete from tzygb"));
        exec(QStringLiteral("delete from i_dzbgj"));
        if (c.unread)
            unreadMessage();
        ui->clear();
        g().g_wb.clear();
        s_w0 parm = editable();
        parm.zdr = c.readOnly ? 1 : 0;
        auto sheet = openSheet(parm);
        sheet->closeVerdict = c.verdict;
        grid::DataStore& dw = *sheet->dw_1;
        switch (c.change) {
        case None: break;
        case Changed: dw.setItem(1, QStringLiteral("xm"), QStringLiteral("甲")); break;
        case Deleted: dw.deleteRow(2); break;
        case Refused:
            dw.setItem(1, QStringLiteral("xm"), QStringLiteral("甲"));
            dw.setItem(dw.insertRow(0), QStringLiteral("yx_"), 2);
            break;
        case Mistyped:
            dw.setItem(1, QStringLiteral("xm"), QStringLiteral("甲"));
            [[fallthrough]];
        case MistypedOnly:
            dw.setColumn(QStringLiteral("gw_"));
            dw.setText(QStringLiteral("abc"));
            break;
        }
        if (c.unread)
            ui->answerWindow(QString());
        // The grid says once why it refuses a mistyped value, before the question.
        const bool mistyped = c.change == Mistyped || c.change == MistypedOnly;
        if (mistyped)
            ui->answer(1);
        if (c.answer)
            ui->answer(c.answer);

        EXPECT_EQ(sheet->closequery(), c.result);
        EXPECT_FALSE(ui->pending());
        EXPECT_EQ(staffRows(), c.rows);
        EXPECT_EQ(g().g_tccp, 0);
        EXPECT_EQ(unreadCount(), 0);
        EXPECT_EQ(ui->count(Kind::Window), c.unread ? 1 : 0);
        if (c.unread) {
            EXPECT_EQ(ui->calls().first().parm.stringparm, QStringLiteral("阅读短信(未阅0条),今晚开会"));
        }
        QStringList questions;
        int refusedValues = 0;
        for (const QString& b : boxes()) {
            if (b.startsWith(QStringLiteral("确认/")))
                questions << b;
            refusedValues += b.startsWith(QStringLiteral("输入错误/")) ? 1 : 0;
        }
        EXPECT_EQ(refusedValues, mistyped ? 1 : 0);
        // Why "Yes" left a locked sheet, or one with a refused value, open.
        EXPECT_EQ(boxes().filter(QStringLiteral("已锁定")).size(), c.readOnly && c.answer == 1 ? 1 : 0);
        EXPECT_EQ(boxes().filter(QStringLiteral("数据没有存盘：第1行“岗位”列输入的“abc”没有被接受")).size(),
                  c.change == Mistyped && c.answer == 1 ? 1 : 0);
        EXPECT_EQ(questions, c.answer ? QStringList{kQuestion} : QStringList());
        EXPECT_EQ(geometryStored(), c.saves);
        EXPECT_EQ(sheet->log.contains(QStringLiteral("ue_save tccp=1")), c.answer == 2);
        EXPECT_EQ(sheet->log.contains(QStringLiteral("ue_close1 tccp=0")), c.hook);
        EXPECT_EQ(g().g_wb, c.hook ? QStringLiteral("wb0") : QString());
        // A sheet that stays open keeps what was not written.
        if (c.result == 1 && c.change != None) {
            EXPECT_GT(dw.modifiedCount() + dw.deletedCount() + (dw.textPending() ? 1 : 0), 0);
        }
    }
}

TEST_P(SheetCloseTest, ASheetKeptOpenByItsHookStillSavesLater) {
    auto sheet = openSheet();
    sheet->closeVerdict = 1;
    EXPECT_EQ(sheet->closequery(), 1);

    sheet->dw_1->setItem(1, QStringLiteral("xm"), QStringLiteral("甲"));
    clickMenu("m_save", sheet.get());
    EXPECT_EQ(staffRows(), (QStringList{"1:甲", "2:李四"}));
}

TEST_P(SheetCloseTest, TheSaveIsOfferedForTheSheetsOwnSave) {
    // A descendant whose save is switched off still closes after Yes: only a refusal by the
    // database keeps the sheet open.
    class w_nosave : public w_test_hs {
    public:
        void ue_save() override { log << QStringLiteral("no save"); }
    };
    w_nosave sheet;
    ui::Message m;
    m.powerobjectparm = editable();
    sheet.openWith(m);
    sheet.dw_1->setItem(1, QStringLiteral("xm"), QStringLiteral("甲"));
    ui->answer(1);
    EXPECT_EQ(sheet.closequery(), 0);
    EXPECT_EQ(sheet.log, (QStringList{"no save", "ue_close1 tccp=0"}));
}

TEST_P(SheetCloseTest, ALostConnectionKeepsTheChangesOnTheOpenSheet) {
    auto sheet = openSheet();
    sheet->dw_1->setItem(1, QStringLiteral("xm"), QStringLiteral("甲"));
    t().disconnect();

    clickMenu("m_save", sheet.get());
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_TRUE(ui->boxes().first().title.startsWith(QStringLiteral("操作错误")));
    EXPECT_EQ(sheet->dw_1->modifiedCount(), 1);

    ui->answer(1);
    EXPECT_EQ(sheet->closequery(), 1);
    // The save that closing offers says why it failed too.
    ASSERT_EQ(ui->boxes().size(), 3);
    EXPECT_EQ(ui->boxes()[2].text, ui->boxes()[0].text);
    EXPECT_EQ(sheet->dw_1->item(1, QStringLiteral("xm")).toString(), QStringLiteral("甲"));
    EXPECT_EQ(sheet->dw_1->modifiedCount(), 1);

    // Back on line, the same changes are saved.
    ASSERT_TRUE(t().connect(fresh.target()));
    clickMenu("m_save", sheet.get());
    EXPECT_EQ(staffRows(), (QStringList{"1:甲", "2:李四"}));
}

// Another program holds the database file through a close with an unread message: the read mark
// and the column layout both meet the lock, which the close waits for once and says once; the
// sheet closes, and the message stays unread for the next time.
TEST_P(SheetCloseTest, ACloseOnALockedFileSaysItOnce) {
    if (GetParam() != db::Backend::SQLite)
        GTEST_SKIP() << "a PostgreSQL server has no file to lock";
    unreadMessage();
    auto sheet = openSheet();
    gridinput::show(*sheet);
    ui->clear();
    ui->answerWindow(QString());
    {
        const testdb::HeldLock other(t(), QStringLiteral("update jygtab set xm = xm where yx# = 1"));
        gridinput::key(*sheet, Qt::Key_Escape);
    }
    EXPECT_FALSE(sheet);
    EXPECT_FALSE(ui->pending());
    const QStringList said = testui::told(*ui);
    ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("另一个程序正占用数据库文件"))) << said[0].toStdString();
    EXPECT_EQ(unreadCount(), 1);
    EXPECT_FALSE(geometryStored());
}

BACKOFFICE_BOTH_BACKENDS(SheetCloseTest);

}  // namespace
