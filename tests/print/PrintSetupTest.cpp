/*
 * Checks what the print window sets up while it opens, before any control is used. Each test first
 * sets globals, the record's fields or stored layout rows, then opens the window through the
 * fixture. It inspects the objects the window added to the form definition, the data stores dw_a
 * and dw_b through describe and column, or the widgets' initial state. The cases cover the logo
 * and title, title size and print-count suffix, retrieval arguments and query overrides, and
 * stored layouts. They also cover hiding columns of width zero, sorting, footer texts, missing
 * forms or grids, and the stock-in form's filter.
 */
#include "print/PrintFixture.h"

#include "platform/gridview/PrintView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using grid::GridObject;

class PrintSetupTest : public PrintFixture {};

TEST_P(PrintSetupTest, LogoAndTitleFollowFaxModeAndTheTitle) {
    struct Case {
        int btt;
        const char* bbm;
        bool logo;
        bool title;
        const char* button;
    };
    // Fax mode (g_btt 1) drops the logo; an empty title drops both logo and title; the print
    // button's caption follows fax mode alone.
    const Case cases[] = {{0, "员工信息表", true, true, "打印"}, {1, "员工信息表", false, true, "传真"},
                          {0, "", false, false, "打印"}, {1, "", false, false, "传真"}};
    for (const Case& c : cases) {
        g().g_btt = c.btt;
        auto w = open(record(QStringLiteral("t_pr"), QString::fromUtf8(c.bbm)));
        const QList<GridObject> logos = created(*w, GridObject::Bitmap);
        ASSERT_EQ(logos.size(), c.logo ? 1 : 0) << c.btt << c.bbm;
        if (c.logo) {
            const GridObject& logo = logos.first();
            EXPECT_EQ(logo.text, QStringLiteral("C:\\TP\\bmp\\t_tpw.bmp"));
            EXPECT_EQ(logo.band, grid::Band::Header);
            // Logo position and size in form units: x, y, width, height.
            EXPECT_EQ(QList<int>({logo.x, logo.y, logo.width, logo.height}), QList<int>({42, 24, 133, 117}));
        }
        const QList<GridObject> titles = created(*w, GridObject::Text);
        ASSERT_EQ(titles.size(), c.title ? 1 : 0) << c.btt << c.bbm;
        if (c.title) {
            const GridObject& t = titles.first();
            // The title is the shop name followed by the sheet's title.
            EXPECT_EQ(t.text, QStringLiteral("一号店员工信息表"));
            EXPECT_EQ(QList<int>({t.x, t.y, t.width, t.height}), QList<int>({243, 40, 3000, 93}));
            EXPECT_EQ(t.extra.value("font.face"), QStringLiteral("Arial"));
            EXPECT_EQ(t.extra.value("font.weight"), QStringLiteral("700"));
            EXPECT_EQ(t.extra.value("font.underline"), QStringLiteral("1"));
        }
        EXPECT_EQ(w->cb_3->text(), QString::fromUtf8(c.button));
        // The rest of the set-up runs whatever the title.
        EXPECT_EQ(w->dw_a->rowCount(), 4);
    }
}

TEST_P(PrintSetupTest, TitleSizeAndPrintCountSuffix) {
    const QString chinese25 = QString(25, QChar(0x8868));  // 表: 50 bytes
    struct Case {
        QString jfmc;
        QString bbm;
        int dyc;
        QString title;
        const char* height;
    };
    // Titles up to 50 bytes get font height -14 and longer ones -10: 25 characters at 2 bytes make
    // exactly 50, and one more letter makes 51. A counter of n adds the suffix for print n + 1.
    const Case cases[] = {
        {QString(), chinese25, 0, chinese25, "-14"},
        {QString(), chinese25 + QStringLiteral("A"), 0, chinese25 + QStringLiteral("A"), "-10"},
        {QStringLiteral("一号店"), QStringLiteral("员工信息表"), 1, QStringLiteral("一号店员工信息表(第2次打印)"), "-14"},
        {QStringLiteral("一号店"), QStringLiteral("员工信息表"), 2, QStringLiteral("一号店员工信息表(第3次打印)"), "-14"},
        // 40 bytes of name and 11 of suffix: the suffix counts towards the 50.
        {QString(), QString(20, QChar(0x8868)), 1, QString(20, QChar(0x8868)) + QStringLiteral("(第2次打印)"), "-10"},
    };
    for (const Case& c : cases) {
        g().g_dyc = c.dyc;
        s_coln01 r = record(QStringLiteral("t_pr"), c.bbm);
        // An empty shop name leaves the title as the sheet's title alone.
        r.jfmc = c.jfmc;
        auto w = open(r);
        const QList<GridObject> titles = created(*w, GridObject::Text);
        ASSERT_EQ(titles.size(), 1);
        EXPECT_EQ(titles.first().text, c.title);
        EXPECT_EQ(titles.first().extra.value("font.height"), QString::fromLatin1(c.height)) << c.title.toStdString();
    }
}

TEST_P(PrintSetupTest, TitleIsPrintedAsWrittenWhateverItHolds) {
    // A title holding quotes, a tilde and text shaped like a create command.
    const QString bbm = QStringLiteral(R"(表"~' ) create text(band=header text="多出来的)");
    auto w = open(record(QStringLiteral("t_pr"), bbm));
    const QList<GridObject> titles = created(*w, GridObject::Text);
    ASSERT_EQ(titles.size(), 1);
    // The created object carries the text unchanged after the shop name, so none of its characters
    // is read as syntax.
    EXPECT_EQ(titles.first().text, QStringLiteral("一号店") + bbm);
}

TEST_P(PrintSetupTest, ReportsAreRetrievedWithTheRecordsValues) {
    s_coln01 r = record(QStringLiteral("t_pr"));
    // ls 2 puts the staff of post 2 in dw_a and partner 2 in dw_b; this form has neither dw_j nor
    // dw_v.
    r.ls = 2;
    auto w = open(r);
    ASSERT_TRUE(w->dw_a && w->dw_b);
    EXPECT_FALSE(w->dw_j || w->dw_v);
    EXPECT_EQ(column(w->dw_a, QStringLiteral("yx_")), (QStringList{"1", "3"}));
    EXPECT_EQ(column(w->dw_b, QStringLiteral("c_3")), QStringList{QStringLiteral("0012东方商行")});
    // Retrieval must leave no transaction open on sqlca.
    EXPECT_FALSE(db::sqlca().inTransaction());
}

TEST_P(PrintSetupTest, TheSheetsQueryReachesThePrintout) {
    // A Select override in g_new, quoted with Definition::quote, replaces the staff query, so only
    // the one matching staff row is retrieved.
    g().g_new = QStringLiteral("Grid.Table.Select=") +
                grid::Definition::quote(QStringLiteral("SELECT yx#, xm, gw#, ybz, ysn FROM jygtab where xm = '李四'"));
    auto w = open(record(QStringLiteral("t_pr")));
    EXPECT_EQ(column(w->dw_a, QStringLiteral("xm")), QStringList{QStringLiteral("李四")});
}

TEST_P(PrintSetupTest, StoredLayoutOfTheSheetPostAndSystem) {
    // Only the rows of sheet 7, post 3 and system 0 count; the second geometry entry has no ",".
    storeLayout(QStringLiteral("t_pr"), 7, 3, 0, 1, QStringLiteral("xm:500/20,gw_:300/600"));
    // Hides yx_ and gw_ together with their headers.
    storeLayout(QStringLiteral("t_pr"), 7, 3, 0, 2, QStringLiteral("yx_,gw_,"));
    // This and the next two rows differ in post, system or sheet and must be ignored.
    storeLayout(QStringLiteral("t_pr"), 7, 4, 0, 2, QStringLiteral("xm,"));
    storeLayout(QStringLiteral("t_pr"), 7, 3, 1, 1, QStringLiteral("xm:999/1,"));
    storeLayout(QStringLiteral("t_pr"), 8, 3, 0, 2, QStringLiteral("xm,"));
    s_coln01 r = record(QStringLiteral("t_pr"));
    // A negative sheet number is expected to match the rows of sheet 7 and to end up as 7 in
    // i_col1.
    r.tbh = -7;
    auto w = open(r);
    grid::DataStore* a = w->dw_a;
    EXPECT_EQ(a->describe(QStringLiteral("xm.width xm.x xm.visible")), QStringLiteral("500\n20\n1"));
    // Its header text stands over it on the printout.
    EXPECT_EQ(a->describe(QStringLiteral("xm_t.width xm_t.x")), QStringLiteral("500\n20"));
    // gw_ keeps its defined 200 at x 640, since its geometry entry has no closing comma.
    EXPECT_EQ(a->describe(QStringLiteral("gw_.width gw_.x")), QStringLiteral("200\n640"));
    for (const QString& n : {QStringLiteral("yx_"), QStringLiteral("gw_")})
        EXPECT_EQ(a->describe(n + QStringLiteral(".visible ") + n + QStringLiteral("_t.visible")), QStringLiteral("0\n0")) << n.toStdString();
    EXPECT_EQ(w->i_col1.tbh, 7);
}

TEST_P(PrintSetupTest, StoredTextThatIsNoLayoutChangesNothing) {
    // Each bad entry is skipped: a quote inside the name, a blank inside the name and a width of
    // abc. Only the well-formed gw_:300/600, entry applies.
    storeLayout(QStringLiteral("t_pr"), 7, 3, 0, 1,
                QStringLiteral("yx_:12' ysn.visible='1/3,gw_ xm:1/2,xm:abc/5,gw_:300/600,"));
    // Neither the assignment-like text nor "x m" names a column, so ysn stays hidden and xm stays
    // shown.
    storeLayout(QStringLiteral("t_pr"), 7, 3, 0, 2, QStringLiteral("ysn.visible=1 xm,x m,"));
    auto w = open(record(QStringLiteral("t_pr")));
    grid::DataStore* a = w->dw_a;
    EXPECT_EQ(a->describe(QStringLiteral("yx_.width ysn.visible xm.width xm.visible")), QStringLiteral("240\n0\n370\n1"));
    EXPECT_EQ(a->describe(QStringLiteral("gw_.width gw_.x")), QStringLiteral("300\n600"));
}

TEST_P(PrintSetupTest, ColumnWalkHidesColumnsOfWidthZeroUpToTheSixtieth) {
    auto w = open(record(QStringLiteral("t_pr")));
    grid::DataStore* a = w->dw_a;
    // ybz has width 0, so it, its header ybz_t and its extra header text ybz_1t are all hidden.
    EXPECT_EQ(a->describe(QStringLiteral("ybz.visible ybz_t.visible ybz_1t.visible")), QStringLiteral("0\n0\n0"));
    // Hidden with a width: it only loses its tab stop.
    EXPECT_EQ(a->describe(QStringLiteral("ysn.TabSequence ysn.width")), QStringLiteral("0\n150"));
    // A shown column keeps its defined tab stop.
    EXPECT_EQ(a->describe(QStringLiteral("xm.TabSequence xm.visible")), QStringLiteral("20\n1"));

    // Hides c66 through a stored layout, beyond the sixty columns the width walk covers.
    storeLayout(QStringLiteral("t_wide"), 7, 3, 0, 2, QStringLiteral("c66,"));
    auto wide = open(record(QStringLiteral("t_wide")));
    a = wide->dw_a;
    ASSERT_TRUE(a);
    // c5 lies within the first sixty columns and is hidden; c65 lies beyond them and stays shown
    // although its width is 0.
    EXPECT_EQ(a->describe(QStringLiteral("c5.visible c5_t.visible")), QStringLiteral("0\n0"));
    EXPECT_EQ(a->describe(QStringLiteral("c65.visible c65_t.visible")), QStringLiteral("1\n1"));
    EXPECT_EQ(a->describe(QStringLiteral("c66.visible c66_t.visible")), QStringLiteral("0\n0"));
}

TEST_P(PrintSetupTest, SortsByTheSheetsGroupSort) {
    // "gw_ A,yx_ D" sorts posts ascending and ids descending within a post: post 2 gives 3, 1 and
    // post 3 gives 4, 2. With no sort, the query's yx# order stays.
    const QList<QPair<QString, QStringList>> cases{{QStringLiteral("gw_ A,yx_ D"), {"3", "1", "4", "2"}},
                                                   {QString(), {"1", "2", "3", "4"}}};
    for (const auto& [ad, order] : cases) {
        s_coln01 r = record(QStringLiteral("t_pr"));
        r.ad = ad;
        auto w = open(r);
        EXPECT_EQ(column(w->dw_a, QStringLiteral("yx_")), order) << ad.toStdString();
    }
}

TEST_P(PrintSetupTest, FooterTextsAreTakenAsWritten) {
    // Operator, second footer line and g_wjy hold quotes, a tilde and text shaped like an
    // assignment to st_zb.
    g().g_czy = QStringLiteral("王'小\"明~");
    g().g_s = QStringLiteral("第' 二行");
    g().g_wjy = QStringLiteral("x' st_zb.Text='假");
    auto w = open(record(QStringLiteral("t_pr")));
    // st_zb must hold the operator plus one fixed character, which also shows the g_wjy text did
    // not reach it.
    EXPECT_EQ(w->dw_a->describe(QStringLiteral("st_zb.Text")), g().g_czy + QStringLiteral("印"));
    EXPECT_EQ(w->dw_a->describe(QStringLiteral("st_s.Text")), g().g_s);
    EXPECT_EQ(w->dw_b->describe(QStringLiteral("st_dx.Text")), g().g_wjy);
    // The copy label stays empty until one is chosen.
    EXPECT_EQ(w->dw_b->describe(QStringLiteral("st_dfsm.Text")), QString());
}

TEST_P(PrintSetupTest, PlainFormMissingReportsAndMissingForms) {
    // No form file: the plain form holds the grid as "aaa" and there is no "bbb".
    auto plain = open(record(QStringLiteral("t_solo")));
    ASSERT_TRUE(plain->dw_a);
    EXPECT_FALSE(plain->dw_b);
    // The record leaves ls unset, and all four staff are retrieved.
    EXPECT_EQ(plain->dw_a->rowCount(), 4);
    EXPECT_EQ(created(*plain, GridObject::Text).size(), 1);
    plain->ddlb_1->setCurrentText(QStringLiteral("客户联"));
    // Called directly with no partner block present; it must return without effect.
    plain->ddlb_1_selectionchanged(0);  // nothing to change

    // Neither a form nor a grid: an empty print area, and the window still opens.
    auto none = open(record(QStringLiteral("t_none")));
    EXPECT_FALSE(none->dw_a || none->dw_b || none->dw_j || none->dw_v);
    // With neither form nor grid there are no pages, yet the title still names the printer file.
    EXPECT_EQ(none->st_6->text(), QStringLiteral("0"));
    EXPECT_TRUE(created(*none, GridObject::Text).isEmpty());
    EXPECT_EQ(none->windowTitle(), QStringLiteral("报表打印窗口.") + pdf());
}

TEST_P(PrintSetupTest, TheStockInFormNarrowsTheQueryForGood) {
    // The base query that the stock-in form narrows.
    g().g_ori = QStringLiteral("SELECT yx#, xm, gw#, ybz, ysn FROM jygtab where yx# > 0");
    {
        // Opened in its own scope, so the checks after it run once the window is destroyed.
        auto w = open(record(QStringLiteral("dw_12_4_rksp")));
        EXPECT_EQ(g().g_nsql, QStringLiteral(" and (sl<>0 or zsl<>0) "));
    }
    // The filter stays in g_nsql, and g_new holds a Select override containing it, after the
    // window is gone.
    EXPECT_EQ(g().g_nsql, QStringLiteral(" and (sl<>0 or zsl<>0) "));
    EXPECT_TRUE(g().g_new.contains(QStringLiteral("(sl<>0 or zsl<>0)"))) << g().g_new.toStdString();
    EXPECT_TRUE(g().g_new.startsWith(QStringLiteral("Grid.Table.Select=")));
}

TEST_P(PrintSetupTest, ControlsAfterOpening) {
    auto w = open(record(QStringLiteral("t_pr")));
    EXPECT_TRUE(w->cb_3->isEnabled());
    EXPECT_TRUE(w->cb_3->isDefault());
    EXPECT_FALSE(w->cb_5->isEnabled());
    EXPECT_FALSE(w->cbx_1->isChecked());
    // Preview is on after opening although the checkbox is unticked.
    EXPECT_TRUE(w->printout->preview());  // the page count switched it on
    EXPECT_FALSE(w->ddlb_2->isEnabled());
    EXPECT_EQ(w->ddlb_2->currentText(), QStringLiteral("100"));
    EXPECT_EQ(w->ddlb_3->currentText(), QStringLiteral("缺省"));
    EXPECT_EQ(w->ddlb_4->currentText(), QStringLiteral("窄行打印纸"));
    // No copy label is chosen on opening.
    EXPECT_EQ(w->ddlb_1->currentIndex(), -1);
    EXPECT_EQ(w->st_6->text(), QString::number(w->printout->pageCount()));
    EXPECT_EQ(w->st_6->text(), QStringLiteral("1"));
    EXPECT_EQ(w->st_11->text(), QStringLiteral("报表打印窗口"));
    // st_11 holds the caption but is hidden.
    EXPECT_FALSE(w->st_11->isVisibleTo(w.get()));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("报表打印窗口.") + pdf());
    EXPECT_TRUE(w->sle_5->text().isEmpty());
    // Sorted lists follow the code page's order.
    QStringList labels;
    for (int i = 0; i < w->ddlb_1->count(); ++i)
        labels << w->ddlb_1->itemText(i);
    EXPECT_EQ(labels, (QStringList{"财务联", "仓库联", "存根联", "会计联", "客户联", "无"}));
}

BACKOFFICE_BOTH_BACKENDS(PrintSetupTest);

}  // namespace
