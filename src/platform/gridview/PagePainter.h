#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace grid {

class FaceScale;
class PrintForm;
struct PrintLayout;

// One thing drawn on a page, placed on the sheet in layout pixels (1/96 inch from its corner).
struct PageItem {
    enum Kind { Fill, Text, Bitmap, Line, CheckBox };
    Kind kind = Text;
    QRectF rect;            // Line: from the top left to the bottom right corner
    QString text;           // Text; Bitmap: the file as the definition names it
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont font;
    QColor colour = Qt::black;
    QColor background;      // invalid: none
    bool border = false;
    bool checked = false;   // CheckBox
    int report = -1;        // the nested report it belongs to; -1 for the form's own bands
    QString object;         // the column or object it shows
    long long row = 0;      // the report's row for a detail item
};

// What a page shows, in painting order. Texts are evaluated for that page, so the page counter
// ("'共'+pageCount()+'页第'+page()+'页'") reads the final count. With a clip only the rows that
// meet it are made, so the long screen view stays cheap.
QList<PageItem> pageItems(const PrintForm& form, const PrintLayout& layout, int page, const QRectF& clip = QRectF());

// The face that prints cells without a face of their own, and how the definitions' sizes across
// become layout pixels with it (a cell's text stands one pixel inside each of its edges).
QFont printFace();
const FaceScale& printScale();

// The picture a bitmap names, resolved below the installation folder; null when the file is
// missing or unreadable. The screen bands draw with it too.
QImage picture(const QString& name);

// Paints items onto a painter whose units are layout pixels.
void paintItems(QPainter& painter, const QList<PageItem>& items);
void paintPage(QPainter& painter, const PrintForm& form, const PrintLayout& layout, int page,
               const QRectF& clip = QRectF());

// What lies under a point of a page: the nested report (by name, as a double click reports it)
// or the form's own object, and inside a report the column or object and the row.
struct PrintHit {
    QString object;   // the report's name inside a report, else the form's object; empty over nothing
    int report = -1;
    QString item;     // the column or object of the report under the point
    long long row = 0;
};
PrintHit hitTest(const PrintForm& form, const PrintLayout& layout, int page, const QPointF& point);

}  // namespace grid
