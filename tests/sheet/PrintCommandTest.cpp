/*
 * Checks the print command of an editable staff sheet. It covers which pairs of g_dy and sheet
 * number may print, and that pending edits are saved first. It also checks that the print record
 * i_cl0 is filled from the opening parameters and the sheet's query fields, and that the same
 * record is handed to the w_dwprint window. w_print_hs logs both print hooks, and openPrintable
 * opens it with fixed parameters and clears its log, so each check sees only the command's own
 * steps. Each test runs once per database backend.
 */
#include "platform/ui/Events.h"
#include "sheet/SheetFixture.h"

namespace {

// Records the print hooks; a descendant may refuse printing without a word.
class w_print_hs : public w_test_hs {
    Q_OBJECT
public:
    using w_test_hs::w_test_hs;
    // When true, ue_print_0 sets g_bdy instead of calling the base hook, and the quiet-refusal
    // test expects no window call at all after that.
    bool refuseQuietly = false;

public slots:
    void ue_print_0() override {
        // The log records g_dyc as the hook finds it: the test sets it to 9 before the click, yet
        // expects 0 here.
        log << QStringLiteral("ue_print_0 dyc=%1").arg(g().g_dyc);
        if (refuseQuietly)
            g().g_bdy = true;
        else
            w_1_hs::ue_print_0();
    }
    // Logs g_bdy as this hook sees it. The tests expect 0 even after ue_print_0 has set it, so the
    // flag is back at 0 by the time this hook runs.
    void ue_print_1() override { log << QStringLiteral("ue_print_1 bdy=%1").arg(g().g_bdy); }
};

// Compares every field of two print records one by one, the unused ones included, so a mismatch
// names the field.
void expectRecord(const s_coln01& a, const s_coln01& b) {
    EXPECT_EQ(a.coln, b.coln);
    EXPECT_EQ(a.unused2, b.unused2);
    EXPECT_EQ(a.cn, b.cn);
    EXPECT_EQ(a.xdwn, b.xdwn);
    EXPECT_EQ(a.bbm, b.bbm);
    EXPECT_EQ(a.jfmc, b.jfmc);
    EXPECT_EQ(a.ls, b.ls);
    EXPECT_EQ(a.jt, b.jt);
    EXPECT_EQ(a.atp, b.atp);
    EXPECT_EQ(a.ad, b.ad);
    EXPECT_EQ(a.r1, b.r1);
    EXPECT_EQ(a.r2, b.r2);
    EXPECT_EQ(a.unused13, b.unused13);
    EXPECT_EQ(a.hs, b.hs);
    EXPECT_EQ(a.tbh, b.tbh);
    EXPECT_EQ(a.dw, b.dw);
    EXPECT_EQ(a.hh, b.hh);
    EXPECT_EQ(a.sel, b.sel);
}

class PrintCommandTest : public SheetFixture {
protected:
    testframe::SheetHandle<w_print_hs> openPrintable(int tbh) {
        sheet::registerSheet<w_print_hs>(QStringLiteral("w_print_hs"));
        s_w0 parm = editable();
        parm.lsh = 42;
        parm.jt = 3;
        parm.hsh = 7;
        parm.t1 = QDate(2024, 6, 1);
        parm.t2 = QDate(2024, 6, 30);
        parm.dw = QStringLiteral("t_hs_yg");
        parm.hh = 888;
        // Worked example: tbh 5 is passed as 4, and the open sheet ends with 5, the value the
        // expected record holds.
        parm.tbh = tbh - 1;  // the opening adds 1
        auto sheet = frame.open<w_print_hs>(parm);
        sheet->i_bbm = QStringLiteral("员工表");
        sheet->i_j.s = QStringLiteral(":岗位 = 2");
        sheet->i_atpp = QStringLiteral("xm_t");
        sheet->i_ad = QStringLiteral("xm A,yx_ D");
        // Opening leaves entries in the log, and clearing it makes the log checks start at the
        // print command.
        sheet->log.clear();
        return sheet;
    }
};

TEST_P(PrintCommandTest, ThePrintRightAndTheRecord) {
    staff(1, QStringLiteral("张三"));
    g().g_jfm = QStringLiteral("示范店");
    for (int dy : {20, 21, 22}) {
        for (int tbh : {5, 13160}) {
            SCOPED_TRACE("g_dy " + std::to_string(dy) + ", sheet " + std::to_string(tbh));
            g().g_dy = dy;
            g().g_dyc = 9;
            auto sheet = openPrintable(tbh);
            ui->clear();
            sheet->dw_1->setItem(1, QStringLiteral("xm"), QStringLiteral("张三") + QString::number(dy + tbh));
            // Printing is allowed unless g_dy is a multiple of 10, except on sheet 13160. So g_dy
            // 20 on sheet 5 is refused, while g_dy 20 on 13160 and 21 or 22 on either sheet print.
            const bool prints = dy % 10 != 0 || tbh == 13160;
            // Only a permitted run opens the print window, so only then is its answer queued.
            if (prints)
                ui->answerWindow(ui::Message());

            clickMenu("m_print", sheet.get());

            EXPECT_EQ(boxes(), prints ? QStringList() : QStringList{QStringLiteral("权限/不好意思，你无此权限。")});
            EXPECT_EQ(ui->count(ui::ScriptedService::Kind::Window), prints ? 1 : 0);
            EXPECT_FALSE(g().g_bdy);
            // Both outcomes run the same steps in the same order, the save and then both print
            // hooks; only the box and the window differ.
            EXPECT_EQ(sheet->log, (QStringList{"ue_save tccp=0", "ue_save_0", "ue_print_0 dyc=0", "ue_print_1 bdy=0"}));
            // Saved before the print window reads the data again.
            EXPECT_EQ(value(QStringLiteral("select xm from jygtab where yx# = 1")).toString(),
                      QStringLiteral("张三") + QString::number(dy + tbh));

            s_coln01 expected;
            expected.coln = QStringList{"yx_", "xm", "gw_", "ysn"};
            expected.cn = 4;
            expected.xdwn = QStringLiteral("t_hs_yg");
            // The title joins i_bbm and the query description i_j.s that openPrintable set.
            expected.bbm = QStringLiteral("员工表:岗位 = 2");
            expected.jfmc = QStringLiteral("示范店");
            expected.ls = 42;
            expected.jt = 3;
            expected.atp = QStringLiteral("xm_t");
            expected.ad = QStringLiteral("xm A,yx_ D");
            expected.r1 = QDate(2024, 6, 1);
            expected.r2 = QDate(2024, 6, 30);
            expected.hs = 7;
            expected.tbh = tbh;
            expected.dw = QStringLiteral("t_hs_yg");
            expected.hh = 888;
            // The coln names yx_ and gw_ appear as yx# and gw# in the select.
            expected.sel = QStringLiteral("SELECT yx#,xm,gw#,ysn FROM jygtab where yx#>0 order by yx#");
            expectRecord(sheet->i_cl0, expected);
            if (prints) {
                EXPECT_EQ(ui->calls().last().name, QStringLiteral("w_dwprint"));
                // The window's parameter must carry an s_coln01 record equal to the sheet's own.
                const s_coln01* handed = ui->calls().last().parm.record<s_coln01>();
                ASSERT_TRUE(handed);
                expectRecord(*handed, expected);
            }
        }
    }
}

TEST_P(PrintCommandTest, ADescendantsHookMayRefuseWithoutAWord) {
    g().g_dy = 21;
    auto sheet = openPrintable(5);
    sheet->refuseQuietly = true;
    ui->clear();
    clickMenu("m_print");
    EXPECT_EQ(ui->calls().size(), 0);
    // ue_print_0 set g_bdy, yet it is false afterwards, no window was called, and ue_print_1 still
    // ran.
    EXPECT_FALSE(g().g_bdy);
    EXPECT_EQ(sheet->log.last(), QStringLiteral("ue_print_1 bdy=0"));
}

TEST_P(PrintCommandTest, WithoutAQueryTheTitleIsTheSheetsName) {
    g().g_dy = 1;
    auto sheet = openPrintable(5);
    sheet->i_j.s.clear();
    sheet->i_ad.clear();
    ui->answerWindow(ui::Message());
    clickMenu("m_print");
    // With i_j.s empty, the title is i_bbm alone, and the cleared i_ad passes through empty.
    EXPECT_EQ(sheet->i_cl0.bbm, QStringLiteral("员工表"));
    EXPECT_TRUE(sheet->i_cl0.ad.isEmpty());
}

// Instantiates the suite once for each database backend.
BACKOFFICE_BOTH_BACKENDS(PrintCommandTest);

}  // namespace

#include "PrintCommandTest.moc"
