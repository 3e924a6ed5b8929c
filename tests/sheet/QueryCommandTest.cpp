/*
 * Checks the m_query command of an editable staff sheet. Pending edits raise the save question
 * first, and the w_tj condition window gets a copy of the sheet's query record. A chosen condition
 * is stored in g_nsql, retrieves the rows anew and retitles the sheet. open sets up the query
 * record and an old title, answerQuery scripts the window's reply, and rows and stored read the
 * grid and the database back. The cases cover each answer to the save question, locked documents,
 * database refusals, values the grid refuses, a lost connection and a window closed without a
 * condition.
 */
#include "platform/ui/Events.h"
#include "sheet/GridInput.h"
#include "sheet/SheetFixture.h"
#include "shared/f_new.h"

#include <QTemporaryDir>


namespace {

// Listed by boxes() as title, slash and text.
const QString kSaveQuestion = QStringLiteral("确认/数据已有改变，确认是否存盘？");

class QueryCommandTest : public SheetFixture {
protected:
    // Held across steps so each case can reset it, closing the sheet before the next.
    testframe::SheetHandle<w_test_hs> sheet;

    void SetUp() override {
        SheetFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        staff(1, QStringLiteral("张三"), 1);
        staff(2, QStringLiteral("李四"), 2);
        // g_jfm becomes the first part of a retrieved sheet's title.
        g().g_jfm = QStringLiteral("示范店");
    }
    void open(int zdr = 0) {
        s_w0 parm = editable();
        // zdr 1 makes the document locked, as the read-only case shows.
        parm.zdr = zdr;
        sheet = openSheet(parm);
        sheet->i_bbm = QStringLiteral("员工表");
        sheet->i_j.m = QStringList{QStringLiteral("岗位")};
        sheet->i_j.c = QStringList{QStringLiteral("gw#")};
        sheet->i_j.g = QList<int>{1};
        // The command replaces this title only when it retrieves, so the tests can tell whether it
        // did.
        sheet->setWindowTitle(QStringLiteral("旧标题"));
        // Drops the boxes and calls from opening, so the checks count only the command's own.
        ui->clear();
    }
    // The condition window's answer: the record it was given with a where fragment and a description.
    void answerQuery(const QString& r, const QString& s = QString()) {
        // Starting from the sheet's own record keeps m, c and g as they were, while r and s carry
        // the answer.
        s_j answer = sheet->i_j;
        answer.r = r;
        answer.s = s;
        ui::Message m;
        m.powerobjectparm = answer;
        ui->answerWindow(m);
    }
    QStringList rows() {
        QStringList out;
        // Grid rows are numbered from 1.
        for (long long r = 1; r <= sheet->dw_1->rowCount(); ++r)
            out << sheet->dw_1->item(r, QStringLiteral("xm")).toString();
        return out;
    }
    QString stored(int yx) {
        // Reads the database, not the grid, to show what a save actually wrote.
        return value(QStringLiteral("select xm from jygtab where yx# = :n"), {{"n", yx}}).toString();
    }
};

// Pending changes and the answer to the save question.
struct Pending {
    const char* name;
    bool changed;
    int answer;       // 0: no question
    int zdr;
    bool refuse;      // the database refuses the save
    bool saved;
    bool retrieved;
};

// Yes writes the edit and then retrieves, and No drops it and retrieves. Cancel, a locked document
// or a refused write leave everything where it was, the edit included.
const Pending kPending[] = {
    {"nothing pending", false, 0, 0, false, false, true},
    {"yes", true, 1, 0, false, true, true},
    {"no", true, 2, 0, false, false, true},
    {"cancel", true, 3, 0, false, false, false},
    // Changes that could not be written stay, as after a refusal; No drops them.
    {"yes on a read-only document", true, 1, 1, false, false, false},
    {"yes refused by the database", true, 1, 0, true, false, false},
};

TEST_P(QueryCommandTest, PendingChangesAndTheSaveQuestion) {
    // The database refuses the name "拒绝".
    refuse(QStringLiteral("update"), QStringLiteral("jygtab"), QStringLiteral("拒绝修改"), QStringLiteral("new.xm = '拒绝'"));
    for (const Pending& c : kPending) {
        SCOPED_TRACE(c.name);
        // Restores row 1, which the previous case's Yes may have rewritten.
        exec(QStringLiteral("update jygtab set xm = '张三' where yx# = 1"));
        g().g_nsql.clear();
        open(c.zdr);
        const QString typed = c.refuse ? QStringLiteral("拒绝") : QStringLiteral("张三改");
        if (c.changed)
            sheet->dw_1->setItem(1, QStringLiteral("xm"), typed);
        // Queued before the click; the scripted service hands out the window answer and the button
        // answer as the command asks for them.
        answerQuery(QStringLiteral(" and gw# = 2"), QStringLiteral("岗位 = 2"));
        if (c.answer)
            ui->answer(c.answer);

        clickMenu("m_query", sheet.get());

        QStringList shown = boxes();
        // A refused save shows the question and then an error box titled 操作错误. That box is taken
        // off so the rest compares as in the other cases.
        if (c.refuse) {
            ASSERT_EQ(shown.size(), 2);
            EXPECT_TRUE(shown.takeLast().startsWith(QStringLiteral("操作错误")));
        }
        // "Yes" on a locked document is told why nothing was saved.
        if (c.zdr && c.answer == 1) {
            ASSERT_EQ(shown.size(), 2);
            EXPECT_EQ(shown.takeLast(), QStringLiteral("信息/这张单据已锁定（只读，或只有制单人能改），改动不能存盘。"
                                                       "不存盘查询请选“否”。"));
        }
        EXPECT_EQ(shown, c.answer ? QStringList{kSaveQuestion} : QStringList());
        EXPECT_EQ(stored(1), c.saved ? typed : QStringLiteral("张三"));
        if (c.retrieved) {
            EXPECT_EQ(rows(), QStringList{QStringLiteral("李四")});
            EXPECT_EQ(g().g_nsql, QStringLiteral(" and gw# = 2"));
            // Worked example: g_jfm 示范店, i_bbm 员工表, then a colon and the description 岗位 = 2 make
            // the title, and i_j.s keeps the colon form.
            EXPECT_EQ(sheet->windowTitle(), QStringLiteral("示范店员工表:岗位 = 2"));
            EXPECT_EQ(sheet->i_j.s, QStringLiteral(":岗位 = 2"));
        } else {
            // The sheet stays as it was, the changes still on it.
            EXPECT_EQ(rows(), (QStringList{typed, QStringLiteral("李四")}));
            EXPECT_TRUE(sheet->hasChanges());
            EXPECT_TRUE(g().g_nsql.isEmpty());
            EXPECT_EQ(sheet->windowTitle(), QStringLiteral("旧标题"));
            EXPECT_TRUE(sheet->i_j.s.isEmpty());
        }
        // Closes the sheet so the next case opens a fresh one.
        sheet.reset();
    }
}

// A value typed into a cell that the grid refuses is no change that could be written. Alone, it is
// not offered: the grid has said why it refuses it, and the new retrieval drops it. Beside changed
// rows, 是 cannot write them: it says why, and the sheet stays as it was.
TEST_P(QueryCommandTest, ARefusedTypedValueIsNotOfferedAndHoldsAYesBack) {
    // queued says whether the condition was applied. 是 is held back by the refused value, while 否
    // and the alone case go on.
    const struct {
        const char* name;
        bool changedRow;
        int answer;  // 0: no question
        bool queried;
    } cases[] = {
        {"alone", false, 0, true},
        {"with a changed row, 是", true, 1, false},
        {"with a changed row, 否", true, 2, true},
        {"with a changed row, 取消", true, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g().g_nsql.clear();
        open();
        // The grid is shown so real clicks and typing reach it.
        gridinput::show(*sheet);
        if (c.changedRow) {
            gridinput::windowClick(*sheet, QStringLiteral("xm"), 2);
            real::type(sheet.get(), QStringLiteral("GAI"));
        }
        // Typing abc into gw_ of row 1 leaves text the grid refuses; it stays pending rather than
        // entering the row's data.
        gridinput::windowClick(*sheet, QStringLiteral("gw_"), 1);
        real::type(sheet.get(), QStringLiteral("abc"));
        answerQuery(QStringLiteral(" and gw# = 2"), QStringLiteral("岗位 = 2"));
        // Acknowledges that box; the save question, if any, comes after it.
        ui->answer(1);  // the grid says once why it refuses the value
        if (c.answer)
            ui->answer(c.answer);

        // F7 runs the same query command as the menu.
        real::key(sheet.get(), Qt::Key_F7);

        EXPECT_FALSE(ui->pending());
        const QStringList shown = boxes();
        EXPECT_EQ(shown.filter(QStringLiteral("输入错误/")).size(), 1);
        EXPECT_EQ(shown.filter(kSaveQuestion).size(), c.answer ? 1 : 0);
        EXPECT_EQ(shown.filter(QStringLiteral("数据没有存盘：第1行“岗位”列输入的“abc”没有被接受")).size(),
                  c.answer == 1 ? 1 : 0);
        // GAI is never written, even after 是.
        EXPECT_EQ(value(QStringLiteral("select count(*) from jygtab where xm like '%GAI%'")).toInt(), 0);
        if (c.queried) {
            EXPECT_EQ(rows(), QStringList{QStringLiteral("李四")});
            EXPECT_FALSE(sheet->dw_1->textPending());
            EXPECT_EQ(g().g_nsql, QStringLiteral(" and gw# = 2"));
        } else {
            // Both rows stay, and the refused text is still pending.
            EXPECT_EQ(sheet->dw_1->rowCount(), 2);
            EXPECT_TRUE(sheet->dw_1->textPending());
            EXPECT_TRUE(g().g_nsql.isEmpty());
            EXPECT_EQ(sheet->windowTitle(), QStringLiteral("旧标题"));
        }
        sheet.reset();
    }
}

// Without the server the rows stay, and with them the condition and the title they came under.
TEST_P(QueryCommandTest, AQueryWithoutTheServerKeepsRowsConditionAndTitle) {
    g().g_nsql.clear();
    open();
    // A path inside an empty temporary folder, so no database is there and the connection fails.
    QTemporaryDir gone;
    ASSERT_FALSE(db::sqlca().connect(gone.filePath(QStringLiteral("gone.db")), false));
    answerQuery(QStringLiteral(" and gw# = 2"), QStringLiteral("岗位 = 2"));
    clickMenu("m_query", sheet.get());
    ASSERT_EQ(ui->boxes().size(), 1);
    // The query reports the lost connection and changes nothing else.
    EXPECT_TRUE(ui->boxes()[0].text.startsWith(QStringLiteral("与数据库服务器的连接已经中断"))) << ui->boxes()[0].text.toStdString();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    EXPECT_TRUE(g().g_nsql.isEmpty());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("旧标题"));
    EXPECT_EQ(sheet->i_j.s, QString());

    // Back on fresh.target(), the same answer retrieves and retitles.
    ASSERT_TRUE(db::sqlca().connect(fresh.target(), false)) << db::sqlca().sqlerrtext.toStdString();
    answerQuery(QStringLiteral(" and gw# = 2"), QStringLiteral("岗位 = 2"));
    clickMenu("m_query", sheet.get());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("李四")});
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("示范店员工表:岗位 = 2"));
}

TEST_P(QueryCommandTest, TheWindowGetsACopyOfTheQueryRecord) {
    open();
    sheet->i_j.s = QStringLiteral(":旧条件");
    answerQuery(QStringLiteral("-"), QStringLiteral(":旧条件"));
    clickMenu("m_query", sheet.get());
    // Nothing was edited, so the window is the only call and no save question is asked.
    ASSERT_EQ(ui->calls().size(), 1);
    EXPECT_EQ(ui->calls()[0].name, QStringLiteral("w_tj"));
    const s_j* given = ui->calls()[0].parm.record<s_j>();
    ASSERT_TRUE(given);
    EXPECT_EQ(given->m, sheet->i_j.m);
    EXPECT_EQ(given->c, sheet->i_j.c);
    EXPECT_EQ(given->g, sheet->i_j.g);
    // s is passed as it stands, colon included.
    EXPECT_EQ(given->s, QStringLiteral(":旧条件"));
}

TEST_P(QueryCommandTest, ClosingTheWindowWithoutQueryingChangesNothing) {
    g().g_nsql = QStringLiteral(" and gw# = 1");
    open();
    sheet->dw_1->setItem(1, QStringLiteral("xm"), QStringLiteral("张三改"));
    // Both ways of closing the window, a record with r set to '-' and a plain string answer, leave
    // everything alone.
    for (bool withRecord : {true, false}) {
        if (withRecord)
            answerQuery(QStringLiteral("-"));
        else
            ui->answerWindow(QString());
        clickMenu("m_query", sheet.get());
        // No save question is asked although row 1 is edited, because the question only follows a
        // chosen condition.
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_EQ(g().g_nsql, QStringLiteral(" and gw# = 1"));
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("旧标题"));
        // The sheet was opened under gw# = 1, so only row 1 shows, still edited.
        EXPECT_EQ(rows(), QStringList{QStringLiteral("张三改")});
    }
}

TEST_P(QueryCommandTest, AnEmptyConditionReadsEveryRow) {
    g().g_nsql = QStringLiteral(" and gw# = 1");
    open();
    ASSERT_EQ(rows(), QStringList{QStringLiteral("张三")});
    answerQuery(QString());
    clickMenu("m_query", sheet.get());
    EXPECT_TRUE(g().g_nsql.isEmpty());
    // An empty description leaves the title ending in the colon.
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("示范店员工表:"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
}

BACKOFFICE_BOTH_BACKENDS(QueryCommandTest);

}  // namespace
