#pragma once
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace print {

// The display the picture viewer hands its file to, in place of the workstation's closed picture
// and LED display library: it measures a picture, prepares a rectangle of a window and plays the
// picture into it with a transition effect until told to exit. Sizes are pixels.
class PictureDisplay {
public:
    struct Play {
        long x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the rectangle prepared by setUp
        QString file;
        long effect = 0;      // how the picture comes in
        long outEffect = 0;   // how it goes when the next one comes
        long step = 1;        // how far the effect moves at each tick
        long speed = 10;      // milliseconds between ticks
        int pageDelay = 0;    // how long a picture stays in a slide show, seconds
        int beforeDelay = 0;  // wait before the effect starts, tenths of a second
        long background = 0;  // r + 256 g + 65536 b, behind the picture while it comes in
    };

    virtual ~PictureDisplay() = default;
    // The size of the JPEG or BMP picture in the file; width and height stay as they are when the
    // file cannot be read as such a picture.
    virtual void jpegSize(const QString& file, long& width, long& height) = 0;
    virtual void bmpSize(const QString& file, long& width, long& height) = 0;
    // Prepares the rectangle (x0, y0)-(x1, y1) of the window for drawing. `delay` and `card` are
    // settings of the LED card, which a screen has not.
    virtual void setUp(QWidget* window, long x0, long y0, long x1, long y1, int delay, bool card) = 0;
    virtual void playJpeg(const Play& play) = 0;
    virtual void playBmp(const Play& play) = 0;
    // Stops playing and drawing into the window.
    virtual void exit() = 0;
};

using PictureDisplayFactory = std::function<std::unique_ptr<PictureDisplay>()>;
// The display of the picture viewers opened from now on; an empty factory restores the display
// drawn with Qt.
void setPictureDisplayFactory(PictureDisplayFactory factory);
std::unique_ptr<PictureDisplay> makePictureDisplay();

}  // namespace print
