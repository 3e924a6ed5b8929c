/*
 * Converts window units to pixels and back at 32 units to 7 pixels across and 4 units to a pixel
 * down, rounding each result once.
 */
#include "platform/ui/Units.h"

#include <cmath>

namespace ui {

namespace {

constexpr double kUnitsPerPixelY = 4.0;

int nearest(double v) {
    return int(std::lround(v));
}

}  // namespace

int unitsToPixelsX(int units) {
    // Example: 100 units give 21.875, rounded to 22 pixels.
    return nearest(units * 7.0 / 32.0);
}

int unitsToPixelsY(int units) {
    return nearest(units / kUnitsPerPixelY);
}

int pixelsToUnitsX(int pixels) {
    return nearest(pixels * 32.0 / 7.0);
}

int pixelsToUnitsY(int pixels) {
    return nearest(pixels * kUnitsPerPixelY);
}

QRect unitsRect(int x, int y, int width, int height) {
    return {unitsToPixelsX(x), unitsToPixelsY(y), unitsToPixelsX(width), unitsToPixelsY(height)};
}

}  // namespace ui
