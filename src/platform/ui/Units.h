#pragma once
#include <QRect>

// Window geometry is given in the toolkit's window units. A unit is a quarter of the dialog font's
// average character width across and an eighth of its height down; at 96 dpi that is 32 units to
// 7 pixels across (about 4.57 a pixel) and 4 units a pixel down. Pixels here are Qt's
// device-independent pixels, so high-dpi screens scale as Qt scales the rest.
// Conversions round to the nearest whole number, halves away from zero.
namespace ui {

int unitsToPixelsX(int units);
int unitsToPixelsY(int units);
int pixelsToUnitsX(int pixels);
int pixelsToUnitsY(int pixels);
// A rectangle given in window units (position and size), in pixels.
QRect unitsRect(int x, int y, int width, int height);

}  // namespace ui
