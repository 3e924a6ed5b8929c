/*
 * Checks how bitmap objects of a grid definition are drawn: on a summary band strip and over the
 * column headers of a full grid view. The fixture points the install folder at a temporary
 * directory and writes an 8 by 8 red logo.png there before each test, and clears the folder again
 * afterwards. Each test reads the colour at the centre of a picture's rectangle to tell whether
 * the picture was painted.
 */
#include "GridFixture.h"
#include "platform/gridview/GridBand.h"
#include "platform/gridview/GridView.h"
#include "platform/ui/Units.h"
#include "platform/text/InstallPath.h"

#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>

using namespace grid;

namespace {

// Two summary pictures differ only in their file: the test expects "logo" to be drawn red from the
// logo.png written in SetUp, though its path names another folder and case, while "lost" names a
// file that is never written; "mark" sits in the header band.
const char* kWithPicture = R"j({
  "select": "SELECT xm FROM jygtab",
  "bands": {"header": 76, "detail": 76, "summary": 120, "footer": 0},
  "columns": [ {"name": "xm", "type": "char(8)", "x": 9, "width": 300} ],
  "objects": [
    {"name": "logo", "kind": "bitmap", "band": "summary", "file": "C:\\TP\\LOGO.PNG", "x": 40, "y": 8, "width": 200, "height": 80},
    {"name": "lost", "kind": "bitmap", "band": "summary", "file": "C:\\TP\\none.png", "x": 400, "y": 8, "width": 200, "height": 80},
    {"name": "mark", "kind": "bitmap", "band": "header", "file": "logo.png", "x": 60, "y": 8, "width": 120, "height": 48}
  ]})j";

class BandPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Set before the image is saved so the grid finds logo.png through the install folder;
        // TearDown resets it so later tests do not see this directory.
        text::setInstallFolder(dir.path());
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("logo.png"))));
    }
    void TearDown() override { text::setInstallFolder({}); }

    QTemporaryDir dir;
};

TEST_F(BandPictureTest, PictureIsDrawnAtItsPlaceAndAMissingFileDrawsNothing) {
    DataStore store;
    store.setDefinition(gridtest::define(kWithPicture));
    // The band is grabbed without being shown, so the image holds exactly what its paint pass
    // draws.
    GridBand band(Band::Summary);
    band.resize(800, 10);
    band.setSource(&store, nullptr);
    const QImage shot = band.grab().toImage();
    // The colour of an unpainted strip, used both for the missing file and for the area outside
    // the pictures.
    const QColor empty = band.palette().color(QPalette::Base);

    const struct {
        const char* object;
        QColor expected;
    } cases[] = {{"logo", Qt::red}, {"lost", empty}};
    for (const auto& c : cases) {
        const QRect r = band.objectRect(store.definition().objectIndex(QString::fromLatin1(c.object)));
        // An empty rectangle would make the centre check meaningless, so the object's place must
        // be known first.
        ASSERT_FALSE(r.isEmpty()) << c.object;
        EXPECT_EQ(shot.pixelColor(r.center()), c.expected) << c.object;
    }
    // Outside the picture the strip stays as it was.
    EXPECT_EQ(shot.pixelColor(1, band.height() - 2), empty);
}

TEST_F(BandPictureTest, HeaderPictureIsDrawnOverTheColumnHeaders) {
    DataStore store;
    store.setDefinition(gridtest::define(kWithPicture));
    GridView view;
    view.setDataStore(&store);
    view.resize(600, 200);
    view.show();
    // The header paints only once the window is exposed; grabbing earlier could give a blank
    // header.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QWidget* header = view.table()->horizontalHeader()->viewport();
    const QImage shot = header->grab().toImage();
    // "xm" starts at 9 units: the picture stands 51 units into its section, on the grid's face.
    const FaceScale& face = view.faceScale();
    const Definition& d = store.definition();
    // Column "xm" starts at 9 units and "mark" at 60, so the picture starts 51 units into section
    // 0; x and width go through the grid's face scale, y and height through plain unit conversion.
    const QRect at(view.table()->horizontalHeader()->sectionViewportPosition(0) + qRound(face.x(d, 60) - face.x(d, 9)),
                   ui::unitsToPixelsY(8), qRound(face.span(d, 60, 120)), ui::unitsToPixelsY(48));
    EXPECT_EQ(shot.pixelColor(at.center()), QColor(Qt::red));
    // Three pixels past the right edge must not be red, so the picture is not stretched wider than
    // its 120 units.
    EXPECT_NE(shot.pixelColor(at.right() + 3, at.center().y()), QColor(Qt::red));
}

}  // namespace
