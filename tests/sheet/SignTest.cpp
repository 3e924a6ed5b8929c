/*
 * Runs the sheet's sign command "ue_sign_1" once for each row of a case table and checks the
 * result. Each case sets the read-only flag, the two rights, g_au, the queued answer to the
 * confirmation, a pending change, the maker lock, a database refusal and the station number.
 * Afterwards it checks i_xb, g_au, the boxes shown and what jygtab holds for employee 1. Before
 * each case the row's name goes back to 张三 and a new sheet is opened, so no case sees another's
 * state.
 */
#include "platform/ui/Events.h"
#include "sheet/SheetFixture.h"


namespace {

// The confirmation the test expects as the first box whenever a case queues an answer.
const QString kQuestion = QStringLiteral("信息窗口/真的要签名确定吗?");

// One case: zdr, q1 and q2 go into the sheet's open parameters, au into g().g_au just before the
// command, and the rest set up or predict the outcome.
struct Signing {
    const char* name;
    int zdr;
    bool q1;
    bool q2;
    int au;
    int answer;        // to the question, 0 when none is asked
    bool pending;      // a changed row waits for the save
    bool otherMaker;   // the maker rule locks the document
    bool refused;      // the database refuses the row
    int station;
    bool signedOff;    // i_xb afterwards
    int auAfter;
    const char* box;   // a box after the question
    bool saved;
};

// Worked cases: "without the question" uses au 99 with no queued answer, and the test still
// expects a signed sheet, g_au back to 0 and no box at all. "nothing to save" signs off but leaves
// jygtab untouched because no row was changed.
const Signing kSignings[] = {
    {"read only", 1, true, true, 5, 0, true, false, false, 1, false, 5, nullptr, false},
    {"no sign right", 0, true, false, 5, 0, true, false, false, 1, false, 5, "权限/不好意思，你无此权限。", false},
    {"answer no", 0, true, true, 5, 2, true, false, false, 1, false, 5, nullptr, false},
    {"without the question", 0, true, true, 99, 0, true, false, false, 1, true, 0, nullptr, true},
    {"answer yes", 0, true, true, 5, 1, true, false, false, 1, true, 0, nullptr, true},
    {"nothing to save", 0, true, true, 5, 1, false, false, false, 1, true, 0, nullptr, false},
    // A save that writes nothing of what is pending has not signed, and the 是 says why.
    {"another maker's document", 0, true, true, 5, 1, true, true, false, 1, false, 0, "信息/这张单据已锁定", false},
    {"no edit right", 0, false, true, 5, 1, true, false, false, 1, false, 0, "权限/不好意思，你无此权限。", false},
    {"database refusal", 0, true, true, 5, 1, true, false, true, 1, false, 0, "操作错误", false},
    {"no station number", 0, true, true, 5, 1, true, false, false, 0, false, 0, "信息/本机没有机号", false},
};

class SignTest : public SheetFixture {};

TEST_P(SignTest, Outcomes) {
    staff(1, QStringLiteral("张三"));
    // The database refuses the name "拒绝".
    refuse(QStringLiteral("update"), QStringLiteral("jygtab"), QStringLiteral("拒绝修改"), QStringLiteral("new.xm = '拒绝'"));
    for (const Signing& c : kSignings) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("update jygtab set xm = '张三' where yx# = 1"));
        // The station number is 1 while the sheet opens and takes the case's value only
        // afterwards, so the "no station number" case meets 0 at the sign command rather than at
        // opening.
        g().g_jh = 1;
        g().g_zdxg = c.otherMaker;
        s_w0 parm = editable();
        parm.zdr = c.zdr;
        parm.q1 = c.q1;
        parm.q2 = c.q2;
        // zd 9, together with g_zdxg, is how a case makes the document another maker's.
        parm.zd = c.otherMaker ? 9 : 0;
        auto sheet = openSheet(parm);
        // Drops the boxes recorded while opening, so the checks below see only what the sign
        // command showed.
        ui->clear();
        g().g_jh = c.station;
        g().g_au = c.au;
        const QString name = c.refused ? QStringLiteral("拒绝") : QStringLiteral("签名");
        if (c.pending)
            sheet->dw_1->setItem(1, QStringLiteral("xm"), name);
        if (c.answer)
            ui->answer(c.answer);

        // The event returns 1 in every case, refused or not; the outcome is read from the sheet
        // and the database instead.
        EXPECT_EQ(ui::triggerEvent(sheet.get(), "ue_sign_1"), 1);

        EXPECT_EQ(sheet->i_xb, c.signedOff);
        EXPECT_EQ(g().g_au, c.auAfter);
        QStringList shown = boxes();
        // The question is taken off the front, so what remains is at most the one box the case
        // names.
        if (c.answer) {
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown.takeFirst(), kQuestion);
            EXPECT_EQ(ui->boxes().first().defaultButton, 1);
        }
        EXPECT_EQ(shown.size(), c.box ? 1 : 0);
        if (c.box && !shown.isEmpty()) {
            EXPECT_TRUE(shown.first().startsWith(QString::fromUtf8(c.box))) << shown.first().toStdString();
        }
        // Only a saved case changes the name; all others must still read 张三.
        EXPECT_EQ(value(QStringLiteral("select xm from jygtab where yx# = 1")).toString(),
                  c.saved ? name : QStringLiteral("张三"));
    }
}

BACKOFFICE_BOTH_BACKENDS(SignTest);

}  // namespace
