#pragma once
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace grid {

class Definition;
class PrintForm;

// Printouts are laid out in layout pixels, 1/96 inch, so that the preview at 100 % shows the
// sheet at its size and every device scales the same pages.
double unitsToLayoutX(double units);
double unitsToLayoutY(double units);

// One band of the printout on a page.
struct PageBlock {
    enum Part {
        FormHeader,  // the form's own header: logo and title, on every page
        FormFooter,  // the form's own footer, at the foot of every page
        Header,      // a nested report's header (column headers), repeated on every page it runs on
        Rows,        // rows first..last of a nested report
        Summary,     // a nested report's summary, after its last row
        Footer       // a nested report's footer, under each run of its rows
    };
    Part part = Rows;
    int report = -1;  // index of the nested report; -1 for the form's own bands
    long long first = 0;
    long long last = 0;
    double top = 0;  // from the top of the sheet
    double height = 0;
};

struct PrintPage {
    QList<PageBlock> blocks;
};

// The sheet and everything on it are in layout pixels of the printout. A printout wider than the
// paper is shrunk to the paper's printable width: its layout pixels are then smaller than 1/96
// inch by `scale`, and the sheet and its margins are given in those smaller pixels.
struct PrintLayout {
    QSizeF sheet;        // the whole sheet
    QMarginsF margins;
    double scale = 1;    // size of a layout pixel on the paper, in 1/96 inch
    bool continuous = false;  // one page as long as the printout: the screen view
    QList<PrintPage> pages;

    int pageCount() const { return int(pages.size()); }
    QRectF printable() const { return QRectF(QPointF(0, 0), sheet).marginsRemoved(margins); }
};

// The pages of the printout on the form's sheet, shrunk to the sheet's printable width when the
// nested reports are wider. Each page starts with the form's header and
// ends with its footer; a nested report repeats its header on every page it runs on and puts its
// summary after its last row; a report starts on a new page when its header and first row do not
// fit. A page takes at least one row, so a band taller than the sheet cannot stop the count. An
// empty printout has no page.
PrintLayout paginate(const PrintForm& form);
// The printout as one page without breaks, as wide as its widest part: the view on screen when
// print preview is off.
PrintLayout continuousLayout(const PrintForm& form);

// The width of a nested report or of the form: the right edge of its rightmost visible column or
// object, in definition units; with several rows to a line, at least all their slots.
class Definition;
int contentWidth(const Definition& definition);
// The same width and the width of one slot on the sheet, in layout pixels: sizes across are
// converted by the face that prints the cells (printScale() of PagePainter.h).
double layoutWidth(const Definition& definition);
double layoutSlot(const Definition& definition);

// Rows to a line: the definition's nUp, at least 1. Row k (from 1) stands in line (k-1)/n, slot
// (k-1)%n; the detail band repeats for each slot, shifted by slotWidth.
int rowsAcross(const Definition& definition);
// The width of one slot in definition units: the right edge of the rightmost visible column.
int slotWidth(const Definition& definition);

// A page range as the print window takes it: page numbers and ranges "a-b" separated by ",",
// blanks allowed around them ("1-3, 5"). An empty text is every page. Pages beyond pageCount are
// left out; false with `error` set for any other text, a range running backwards, page 0 or a
// range that names no existing page.
bool parsePageRange(const QString& text, int pageCount, QList<int>& pages, QString* error = nullptr);

}  // namespace grid
