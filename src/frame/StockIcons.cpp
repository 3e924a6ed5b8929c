/*
 * Draws the toolbar's pictures in code instead of loading image files. Each stock name maps to a
 * function that paints on a transparent 32 by 32 pixmap. stockIcon wraps the result in an icon the
 * first time a name is asked for and returns the cached icon after that. The helpers share the
 * palette constants and one coordinate space, so the shapes stay within 0 to 31 on both axes.
 * frameIcon paints its house picture once and keeps it.
 */
#include "frame/StockIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace frame {
namespace {

// All drawing coordinates assume this size; the menu's toolbar shows the icons at 24 by 24.
constexpr int kSize = 32;
const QColor kInk(40, 60, 110);
const QColor kPaper(250, 250, 245);
const QColor kRed(200, 40, 40);
const QColor kGreen(30, 140, 60);

using Painter = std::function<void(QPainter&)>;

// The triangle always spans y 7 to 25 with its point at mid-height 16; x and w set only its
// horizontal place. VCRFirst's triangle, from 10 to 24, sits right of its bar at 6 to 8, and
// VCRLast mirrors that.
void triangle(QPainter& p, bool left, int x, int w) {
    QPainterPath path;
    if (left) {
        path.moveTo(x + w, 7);
        path.lineTo(x, 16);
        path.lineTo(x + w, 25);
    } else {
        path.moveTo(x, 7);
        path.lineTo(x + w, 16);
        path.lineTo(x, 25);
    }
    path.closeSubpath();
    p.fillPath(path, kInk);
}

void sheet(QPainter& p, const QRect& r) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(r);
}

// The shaft runs from y 4 to 20 in both directions. A down head reaches 23, below the shaft; an up
// head reaches 2, above it. The base line at y 27 is the same for both.
void arrow(QPainter& p, bool down, const QColor& c) {
    p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(16, 4, 16, 20);
    QPainterPath head;
    if (down) {
        head.moveTo(9, 15);
        head.lineTo(16, 23);
        head.lineTo(23, 15);
    } else {
        head.moveTo(9, 10);
        head.lineTo(16, 2);
        head.lineTo(23, 10);
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(head);
    p.setPen(QPen(kInk, 2));
    p.drawLine(6, 27, 26, 27);
}

void pen(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(240, 200, 80));
    QPolygonF body;
    body << QPointF(8, 24) << QPointF(22, 6) << QPointF(26, 10) << QPointF(12, 28);
    p.drawPolygon(body);
    p.drawLine(QPointF(8, 24), QPointF(6, 30));
}

// Each rectangle is a sheet with a solid 4-pixel strip across its top edge, which is how the
// Cascade, Layer and Tile pictures show windows.
void windows(QPainter& p, const QList<QRect>& rects) {
    for (const QRect& r : rects) {
        sheet(p, r);
        p.fillRect(QRect(r.x(), r.y(), r.width(), 4), kInk);
    }
}

// Built on the first call and kept for the program's life. Its keys must match the picture names
// in the menu table, or that button gets an empty icon.
const QHash<QString, Painter>& painters() {
    static const QHash<QString, Painter> all{
        {"VCRFirst!",
         [](QPainter& p) {
             p.fillRect(6, 7, 3, 18, kInk);
             triangle(p, true, 10, 14);
         }},
        {"VCRPrior!", [](QPainter& p) { triangle(p, true, 9, 14); }},
        {"VCRNext!", [](QPainter& p) { triangle(p, false, 9, 14); }},
        {"VCRLast!",
         [](QPainter& p) {
             triangle(p, false, 8, 14);
             p.fillRect(23, 7, 3, 18, kInk);
         }},
        {"Insert5!",
         [](QPainter& p) {
             p.fillRect(14, 5, 5, 22, kGreen);
             p.fillRect(5, 14, 22, 5, kGreen);
         }},
        {"Custom094!",
         [](QPainter& p) {
             p.setPen(QPen(kRed, 4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(8, 8, 24, 24);
             p.drawLine(24, 8, 8, 24);
         }},
        {"Save!",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(QColor(70, 100, 170));
             p.drawRect(5, 5, 22, 22);
             p.fillRect(10, 6, 12, 8, kPaper);
             p.fillRect(9, 18, 14, 9, QColor(220, 220, 220));
         }},
        {"Custom074!",
         [](QPainter& p) {
             sheet(p, QRect(9, 4, 14, 9));
             p.setBrush(QColor(150, 150, 160));
             p.drawRoundedRect(4, 12, 24, 11, 2, 2);
             sheet(p, QRect(9, 19, 14, 9));
         }},
        {"SetVariable!", [](QPainter& p) { arrow(p, true, kGreen); }},
        {"Custom072!", [](QPainter& p) { pen(p); }},
        {"Undo!",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
             // Qt measures arc angles in sixteenths of a degree. The arc starts at the top and
             // sweeps 270 degrees counterclockwise, leaving the upper right quarter open where the
             // arrowhead sits.
             p.drawArc(QRect(7, 7, 18, 18), 90 * 16, 270 * 16);
             QPainterPath head;
             head.moveTo(16, 2);
             head.lineTo(22, 7);
             head.lineTo(16, 12);
             head.closeSubpath();
             p.fillPath(head, kInk);
         }},
        {"DeclareVariable!", [](QPainter& p) { arrow(p, false, kInk); }},
        {"Custom001!",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 3));
             p.setBrush(QColor(200, 230, 250));
             p.drawEllipse(QRect(5, 5, 15, 15));
             p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(19, 19, 27, 27);
         }},
        {"Compute5!",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 2));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRect(5, 5, 7, 7));
             p.drawEllipse(QRect(20, 20, 7, 7));
             p.setPen(QPen(kInk, 3));
             p.drawLine(24, 6, 8, 26);
         }},
        {"EditStops5!",
         [](QPainter& p) {
             pen(p);
             p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(18, 20, 28, 30);
             p.drawLine(28, 20, 18, 30);
         }},
        {"SelectReturn!",
         [](QPainter& p) {
             for (int x : {5, 13, 21}) {
                 p.setPen(QPen(kInk, 1.5));
                 p.setBrush(kPaper);
                 p.drawRect(x, 5, 6, 22);
                 p.fillRect(x, 5, 6, 4, kInk);
             }
         }},
        {"Compute!",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(QColor(210, 210, 200));
             p.drawRoundedRect(7, 3, 18, 26, 2, 2);
             p.fillRect(10, 6, 12, 6, QColor(190, 220, 190));
             // Keys sit on a 4-pixel pitch and are 3 pixels wide: columns start at x 10, 14 and
             // 18, and rows at y 15, 19 and 23.
             for (int row = 0; row < 3; ++row)
                 for (int col = 0; col < 3; ++col)
                     p.fillRect(10 + col * 4, 15 + row * 4, 3, 3, kInk);
         }},
        {"Custom063!",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 2));
             p.setBrush(kPaper);
             p.drawEllipse(QRect(4, 4, 24, 24));
             p.drawLine(16, 16, 16, 8);
             p.drawLine(16, 16, 22, 19);
         }},
        {"Report!",
         [](QPainter& p) {
             sheet(p, QRect(8, 3, 16, 26));
             p.setPen(QPen(kInk, 1));
             // Five rule lines, at y 9, 13, 17, 21 and 25, all inside the sheet, which ends at y
             // 29.
             for (int y = 9; y < 26; y += 4)
                 p.drawLine(11, y, 21, y);
         }},
        {"Cascade!",
         [](QPainter& p) {
             windows(p, {QRect(3, 3, 16, 12), QRect(8, 9, 16, 12), QRect(13, 15, 16, 12)});
         }},
        {"Layer!", [](QPainter& p) { windows(p, {QRect(4, 4, 24, 24)}); }},
        {"Tile!",
         [](QPainter& p) {
             windows(p, {QRect(3, 4, 12, 24), QRect(17, 4, 12, 24)});
         }},
        {"Exit!",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(QColor(160, 110, 60));
             p.drawRect(5, 4, 13, 24);
             p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(14, 16, 28, 16);
             p.drawLine(23, 11, 28, 16);
             p.drawLine(23, 21, 28, 16);
         }},
    };
    return all;
}

QIcon paint(const Painter& draw) {
    QPixmap pixmap(kSize, kSize);
    // The transparent fill lets the unpainted corners show the toolbar behind the icon.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // The painter is ended before the pixmap goes into the icon, so all drawing is finished in it.
    p.end();
    return QIcon(pixmap);
}

}  // namespace

QIcon stockIcon(const QString& name) {
    // The cache lives for the whole run. An unknown name is never put in it, so it returns a null
    // icon each time it is asked for.
    static QHash<QString, QIcon> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    const auto painter = painters().constFind(name);
    if (painter == painters().constEnd())
        return {};
    // insert returns an iterator to the stored icon, so the new icon is cached and returned in one
    // step.
    return *cache.insert(name, paint(*painter));
}

QIcon frameIcon() {
    // Initialised on the first call only; later calls return the same icon.
    static const QIcon icon = paint([](QPainter& p) {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(230, 120, 40));
        QPolygonF roof;
        roof << QPointF(3, 13) << QPointF(16, 3) << QPointF(29, 13);
        p.drawPolygon(roof);
        p.setBrush(kPaper);
        p.drawRect(6, 13, 20, 16);
        p.fillRect(13, 19, 6, 10, kInk);
    });
    return icon;
}

}  // namespace frame
