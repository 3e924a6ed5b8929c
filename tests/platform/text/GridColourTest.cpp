#include "platform/text/GridColour.h"
#include "platform/text/InstallPath.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace text;

namespace {

TEST(GridColour, ReadsThreeGroupsOfThreeCharacters) {
    const struct {
        const char* value;
        Rgb expected;
    } cases[] = {
        {"166202240", {166, 202, 240}},
        {"005066255", {5, 66, 255}},
        {"000000000", {0, 0, 0}},
        {"", {0, 0, 0}},
        {"1662", {166, 2, 0}},        // missing groups give 0
        {"abc202240", {0, 202, 240}},  // a group that is no number gives 0
        {"1 2202240", {0, 202, 240}},
        {"999300256", {255, 255, 255}},
        {"-12202240", {0, 202, 240}},
        {"166202240999", {166, 202, 240}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gridColourFromText(c.value), c.expected) << c.value;
}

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

TEST_F(GridColourFile, DefaultWithoutFileOrKey) {
    EXPECT_EQ(gridColour(), (Rgb{166, 202, 240}));
    QFile f(dir.filePath("tpsave.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[color]\r\nother=1\r\n");
    f.close();
    EXPECT_EQ(gridColour(), (Rgb{166, 202, 240}));
}

TEST_F(GridColourFile, SavedColourIsReadBack) {
    ASSERT_TRUE(setGridColour(5, 66, 255));
    EXPECT_EQ(gridColour(), (Rgb{5, 66, 255}));
    QFile f(dir.filePath("tpsave.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[color]\ndwcolor=005066255\n"));
}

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
