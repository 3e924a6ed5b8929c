#pragma once
#include "print/PictureDisplay.h"

#include <QPointer>

namespace print {

class PictureCanvas;

// The picture display drawn with Qt: pictures are read with Qt's image readers and come into
// the prepared rectangle as a wipe from the left; the canvas lies below the window's buttons.
class QtPictureDisplay : public PictureDisplay {
public:
    QtPictureDisplay();
    ~QtPictureDisplay() override;

    void jpegSize(const QString& file, long& width, long& height) override;
    void bmpSize(const QString& file, long& width, long& height) override;
    void setUp(QWidget* window, long x0, long y0, long x1, long y1, int delay, bool card) override;
    void playJpeg(const Play& play) override;
    void playBmp(const Play& play) override;
    void exit() override;

    // The prepared drawing area, null before setUp and after exit.
    QWidget* canvas() const;
    // An effect is still bringing the picture in.
    bool playing() const;

private:
    void play(const Play& p, const char* format);

    QPointer<PictureCanvas> canvas_;
};

}  // namespace print
