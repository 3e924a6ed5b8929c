/*
 * Tests the grid colour setting: parsing and writing its nine-digit text, and reading and saving
 * it in tpsave.INI inside the folder given to setInstallFolder. The file fixture points that
 * folder at a fresh temporary directory for each test and resets it afterward, so no test reaches
 * a real install folder.
 */
#include "platform/text/GridColour.h"
#include "platform/text/InstallPath.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace text;

namespace {

// Only nine digits with every group up to 255 make a colour; anything else is the default, never
// a black grid.
TEST(GridColour, OnlyAValidNineDigitColourApplies) {
    // The colour expected for every rejected value.
    const Rgb fallback{166, 202, 240};
    // The text is split into three groups of three digits. Surrounding blanks are trimmed, but
    // full-width digits, signs, letters, a wrong length or any group above 255 give the fallback.
    const struct {
        const char* value;
        Rgb expected;
    } cases[] = {
        {"166202240", {166, 202, 240}},
        {"005066255", {5, 66, 255}},
        {"000000000", {0, 0, 0}},
        {"255000000", {255, 0, 0}},
        {" 192192192 ", {192, 192, 192}},
        {"", fallback},
        {"12", fallback},
        {"1662", fallback},
        {"abc202240", fallback},
        {"1 2202240", fallback},
        {"16620224O", fallback},
        {"-12202240", fallback},
        {"166202240999", fallback},
        {"256000000", fallback},
        {"000256000", fallback},
        {"999300256", fallback},
        {"１６６２０２２４０", fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gridColourFromText(QString::fromUtf8(c.value)), c.expected) << c.value;
}

// Each component is clamped to 0..255 before padding to three digits: 300 → 255, -1 → 000.
TEST(GridColour, WritesNineDigits) {
    EXPECT_EQ(gridColourText(5, 66, 255), "005066255");
    EXPECT_EQ(gridColourText(0, 0, 0), "000000000");
    EXPECT_EQ(gridColourText(300, -1, 7), "255000007");
}

class GridColourFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override { setInstallFolder(dir.path()); }
    void TearDown() override { setInstallFolder({}); }
};

// Neither a missing file, a section without the key, nor a non-numeric value yields black.
TEST_F(GridColourFile, DefaultWithoutFileKeyOrValidValue) {
    EXPECT_EQ(gridColour(), (Rgb{166, 202, 240}));
    QFile f(dir.filePath("tpsave.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[color]\r\nother=1\r\n");
    f.close();
    EXPECT_EQ(gridColour(), (Rgb{166, 202, 240}));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[color]\r\ndwcolor=black\r\n");
    f.close();
    EXPECT_EQ(gridColour(), (Rgb{166, 202, 240}));
}

TEST_F(GridColourFile, SavedColourIsReadBack) {
    // With no file present, saving creates it with LF line ends.
    ASSERT_TRUE(setGridColour(5, 66, 255));
    EXPECT_EQ(gridColour(), (Rgb{5, 66, 255}));
    QFile f(dir.filePath("tpsave.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[color]\ndwcolor=005066255\n"));
}

// When only a differently cased tpsave.ini exists, reading and writing both use it. The write
// keeps its section and key spelling and CRLF ends and creates no second file.
TEST_F(GridColourFile, UsesTheFileAsSpelledOnDisk) {
    QFile f(dir.filePath("TPSAVE.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Color]\r\nDWCOLOR=192192192\r\n");
    f.close();
    EXPECT_EQ(gridColour(), (Rgb{192, 192, 192}));
    ASSERT_TRUE(setGridColour(0, 0, 0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[Color]\r\nDWCOLOR=000000000\r\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath("tpsave.INI")));
}

}  // namespace
