#pragma once

class QFont;

namespace grid {

class Definition;

// Sizes across in the grid definitions were laid out for 宋体 at 12 pixels: a digit or another
// half-width character 6 pixels wide, a Chinese character 12, at 7/32 pixel a unit. A face that
// draws the same text wider needs wider columns, so sizes across are converted by the face that
// shows them: a unit grows by the larger of the face's digit and Chinese widths against those of
// the reference face. Each column also gets the room its cell loses to its margins, and one
// half-width character of the face: the layouts count a character that only begins inside a
// column as held by it (a 13-digit barcode in 340 units holds 12.4 characters of the reference).
//
// Across a whole definition the conversion maps positions: a column keeps its place among the
// others, and what stands over a column (its header texts, its summary fields) stretches with it.
class FaceScale {
public:
    // The plain conversion: 7/32 pixel a unit, nothing added.
    FaceScale() = default;
    // `margins`: the pixels a cell of that face loses to its left and right margins together.
    FaceScale(const QFont& face, double margins);

    // Pixels a unit across, and the pixels added to every column.
    double perUnit() const { return perUnit_; }
    double padding() const { return padding_; }

    // A column of `units` in whole pixels; 0 for 0.
    int columnPixels(int units) const;
    // The units of a column `pixels` wide, at least 1. A width in pixels turned into units and back
    // is the same width, so a layout written back from the screen keeps its widths.
    int columnUnits(int pixels) const;

    // A position across the definition (units from its left edge) in pixels: every visible column
    // of positive width that ends at or before it adds its padding, one that it falls inside the
    // part of it that it passes.
    double x(const Definition& definition, double units) const;
    // The pixels that the span of `width` units from `units` takes.
    double span(const Definition& definition, double units, double width) const;

private:
    double perUnit_ = 7.0 / 32.0;
    double padding_ = 0;
};

}  // namespace grid
