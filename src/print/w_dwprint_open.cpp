// The print window's set-up: the printout built from the print form, the record and the stored
// layout.
#include "print/w_dwprint.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/PrintForm.h"
#include "platform/gridview/PrintView.h"
#include "platform/text/Cp936.h"
#include "platform/ui/Printer.h"
#include "sheet/LayoutStore.h"
#include "shared/Globals.h"
#include "shared/f_new.h"
#include "shared/f_wincen.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>

namespace {

// The stock-in sheet's name. For this form, opening sets g_nsql and calls f_new, applySelect takes
// g_new, and only this form reacts to a double click on its partner block.
const QString kSpecialForm = QStringLiteral("dw_12_4_rksp");
// Above this length the title gets font height -10 instead of -14. For example, 26 Chinese
// characters take 52 bytes, so such a title gets the smaller font.
constexpr int kLongestTitle = 50;  // bytes of code page 936 printed in the larger font
// columnWalk checks only columns #1 to #60 of the grid; any later column keeps its tab stop and
// width as they are.
constexpr int kWalkedColumns = 60;

// A report the form lacks is skipped. The commit after each retrieval ends that report's read on
// the shared transaction before the next report starts.
void retrieve(grid::DataStore* report, const QVariantList& values) {
    if (!report)
        return;
    report->retrieve(values);
    db::sqlca().commit();
}

}  // namespace

// Each later step reads i_col1, so takeParameter runs first, and findReports must come before any
// step that uses dw_a, dw_b, dw_j or dw_v. The wait cursor set here is restored only at the end.
// tbh is made non-negative before applyGeometry and applyHiddenColumns use it as a lookup key.
// columnWalk follows applyHiddenColumns, so the columns just hidden also lose their tab stop.
void w_dwprint::opening() {
    takeParameter();
    loadPrintForm();
    if (g().g_btt != 0)
        cb_3->setText(QStringLiteral("传真"));
    addLogo();
    addTitle();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The orientation is read from the print form, so this step must follow loadPrintForm.
    wf_getorientation();
    findReports();
    printout->setTransaction(&db::sqlca());
    // For the stock-in form, rows whose sl and zsl are both 0 are kept out, and applySelect then
    // takes g_new for this form.
    if (i_col1.xdwn == kSpecialForm) {
        g().g_nsql = QStringLiteral(" and (sl<>0 or zsl<>0) ");
        f_new();
    }
    applySelect();
    retrieveReports();
    // tbh is the cdn key in storedLayout. Making it non-negative here means a value of -3 looks up
    // the same stored rows as 3.
    i_col1.tbh = std::abs(i_col1.tbh);
    applyGeometry();
    applyHiddenColumns();
    columnWalk();
    // This step also turns the preview on if it was off, so the page count can be read.
    wf_getpagecount();
    wf_getmargins();
    // The chart's type is the first entry of coln; with coln empty, the graph keeps the type the
    // form gives it.
    if (dw_a && !i_col1.coln.isEmpty())
        dw_a->modify(QStringLiteral("gr_1.GraphType=") + grid::Definition::quote(i_col1.coln.first()));
    setFooterTexts();
    sortData();
    QApplication::restoreOverrideCursor();
    f_wincen(this);
    showPrinterInTitle();
}

// If the parameter carries no s_coln01, i_col1 keeps the values it already had.
void w_dwprint::takeParameter() {
    if (const s_coln01* record = parm_.record<s_coln01>())
        i_col1 = *record;
}

void w_dwprint::loadPrintForm() {
    // The print form's name is the sheet's name plus "_c"; for the stock-in form that is
    // dw_12_4_rksp_c.
    printout->setForm(i_col1.xdwn + QStringLiteral("_c"));
    dw_1->setRedraw(true);
}

void w_dwprint::addLogo() {
    if (g().g_btt != 0 || i_col1.bbm.isEmpty())
        return;
    printout->modify(QStringLiteral(
        R"(create bitmap(band=header filename="C:\TP\bmp\t_tpw.bmp" x="42" y="24" height="117" width="133" border="0" ) )"));
}

// From the second print of a document on, the title says which print it is.
QString w_dwprint::printCountSuffix() const {
    // g_dyc counts the prints the printer accepted (cb_3_clicked adds one). At 0 there is no
    // suffix; at 1 the title ends in "(第2次打印)".
    if (g().g_dyc <= 0)
        return QString();
    return QStringLiteral("(第") + QString::number(g().g_dyc + 1) + QStringLiteral("次打印)");
}

void w_dwprint::addTitle() {
    if (i_col1.bbm.isEmpty())
        return;
    const QString title = i_col1.jfmc + i_col1.bbm + printCountSuffix();
    const QString size = text::byteLength(title) > kLongestTitle ? QStringLiteral("0") : QStringLiteral("4");
    printout->modify(
        QStringLiteral(R"(create text(band=header alignment="0" text=)") + grid::Definition::quote(title, QLatin1Char('"')) +
        QStringLiteral(R"( border="0" color="0" x="243" y="40" height="93" width="3000" )") +
        QStringLiteral(R"( moveable=1 hidesnaked=1 font.face="Arial" font.height="-1)") + size + QStringLiteral("\" ") +
        QStringLiteral(R"( font.weight="700" font.family="2" font.pitch="2" font.charset="0" )") +
        QStringLiteral(R"( font.underline="1" background.mode="2" background.color="16777215" ))"));
}

void w_dwprint::findReports() {
    // A form may lack any of these nested reports, so every later use checks the pointer for null.
    dw_a = printout->report(QStringLiteral("aaa"));
    dw_j = printout->report(QStringLiteral("jjj"));
    dw_v = printout->report(QStringLiteral("vvv"));
    dw_b = printout->report(QStringLiteral("bbb"));
}

// The printed sheet's SELECT with its current query, as its print command handed it over. A
// caller that hands none, and the stock-in form with its own condition, take g_new.
void w_dwprint::applySelect() {
    if (!dw_a)
        return;
    if (i_col1.sel.isEmpty() || i_col1.xdwn == kSpecialForm)
        dw_a->modify(g().g_new);
    else
        dw_a->modify(QStringLiteral("Grid.Table.Select=") + grid::Definition::quote(i_col1.sel));
}

// The rows take the sheet's seven retrieval values, the goods number last (the serial numbers
// of one goods item need it); a report takes as many as it declares.
void w_dwprint::retrieveReports() {
    const s_coln01& c = i_col1;
    const QVariant ls = qlonglong(c.ls);
    // The argument order must match the report's declared retrieval arguments; hh goes last,
    // converted to a long.
    retrieve(dw_a, {ls, c.jt, c.hs, c.r1, c.r2, c.dw, qlonglong(c.hh)});
    retrieve(dw_v, {g().g_db});
    retrieve(dw_j, {ls, c.jt, g().g_db});
    retrieve(dw_b, {ls, c.jt, c.r1, c.r2, c.dw});
}

// The stored layout of the sheet for this post and system: its text only when exactly one row
// holds it (a null variant otherwise).
QVariant w_dwprint::storedLayout(int kind) {
    // kind 1 asks for the stored geometry and kind 2 for the hidden-column list. The key is the
    // sheet, tbh, the post g_g0 and the system g_xtn.
    db::Transaction& t = db::sqlca();
    QVariant msr;
    const int code = t.selectValue(
        QStringLiteral("select msr into :msr from i_dzbgj where dwn = :dwn and cdn = :cdn and gwn = :gwn and stn = :stn and abc = :abc"),
        {{QStringLiteral("dwn"), i_col1.xdwn},
         {QStringLiteral("cdn"), i_col1.tbh},
         {QStringLiteral("gwn"), g().g_g0},
         {QStringLiteral("stn"), g().g_xtn},
         {QStringLiteral("abc"), kind}},
        msr);
    if (code != db::Transaction::Success)
        return {};
    t.commit();
    // A stored NULL comes back as an empty but valid string, so the callers still apply it. Only a
    // failed or ambiguous select gives an invalid variant, and then the callers skip.
    return msr.isNull() ? QVariant(QString()) : msr;
}

void w_dwprint::applyGeometry() {
    const QVariant stored = storedLayout(1);
    if (!stored.isValid() || !dw_a)
        return;
    dw_a->modify(sheet::geometryChange(dw_a->definition(), sheet::parseGeometry(stored.toString())));
}

void w_dwprint::applyHiddenColumns() {
    const QVariant stored = storedLayout(2);
    if (!stored.isValid() || !dw_a)
        return;
    // Each hidden name is applied as a separate modify.
    for (const QString& name : sheet::parseHiddenList(stored.toString()))
        dw_a->modify(sheet::hideChange(name));
}

// A hidden column takes no tab stop, and a column of width 0 is hidden with its header texts.
void w_dwprint::columnWalk() {
    if (!dw_a)
        return;
    for (int i = 1; i <= kWalkedColumns; ++i) {
        const QString name = dw_a->describe(QStringLiteral("#%1.Name").arg(i));
        // A column number that yields no object name is skipped.
        if (!sheet::isObjectName(name))
            continue;
        if (dw_a->describe(name + QStringLiteral(".visible")) == QLatin1String("0"))
            dw_a->modify(name + QStringLiteral(".TabSequence=0"));
        if (dw_a->describe(name + QStringLiteral(".width")) == QLatin1String("0"))
            dw_a->modify(sheet::hideChange(name));
    }
}

void w_dwprint::setFooterTexts() {
    using grid::Definition;
    if (dw_a) {
        dw_a->modify(QStringLiteral("st_zb.Text=") + Definition::quote(g().g_czy + QStringLiteral("印")));
        dw_a->modify(QStringLiteral("st_s.Text=") + Definition::quote(g().g_s));
        dw_a->modify(QStringLiteral("st_dx.Text=") + Definition::quote(g().g_wjy));
    }
    if (dw_b)
        dw_b->modify(QStringLiteral("st_dx.Text=") + Definition::quote(g().g_wjy));
}

void w_dwprint::sortData() {
    if (!dw_a || i_col1.ad.isEmpty())
        return;
    dw_a->setSort(i_col1.ad);
    dw_a->sort();
}

void w_dwprint::showPrinterInTitle() {
    st_11->setText(windowTitle());
    setWindowTitle(st_11->text() + QLatin1Char('.') + ui::currentPrinter().displayName());
}

void w_dwprint::wf_getmargins() {}

void w_dwprint::wf_getorientation() {
    // This is the reverse of the mapping in ddlb_3_selectionchanged. Any code other than "1" or
    // "2" shows 缺省.
    const QString code = printout->orientation();
    const QString entry = code == QLatin1String("1")   ? QStringLiteral("横向")
                          : code == QLatin1String("2") ? QStringLiteral("纵向")
                                                       : QStringLiteral("缺省");
    // If the list lacks the entry, findText gives -1 and the combo box shows no selection.
    ddlb_3->setCurrentIndex(ddlb_3->findText(entry));
}

void w_dwprint::wf_getpapersize() {
    const QString code = printout->paperSize();
    const QHash<QString, QString> entries{{QStringLiteral("1"), QStringLiteral("窄行打印纸")},
                                          {QStringLiteral("3"), QStringLiteral("宽行打印纸")},
                                          {QStringLiteral("8"), QStringLiteral("A3 297*420")},
                                          {QStringLiteral("9"), QStringLiteral("A4 210*297")},
                                          {QStringLiteral("0"), QStringLiteral("缺省")}};
    // A paper code missing from this table leaves the list's current entry unchanged.
    if (entries.contains(code))
        ddlb_4->setCurrentIndex(ddlb_4->findText(entries.value(code)));
}

void w_dwprint::wf_getpagecount() {
    // The page count is read with the preview on, and the preview stays on afterwards, whatever
    // cbx_1 shows.
    if (!printout->preview())
        printout->setPreview(true);
    st_6->setText(QString::number(printout->pageCount()));
}
