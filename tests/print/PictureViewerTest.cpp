/*
 * Tests the picture viewer window, which shows a JPEG or BMP file through a pluggable picture
 * display. A factory installs a recording display, and the tests check which calls the viewer
 * makes: measure the file, set the display up over the window, then play it. The format is chosen
 * by the last three characters of the file name, and the show starts from a posted event after
 * construction. Every way of closing must call exit once and last. A second fixture uses the Qt
 * display on real image files to check measuring, drawing below the buttons and stopping at close.
 */
#include "print/PrintWindows.h"
#include "print/QtPictureDisplay.h"
#include "print/w_disppic.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Records what the viewer asks of the display; every picture measures 320 x 200.
class FakeDisplay : public print::PictureDisplay {
public:
    // Holds a reference to the fixture's log, so the log must outlive every display the factory
    // makes.
    explicit FakeDisplay(QStringList& log) : log_(log) {}
    void jpegSize(const QString& file, long& w, long& h) override { measure(QStringLiteral("jpegSize"), file, w, h); }
    void bmpSize(const QString& file, long& w, long& h) override { measure(QStringLiteral("bmpSize"), file, w, h); }
    // Logs whether a window was given, then the rectangle, delay and card flag, e.g. setUp window
    // 0,0,320,200 1 1.
    void setUp(QWidget* window, long x0, long y0, long x1, long y1, int delay, bool card) override {
        log_ << QStringLiteral("setUp %1 %2,%3,%4,%5 %6 %7").arg(window ? "window" : "none").arg(x0).arg(y0).arg(x1).arg(y1).arg(delay).arg(card);
    }
    void playJpeg(const Play& p) override { play(QStringLiteral("playJpeg"), p); }
    void playBmp(const Play& p) override { play(QStringLiteral("playBmp"), p); }
    void exit() override { log_ << QStringLiteral("exit"); }

private:
    // Every file, present or not, measures 320 by 200, so the expected rectangle is always
    // 0,0,320,200.
    void measure(const QString& what, const QString& file, long& w, long& h) {
        log_ << what + QLatin1Char(' ') + file;
        w = 320;
        h = 200;
    }
    // Logs all the play parameters as one line in a fixed order, so a whole call compares as one
    // string.
    void play(const QString& what, const Play& p) {
        log_ << QStringLiteral("%1 %2,%3,%4,%5 %6 %7 %8 %9 %10 %11 %12 %13")
                    .arg(what)
                    .arg(p.x0).arg(p.y0).arg(p.x1).arg(p.y1)
                    .arg(p.file)
                    .arg(p.effect).arg(p.outEffect).arg(p.step).arg(p.speed)
                    .arg(p.pageDelay).arg(p.beforeDelay).arg(p.background);
    }
    QStringList& log_;
};

class PictureViewerTest : public ::testing::Test {
protected:
    testui::Scripted ui;
    QStringList log;

    void SetUp() override {
        // Every display the viewer asks for during the test records into this log.
        print::setPictureDisplayFactory([this] { return std::make_unique<FakeDisplay>(log); });
    }
    // An empty factory returns the viewer to its default display for later tests.
    void TearDown() override { print::setPictureDisplayFactory({}); }

    // The window takes the path from the message's stringparm when it is constructed.
    std::unique_ptr<w_disppic> open(const QString& path) {
        parm.stringparm = path;
        return std::make_unique<w_disppic>(parm);
    }
    ui::Message parm;
};

// The calls expected for a JPEG: measure, set up over the window with delay 1 and card on, then
// play with the effect values 30, 2, 1, 10, 5, 0, 0.
QStringList jpegRoute(const QString& path) {
    return {QStringLiteral("jpegSize ") + path, QStringLiteral("setUp window 0,0,320,200 1 1"),
            QStringLiteral("playJpeg 0,0,320,200 %1 30 2 1 10 5 0 0").arg(path)};
}

TEST_F(PictureViewerTest, ShowsOnceOpenByTheLastThreeCharacters) {
    struct Case {
        QString path;
        QStringList calls;
    };
    const QString bmp = QStringLiteral("/pics/商品.bmp");
    // Only names ending in jpg or bmp, in any case, are shown, even without a dot as in abcjpg.
    // a.jpeg ends in peg, so like gif, png or an empty path it gives no calls and no box.
    const Case cases[] = {
        {QStringLiteral("/pics/a.JPG"), jpegRoute(QStringLiteral("/pics/a.JPG"))},
        {QStringLiteral("/pics/abcjpg"), jpegRoute(QStringLiteral("/pics/abcjpg"))},
        {bmp,
         {QStringLiteral("bmpSize ") + bmp, QStringLiteral("setUp window 0,0,320,200 1 1"),
          QStringLiteral("playBmp 0,0,320,200 %1 30 2 1 10 5 0 0").arg(bmp)}},
        {QStringLiteral("/pics/a.jpeg"), {}},
        {QStringLiteral("/pics/a.gif"), {}},
        {QStringLiteral("/pics/a.png"), {}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        log.clear();
        auto w = open(c.path);
        // Building the window makes no display calls; processEvents delivers the posted click that
        // starts the show.
        EXPECT_TRUE(log.isEmpty()) << "the click is posted";
        QCoreApplication::processEvents();
        EXPECT_EQ(log, c.calls) << c.path.toStdString();
        // i_sm keeps the path as given, whether it was shown or not.
        EXPECT_EQ(w->i_sm, c.path);
    }
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::MessageBox), 0);
}

TEST_F(PictureViewerTest, ShowAgainRepeatsEveryStep) {
    auto w = open(QStringLiteral("/pics/a.jpg"));
    QCoreApplication::processEvents();
    // Clicking cb_1 runs the whole measure, set-up and play sequence again.
    w->cb_1->click();
    EXPECT_EQ(log, jpegRoute(QStringLiteral("/pics/a.jpg")) + jpegRoute(QStringLiteral("/pics/a.jpg")));
}

TEST_F(PictureViewerTest, EveryWayOfClosingStopsTheDisplay) {
    using Close = std::function<void(w_disppic&)>;
    // Each way of closing is applied twice, and then the window is destroyed; exit must still be
    // logged exactly once and as the last call.
    const QList<QPair<const char*, Close>> ways{
        {"button", [](w_disppic& w) { w.cb_2->click(); }},
        {"control menu", [](w_disppic& w) { w.close(); }},
        {"Esc", [](w_disppic& w) { w.reject(); }},
        {"destroyed", [](w_disppic&) {}},
    };
    for (const auto& [name, close] : ways) {
        log.clear();
        {
            auto w = open(QStringLiteral("/pics/a.bmp"));
            w->show();
            close(*w);
            close(*w);
        }
        EXPECT_EQ(log.count(QStringLiteral("exit")), 1) << name;
        EXPECT_EQ(log.last(), QStringLiteral("exit")) << name;
    }
}

TEST_F(PictureViewerTest, RegisteredByName) {
    // registerWindows makes w_disppic openable by name. The driver only checks the widget's type,
    // and the run is expected to end with the display's exit.
    print::registerWindows();
    ui->driveWindows([](QWidget* w, ui::Message&) { ASSERT_TRUE(qobject_cast<w_disppic*>(w)); });
    ui::openWithParm(QStringLiteral("w_disppic"), QStringLiteral("/pics/a.jpg"));
    EXPECT_EQ(log.last(), QStringLiteral("exit"));
}

// The display drawn with Qt, against real picture files.
class QtDisplayTest : public ::testing::Test {
protected:
    testui::Scripted ui;
    QTemporaryDir dir;

    // Writes a single-colour image of the given size and format into the temporary folder and
    // returns its path.
    QString picture(const char* name, const char* format, QColor colour, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // Pumps events until the display stops playing or five seconds pass, so a display that never
    // finishes ends the wait instead of hanging it.
    static void waitUntilShown(const print::QtPictureDisplay& d) {
        QDeadlineTimer deadline(5000);
        while (d.playing() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

TEST_F(QtDisplayTest, MeasuresJpegAndBmpFiles) {
    print::QtPictureDisplay d;
    long w = 0, h = 0;
    d.jpegSize(picture("a.jpg", "JPG", Qt::red, {120, 80}), w, h);
    EXPECT_EQ(QList<long>({w, h}), QList<long>({120, 80}));
    d.bmpSize(picture("b.bmp", "BMP", Qt::blue, {90, 60}), w, h);
    EXPECT_EQ(QList<long>({w, h}), QList<long>({90, 60}));
    w = h = 0;
    // A missing file leaves both sizes at 0.
    d.jpegSize(dir.filePath(QStringLiteral("missing.jpg")), w, h);
    EXPECT_EQ(QList<long>({w, h}), QList<long>({0, 0}));
}

TEST_F(QtDisplayTest, PlaysThePictureBelowTheButtonsAndStopsAtClose) {
    struct Case {
        const char* name;
        const char* format;
        QColor colour;
    };
    for (const Case& c : {Case{"big.JPG", "JPG", QColor(220, 20, 20)}, Case{"big.bmp", "BMP", QColor(20, 20, 220)}}) {
        const QString path = picture(c.name, c.format, c.colour, {700, 500});
        ui::Message parm;
        parm.stringparm = path;
        w_disppic w(parm);
        w.show();
        QCoreApplication::processEvents();
        // With no factory set, the window's display is the Qt one.
        auto* display = dynamic_cast<print::QtPictureDisplay*>(&w.display());
        ASSERT_TRUE(display);
        // A QPointer turns null when the canvas is deleted, which shows that closing the window
        // removed it.
        QPointer<QWidget> canvas = display->canvas();
        ASSERT_TRUE(canvas) << c.name;
        // The 700 by 500 picture is drawn at its own size from the window's top-left corner, under
        // the buttons.
        EXPECT_EQ(canvas->geometry(), QRect(0, 0, 700, 500));
        waitUntilShown(*display);
        EXPECT_FALSE(display->playing());
        // Samples the centre pixel. JPEG compression shifts colours slightly, so the red and blue
        // differences together only have to stay below 40.
        const QColor shown = canvas->grab().toImage().pixelColor(350, 250);
        EXPECT_LT(std::abs(shown.red() - c.colour.red()) + std::abs(shown.blue() - c.colour.blue()), 40) << c.name;
        // The picture covers the buttons' corner, and they stay on top.
        for (QPushButton* b : {w.cb_1, w.cb_2})
            EXPECT_EQ(w.childAt(b->geometry().center()), b) << c.name;

        w.cb_2->click();
        // Closing deletes the canvas later; sending the deferred deletions now lets the check see
        // that.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(canvas) << c.name;
        EXPECT_FALSE(display->playing());
    }
}

TEST_F(QtDisplayTest, AMissingFileShowsNothingAndSaysNothing) {
    ui::Message parm;
    parm.stringparm = dir.filePath(QStringLiteral("missing.jpg"));
    w_disppic w(parm);
    QCoreApplication::processEvents();
    auto* display = dynamic_cast<print::QtPictureDisplay*>(&w.display());
    ASSERT_TRUE(display);
    // A file that cannot be read never starts playing, and no message box is shown.
    EXPECT_FALSE(display->playing());
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::MessageBox), 0);
}

}  // namespace
