/*
 * Converts definition sizes across into pixels for one face. The constructor sets a per-unit scale
 * and a per-column padding. columnPixels and columnUnits convert single widths, x maps positions
 * across a definition by adding the padding of passed columns, and span is the difference of two
 * positions.
 */
#include "platform/gridview/FaceScale.h"

#include "platform/grid/Definition.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace grid {
namespace {

// The reference face: 宋体 at 12 pixels.
constexpr double kHalfWidth = 6;
constexpr double kFullWidth = 12;
constexpr double kPixelsPerUnit = 7.0 / 32.0;

}  // namespace

FaceScale::FaceScale(const QFont& face, double margins) {
    const QFontMetricsF m(face);
    const double digit = m.horizontalAdvance(QLatin1Char('0'));
    const double chinese = m.horizontalAdvance(QChar(0x4E2D));  // 中
    // For example, a face with a 7-pixel digit and a 12-pixel 中 gives grow = max(7/6, 12/12) ≈
    // 1.17.
    const double grow = std::max(digit / kHalfWidth, chinese / kFullWidth);
    // Written negated so that a NaN ratio also keeps the defaults.
    if (!(grow > 0))
        return;  // a face without glyphs: the plain conversion
    perUnit_ = kPixelsPerUnit * grow;
    padding_ = std::max(0.0, margins) + kHalfWidth * grow;
}

int FaceScale::columnPixels(int units) const {
    if (units <= 0)
        return 0;
    return int(std::lround(units * perUnit_ + padding_));
}

int FaceScale::columnUnits(int pixels) const {
    return std::max(1, int(std::lround((pixels - padding_) / perUnit_)));
}

double FaceScale::x(const Definition& d, double units) const {
    double px = units * perUnit_;
    if (padding_ <= 0)
        return px;
    for (const Column& c : d.columns)
        if (c.visible && c.width > 0)
            px += padding_ * std::clamp((units - c.x) / c.width, 0.0, 1.0);
    return px;
}

double FaceScale::span(const Definition& d, double units, double width) const {
    return x(d, units + width) - x(d, units);
}

}  // namespace grid
