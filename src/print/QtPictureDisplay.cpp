/*
 * Draws pictures with Qt as a wipe from the left. setUp puts a PictureCanvas child into the
 * window, below its other widgets. play reads the file and hands the image to the canvas, whose
 * timer widens the shown strip at each tick until the strip spans the canvas. exit stops the
 * canvas and removes it; setUp and the destructor call exit as well, so a display has at most one
 * canvas at a time.
 */
#include "print/QtPictureDisplay.h"

#include <QImageReader>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace print {

class PictureCanvas : public QWidget {
public:
    explicit PictureCanvas(QWidget* parent) : QWidget(parent) {
        // Clicks pass through the picture to the window beneath the canvas.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        timer_.setParent(this);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    }

    void start(const QImage& image, const QColor& background, int step, int speedMs, int beforeMs) {
        timer_.stop();
        image_ = image;
        background_ = background;
        // Resetting shown_ makes each start wipe in from the left edge. Example for step_ below: a
        // 400-pixel canvas at step 1 moves 10 pixels a tick and is full after 40 ticks; a canvas
        // under 40 pixels wide still moves 1 pixel a tick.
        shown_ = 0;
        // About forty ticks bring the picture in at step 1.
        step_ = std::max(1, int(width() * std::max(1, step) / 40));
        timer_.setInterval(std::max(1, speedMs));
        update();
        // An unreadable file gives a null image, which leaves the timer stopped and the canvas
        // blank, because paintEvent draws nothing for it.
        if (image_.isNull())
            return;
        if (beforeMs > 0)
            QTimer::singleShot(beforeMs, this, [this] { timer_.start(); });
        else
            timer_.start();
    }
    void stop() { timer_.stop(); }
    bool playing() const { return !image_.isNull() && shown_ < width(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (image_.isNull())
            return;
        p.fillRect(rect(), background_);
        // Only the columns 0 to shown_ of the scaled picture appear; the background fills the rest
        // of the canvas.
        p.setClipRect(QRect(0, 0, shown_, height()));
        p.drawImage(rect(), image_);
    }

private:
    void tick() {
        shown_ = std::min(width(), shown_ + step_);
        update();
        if (shown_ >= width())
            timer_.stop();
    }

    QTimer timer_;
    QImage image_;
    QColor background_;
    int shown_ = 0;
    int step_ = 1;
};

namespace {

void pictureSize(const QString& file, const char* format, long& width, long& height) {
    QImageReader reader(file, format);
    QSize size = reader.size();
    if (!size.isValid()) {
        const QImage image = reader.read();
        if (image.isNull())
            return;
        size = image.size();
    }
    width = size.width();
    height = size.height();
}

// Unpacks r + 256 g + 65536 b: the low byte is red, the next byte green and the byte after that
// blue.
QColor colourOf(long rgb) { return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)); }

}  // namespace

QtPictureDisplay::QtPictureDisplay() = default;

QtPictureDisplay::~QtPictureDisplay() { exit(); }

void QtPictureDisplay::jpegSize(const QString& file, long& width, long& height) { pictureSize(file, "jpeg", width, height); }

void QtPictureDisplay::bmpSize(const QString& file, long& width, long& height) { pictureSize(file, "bmp", width, height); }

void QtPictureDisplay::setUp(QWidget* window, long x0, long y0, long x1, long y1, int, bool) {
    exit();
    if (!window)
        return;
    canvas_ = new PictureCanvas(window);
    // The point (x1, y1) is taken as lying outside the rectangle, so the canvas is x1 - x0 pixels
    // wide and y1 - y0 pixels high.
    canvas_->setGeometry(QRect(QPoint(int(x0), int(y0)), QPoint(int(x1) - 1, int(y1) - 1)));
    // The window's buttons stay above the picture.
    canvas_->lower();
    canvas_->show();
}

void QtPictureDisplay::play(const Play& p, const char* format) {
    if (!canvas_)
        return;
    QImageReader reader(p.file, format);
    reader.setAutoTransform(true);
    canvas_->start(reader.read(), colourOf(p.background), int(p.step), int(p.speed), p.beforeDelay * 100);
}

void QtPictureDisplay::playJpeg(const Play& p) { play(p, "jpeg"); }

void QtPictureDisplay::playBmp(const Play& p) { play(p, "bmp"); }

void QtPictureDisplay::exit() {
    if (!canvas_)
        return;
    canvas_->stop();
    canvas_->hide();
    // deleteLater leaves the deletion to the event loop. QPointer goes null by itself if the
    // window deletes the canvas first.
    canvas_->deleteLater();
    canvas_ = nullptr;
}

QWidget* QtPictureDisplay::canvas() const { return canvas_; }

bool QtPictureDisplay::playing() const { return canvas_ && canvas_->playing(); }

}  // namespace print
