/*
 * Tests of the print window's controls, run on each database backend: orientation, preview and
 * zoom, the copy label, print and reprint, printer set-up, the paper note and double clicks on the
 * partner block. Each test opens a w_dwprint on a fixture record, then drives a widget or calls a
 * handler directly. It then checks the printout, the page-count label st_6, the print counter
 * g_dyc, the scripted message boxes or the PDF file the fixture set as current printer. manyStaff
 * must run before open, because the window retrieves its rows when it opens.
 */
#include "print/PrintFixture.h"

#include "platform/gridview/PagePainter.h"
#include "platform/gridview/Paginator.h"
#include "platform/gridview/PrintView.h"
#include "support/Pdf.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Adds two helpers to the shared fixture: extra staff rows and a way to pick a combo-box entry as
// a user would.
class PrintControlsTest : public PrintFixture {
protected:
    // Staff 10 to 205, so that the printout runs over several pages.
    void manyStaff() {
        // Inserts and the one commit go through the shared sqlca transaction, so the rows are
        // visible to any window opened afterwards.
        db::Transaction& t = db::sqlca();
        // Ids 10 to 205 make 196 rows, all of post 2 and shop 1, clear of the fixture's ids 1 to
        // 4. An ASSERT failure here returns only from this helper, not from the calling test.
        for (int i = 10; i < 206; ++i)
            ASSERT_EQ(t.execute(QStringLiteral("insert into jygtab (yx#, xm, gw#, ysn) values (:n, :m, 2, 1)"),
                                {{"n", i}, {"m", QStringLiteral("员工%1").arg(i)}}),
                      0)
                << t.sqlerrtext.toStdString();
        ASSERT_EQ(t.commit(), 0);
    }
    static void choose(QComboBox* list, const QString& entry) {
        // findText gives -1 for an entry not in the list, and setCurrentIndex(-1) clears the
        // selection.
        list->setCurrentIndex(list->findText(entry));
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
        // emitted by hand to run the window's handler as a real pick would.
        emit list->activated(list->currentIndex());
    }
};

TEST_P(PrintControlsTest, OrientationTurnsThePagesAndCountsThemAgain) {
    manyStaff();
    auto w = open(record(QStringLiteral("t_pr")));
    // Baseline page count under the default orientation, read right after opening.
    const QString upright = w->st_6->text();
    struct Case {
        const char* entry;
        const char* code;
    };
    // Each list entry paired with the orientation code the printout must report: landscape 1,
    // portrait 2, default 0. The default case comes last and leaves the window as it opened.
    for (const Case& c : {Case{"横向", "1"}, Case{"纵向", "2"}, Case{"缺省", "0"}}) {
        // Preview is switched off before each choice, so the next checks can see the recount
        // switch it back on.
        w->printout->setPreview(false);
        choose(w->ddlb_3, QString::fromUtf8(c.entry));
        EXPECT_EQ(w->printout->orientation(), QString::fromLatin1(c.code));
        EXPECT_TRUE(w->printout->preview()) << "the count switches the preview on";
        EXPECT_EQ(w->st_6->text(), QString::number(w->printout->pageCount()));
        // Only landscape is expected to need more pages than the baseline; portrait gives the same
        // count as the default.
        if (QLatin1String(c.code) == QLatin1String("1"))
            EXPECT_GT(w->st_6->text().toInt(), upright.toInt());
        else
            EXPECT_EQ(w->st_6->text(), upright);
    }
}

TEST_P(PrintControlsTest, PreviewBoxZoomAndTheShownPages) {
    manyStaff();
    auto w = open(record(QStringLiteral("t_pr")));
    w->resize(900, 700);
    ASSERT_GT(w->printout->pageCount(), 1);
    // In preview the view shows the printout's own pagination, page for page.
    EXPECT_EQ(w->dw_1->shownLayout().pageCount(), w->printout->pageCount());

    w->cbx_1->click();  // ticked: preview stays, zoom opens
    EXPECT_TRUE(w->printout->preview());
    EXPECT_TRUE(w->ddlb_2->isEnabled());
    // Each zoom entry sets the view's scale to zoom over 100, e.g. 35 gives 0.35; ending on 100
    // restores the opening zoom.
    for (const char* zoom : {"35", "65", "200", "100"}) {
        choose(w->ddlb_2, QString::fromLatin1(zoom));
        EXPECT_EQ(w->printout->zoom(), QString::fromLatin1(zoom).toInt());
        EXPECT_DOUBLE_EQ(w->dw_1->scale(), w->printout->zoom() / 100.0);
    }
    w->cbx_1->click();  // unticked: the long screen view, zoom closed
    EXPECT_FALSE(w->printout->preview());
    EXPECT_FALSE(w->ddlb_2->isEnabled());
    // Without preview all rows are laid out as one long page, whatever the printout's page count.
    EXPECT_EQ(w->dw_1->shownLayout().pageCount(), 1);
    // Scrolling to the end and grabbing the widget paints the bottom of that long page; the test
    // only needs painting to complete.
    w->dw_1->verticalScrollBar()->setValue(w->dw_1->verticalScrollBar()->maximum());
    w->grab();
}

TEST_P(PrintControlsTest, CopyLabelGoesIntoTheBlock) {
    auto w = open(record(QStringLiteral("t_pr")));
    for (const char* entry : {"客户联", "无", "存根联"}) {
        choose(w->ddlb_1, QString::fromUtf8(entry));
        // The entry meaning none must leave st_dfsm empty; every other entry is copied into the
        // partner block's label unchanged.
        const QString expected = QLatin1String(entry) == QLatin1String("无") ? QString() : QString::fromUtf8(entry);
        EXPECT_EQ(w->dw_b->describe(QStringLiteral("st_dfsm.Text")), expected) << entry;
    }
}

TEST_P(PrintControlsTest, PrintCountsAndNeedsReprintToPrintAgain) {
    BACKOFFICE_NEED_PDF_TOOLS();
    manyStaff();
    // Starts the counter at zero so each successful print can be seen to add exactly one.
    g().g_dyc = 0;
    auto w = open(record(QStringLiteral("t_pr")));
    const int shown = w->st_6->text().toInt();
    ASSERT_GT(shown, 1);

    // A successful print shows no message box and writes every page counted in st_6. It raises the
    // counter to 1 and disables print until reprint is pressed.
    w->cb_3->click();
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::MessageBox), 0);
    EXPECT_EQ(testpdf::pages(pdf()), shown);
    EXPECT_EQ(g().g_dyc, 1);
    EXPECT_FALSE(w->cb_3->isEnabled());
    EXPECT_TRUE(w->cb_5->isEnabled());

    w->cb_5->click();
    EXPECT_TRUE(w->cb_3->isEnabled());
    EXPECT_FALSE(w->cb_5->isEnabled());
    EXPECT_EQ(g().g_dyc, 1);  // reprint only arms the print button

    // A page range of "2" prints only the second page, so the PDF holds one page, yet the counter
    // still rises by one.
    w->sle_5->setText(QStringLiteral("2"));
    w->cb_3->click();
    EXPECT_EQ(testpdf::pages(pdf()), 1);
    EXPECT_EQ(g().g_dyc, 2);
    EXPECT_FALSE(w->cb_3->isEnabled());
}

TEST_P(PrintControlsTest, ThePdfHoldsTitleHeadersOperatorAndCopyLabel) {
    BACKOFFICE_NEED_PDF_TOOLS();
    // A counter of 1 makes the title read as the second print, i.e. the suffix shows the counter
    // plus one.
    g().g_dyc = 1;
    s_coln01 r = record(QStringLiteral("t_pr"));
    // ls 2 picks the staff of post 2 (ids 1 and 3) and partner bx# 2, whose name the text must
    // contain.
    r.ls = 2;
    auto w = open(r);
    choose(w->ddlb_1, QStringLiteral("财务联"));
    w->cb_3->click();
    // The two staff fit on a single page, so the page footer reads one of one.
    ASSERT_EQ(testpdf::pages(pdf()), 1);
    const QString text = testpdf::text(pdf());
    for (const char* expected : {"一号店员工信息表(第2次打印)", "员工号", "姓名", "岗位", "王小明印", "财务联", "0012东方商行",
                                 "王五", "共1页第1页", "合计"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("赵六"))) << "staff of another post";
    // ybz has width 0; its extra header object's text also contains its column header, so this one
    // absent substring covers both objects.
    EXPECT_FALSE(text.contains(QStringLiteral("备注"))) << "a column of width 0 prints neither itself nor its headers";
}

TEST_P(PrintControlsTest, AFailedPrintSaysWhyAndIsNotCounted) {
    struct Case {
        const char* what;
        ui::PrinterChoice printer;
        QString range;
        QString reason;
    };
    // A PDF target inside folders that do not exist under the output folder.
    const QString unwritable = out.filePath(QStringLiteral("no/such/folder/x.pdf"));
    // Each case gives the printer as name and file, the range typed into sle_5, and a fragment the
    // error text must contain. The last case asks for page 5 of a one-page printout.
    const Case cases[] = {
        {"unwritable PDF", {QString(), unwritable}, QString(), unwritable},
        {"no printer", {QString(), QString()}, QString(), QStringLiteral("没有可用的打印机")},
        {"unknown printer", {QStringLiteral("不存在的打印机"), QString()}, QString(), QStringLiteral("不存在的打印机")},
        {"bad page range", {QString(), pdf()}, QStringLiteral("1-x"), QStringLiteral("1-x")},
        {"pages beyond the last", {QString(), pdf()}, QStringLiteral("5"), QStringLiteral("5")},
    };
    for (const Case& c : cases) {
        // Clears the scripted boxes so boxes() holds only this case's messages.
        ui->clear();
        g().g_dyc = 0;
        // Set before the window opens; TearDown restores the printer found at the start.
        ui::setCurrentPrinter(c.printer);
        auto w = open(record(QStringLiteral("t_pr")));
        w->sle_5->setText(c.range);
        w->cb_3->click();
        const QList<ui::MessageBox> boxes = ui->boxes();
        ASSERT_EQ(boxes.size(), 1) << c.what;
        EXPECT_EQ(boxes.first().title, QStringLiteral("错误信息"));
        EXPECT_TRUE(boxes.first().text.contains(c.reason)) << c.what << ": " << boxes.first().text.toStdString();
        // A failed print must leave the counter, both buttons and the output file as they were
        // before the click.
        EXPECT_EQ(g().g_dyc, 0) << c.what;
        EXPECT_TRUE(w->cb_3->isEnabled()) << c.what;
        EXPECT_FALSE(w->cb_5->isEnabled()) << c.what;
        EXPECT_FALSE(QFile::exists(pdf())) << c.what;
    }
}

TEST_P(PrintControlsTest, PrinterSetUpCountsAgainAndRenewsTheTitle) {
    auto w = open(record(QStringLiteral("t_pr")));
    for (bool ok : {false, true}) {
        // First the set-up dialog is cancelled, then confirmed; both answers are expected to
        // recount the pages and renew the title.
        ui->printerSetupAnswer(ok);
        const QString chosen = pdf(ok ? QStringLiteral("ok.pdf") : QStringLiteral("cancel.pdf"));
        ui::setCurrentPrinter({QString(), chosen});  // what the dialog left behind
        w->printout->setPreview(false);
        // Preview and the page-count label are cleared first, so the checks below see the click
        // restore both.
        w->st_6->clear();
        w->cb_2->click();
        EXPECT_TRUE(w->printout->preview());
        EXPECT_EQ(w->st_6->text(), QStringLiteral("1"));
        // The title is the fixed caption, a dot and the current printer's file path.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("报表打印窗口.") + chosen);
    }
    // Both clicks opened the set-up dialog, whatever the answer.
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::PrinterSetup), 2);
}

TEST_P(PrintControlsTest, TheNoteExplainsThePaperSettings) {
    auto w = open(record(QStringLiteral("t_pr")));
    // Called directly; exactly one information box must appear, checked only at its start and its
    // end.
    w->st_10_clicked();
    const QList<ui::MessageBox> boxes = ui->boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().title, QStringLiteral("说明"));
    EXPECT_EQ(boxes.first().icon, ui::Icon::Information);
    EXPECT_TRUE(boxes.first().text.startsWith(QStringLiteral("    在这里设置打印参数")));
    EXPECT_TRUE(boxes.first().text.endsWith(QStringLiteral("长度就是550。")));
}

TEST_P(PrintControlsTest, DoubleClickOnThePartnerBlockNamesTheAuxiliarySupplier) {
    // Auxiliary suppliers of partner code 12 with method numbers 3 and 2.
    exec("insert into sc_fzhsb (fbx, fhs, fmc) values (12, 3, '东方一部')");
    exec("insert into sc_fzhsb (fbx, fhs, fmc) values (12, 2, '东方二部')");
    struct Case {
        const char* xdwn;
        const char* c3;
        double fsh;
        const char* dwo;
        const char* after;
    };
    // Each case sets the partner's name and method number, double clicks a report and names the
    // expected result. For 2.9 the method-2 row is expected, so the fraction is dropped, not
    // rounded; 0.5 and 4 match no row. A name coded 0000 or lacking leading digits is kept. A
    // click on "aaa", or on a t_pr sheet that uses the same form, changes nothing.
    const Case cases[] = {
        {"dw_12_4_rksp", "0012东方商行", 3, "bbb", "东方一部"},
        {"dw_12_4_rksp", "0012东方商行", 2.9, "bbb", "东方二部"},
        {"dw_12_4_rksp", "0012东方商行", 4, "bbb", "0012东方商行"},  // no such auxiliary supplier
        {"dw_12_4_rksp", "0000东方商行", 3, "bbb", "0000东方商行"},
        {"dw_12_4_rksp", "东方商行", 3, "bbb", "东方商行"},
        {"dw_12_4_rksp", "0012东方商行", 0.5, "bbb", "0012东方商行"},
        {"dw_12_4_rksp", "0012东方商行", 3, "aaa", "0012东方商行"},
        {"t_pr", "0012东方商行", 3, "bbb", "0012东方商行"},
    };
    for (const Case& c : cases) {
        s_coln01 r = record(QString::fromLatin1(c.xdwn));
        // ls 2 retrieves the fixture's partner row, whose name and method number are then
        // overwritten.
        r.ls = 2;
        auto w = open(r);
        ASSERT_TRUE(w->dw_b);
        w->dw_b->setItem(1, QStringLiteral("c_3"), QString::fromUtf8(c.c3));
        w->dw_b->setItem(1, QStringLiteral("fsh"), c.fsh);
        // Calls the handler directly, with the report name as the clicked object.
        w->dw_1_doubleclicked(0, 0, 1, QString::fromLatin1(c.dwo));
        EXPECT_EQ(w->dw_b->item(1, QStringLiteral("c_3")).toString(), QString::fromUtf8(c.after)) << c.xdwn << " " << c.c3 << " " << c.fsh;
    }
}

TEST_P(PrintControlsTest, ADoubleClickInThePrintAreaFindsTheBlock) {
    exec("insert into sc_fzhsb (fbx, fhs, fmc) values (12, 3, '东方一部')");
    s_coln01 r = record(QStringLiteral("dw_12_4_rksp"));
    r.ls = 2;
    auto w = open(r);
    w->resize(900, 700);
    // The block "bbb" stands first, under the form's header.
    const grid::PrintLayout& l = w->dw_1->shownLayout();
    QRectF block;
    // Takes a strip 100 units wide at the printable left edge over the rows of report "bbb" on the
    // first page. Without a match the rect stays null and the ASSERT below stops the test.
    for (const grid::PageBlock& b : l.pages.first().blocks)
        if (b.report == w->printout->reportIndex(QStringLiteral("bbb")) && b.part == grid::PageBlock::Rows)
            block = QRectF(l.printable().left(), b.top, 100, b.height);
    ASSERT_TRUE(block.isValid());
    // Page coordinates are multiplied by the view's scale and offset by the first page's position
    // to get the viewport point.
    const QPoint at = w->dw_1->pageRect(0).topLeft() + (block.center() * w->dw_1->scale()).toPoint();
    QMouseEvent click(QEvent::MouseButtonDblClick, at, w->dw_1->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so the rename is done when it returns.
    QApplication::sendEvent(w->dw_1->viewport(), &click);
    // The fixture's partner 2 has a name coded 0012 and method 3, which matches the supplier row
    // inserted above.
    EXPECT_EQ(w->dw_b->item(1, QStringLiteral("c_3")).toString(), QStringLiteral("东方一部"));
}

// Instantiates every test above once for each database backend.
BACKOFFICE_BOTH_BACKENDS(PrintControlsTest);

}  // namespace
