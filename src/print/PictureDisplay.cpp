/*
 * Keeps one process-wide factory; makePictureDisplay calls it when it is set and otherwise builds
 * the display drawn with Qt.
 */
#include "print/PictureDisplay.h"

#include "print/QtPictureDisplay.h"

namespace print {
namespace {

PictureDisplayFactory& factory() {
    static PictureDisplayFactory f;
    return f;
}

}  // namespace

void setPictureDisplayFactory(PictureDisplayFactory f) { factory() = std::move(f); }

std::unique_ptr<PictureDisplay> makePictureDisplay() {
    if (factory())
        return factory()();
    return std::make_unique<QtPictureDisplay>();
}

}  // namespace print
