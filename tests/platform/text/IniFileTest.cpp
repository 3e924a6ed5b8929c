/*
 * Tests iniRead and iniWrite on a file in a temporary folder. Reading covers case-insensitive
 * names, trimmed blanks, quotes and a first-match rule, and writing must change one key while
 * every other byte stays. The fixture's put and bytes write and read the raw file, so expectations
 * are exact bytes, line ends and byte order marks included. Writes keep a GBK file in GBK, create
 * missing files and folders in UTF-8, and refuse names or values that cannot stay on one line,
 * leaving the file as it was.
 */
#include "platform/text/Cp936.h"
#include "platform/text/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace text;

namespace {

class IniFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // gtest builds a new fixture for each test, so every test gets its own folder and file path.
    QString path = dir.filePath("tpsave.INI");

    void put(const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // An absent or unreadable file reads as empty bytes, so a write that lost the file shows as a
    // mismatch.
    QByteArray bytes() {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniFile, ReadsOneKey) {
    const struct {
        const char* what;
        QByteArray file;
        const char* section;
        const char* key;
        QString expected;
    } cases[] = {
        {"plain", "[color]\ndwcolor=005066255\n", "color", "dwcolor", "005066255"},
        {"names in another case", "[COLOR]\r\nDwColor = 1 \r\n", "Color", "DWCOLOR", "1"},
        {"blanks around the name", "  [ color ]\n  dwcolor  =  7\n", "color", "dwcolor", "7"},
        {"quoted value", "[a]\nk=\" x \"\n", "a", "k", " x "},
        {"empty value is not the default", "[a]\nk=\n", "a", "k", ""},
        {"first of two sections", "[a]\nk=1\n[a]\nk=2\n", "a", "k", "1"},
        {"key of another section", "[b]\nk=1\n[a]\nj=2\n", "a", "k", "default"},
        {"key before any section", "k=1\n[a]\n", "a", "k", "default"},
        {"commented key", "[a]\n;k=1\n#k=2\n", "a", "k", "default"},
        {"missing section", "[b]\nk=1\n", "a", "k", "default"},
        {"no line end at the end", "[a]\nk=9", "a", "k", "9"},
        {"byte order mark", "\xef\xbb\xbf[a]\nk=1\n", "a", "k", "1"},
        {"value holding '='", "[a]\nk=x=y\n", "a", "k", "x=y"},
    };
    // One path serves all cases, each put overwriting the last file. Keys before any section or in
    // another section are not found, and a repeated section resolves to its first copy.
    for (const auto& c : cases) {
        put(c.file);
        EXPECT_EQ(iniRead(path, c.section, c.key, "default"), c.expected) << c.what;
    }
    // An absent file gives the default, not an error.
    EXPECT_EQ(iniRead(dir.filePath("missing.ini"), "a", "k", "default"), "default");
}

// The key's line keeps its indent and spelling but loses the old value and trailing comment. A
// missing key goes right after the section's last entry, ahead of comments and blank lines before
// the next section. A missing section is appended after a blank line. The file's CRLF or LF style
// is reused, with LF for an empty file.
TEST_F(IniFile, WritingKeepsEveryOtherByte) {
    const struct {
        const char* what;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"changes the one line",
         "; colours\r\n[other]\r\ndwcolor=1\r\n\r\n[Color]\r\n  DwColor = 1  ; old\r\nx=2\r\n[last]\r\ny=3",
         "; colours\r\n[other]\r\ndwcolor=1\r\n\r\n[Color]\r\n  DwColor = 005066255\r\nx=2\r\n[last]\r\ny=3"},
        {"adds a missing key after the section's last entry",
         "[color]\na=1\n; about the next section\n\n[other]\nb=2\n",
         "[color]\na=1\ndwcolor=005066255\n; about the next section\n\n[other]\nb=2\n"},
        {"adds a key to a section without entries at the end of the file",
         "[x]\r\n[color]", "[x]\r\n[color]\r\ndwcolor=005066255"},
        {"adds a missing section at the end",
         "[a]\nx=1", "[a]\nx=1\n\n[color]\ndwcolor=005066255\n"},
        {"keeps a byte order mark", "\xef\xbb\xbf" "dwcolor=0\n[color]\ndwcolor=1\n",
         "\xef\xbb\xbf" "dwcolor=0\n[color]\ndwcolor=005066255\n"},
        {"empty file", "", "[color]\ndwcolor=005066255\n"},
    };
    for (const auto& c : cases) {
        put(c.before);
        ASSERT_TRUE(iniWrite(path, "color", "dwcolor", "005066255")) << c.what;
        EXPECT_EQ(bytes(), c.after) << c.what;
        EXPECT_EQ(iniRead(path, "color", "dwcolor"), "005066255") << c.what;
    }
}

TEST_F(IniFile, CreatesAMissingFileAndItsFolderInUtf8) {
    const QString nested = dir.filePath("a/b/new.ini");
    ASSERT_TRUE(iniWrite(nested, "名称", "店名", "超市"));
    QFile f(nested);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QString::fromUtf8("[名称]\n店名=超市\n").toUtf8());
}

// Names and values round-trip through GBK bytes. A character GBK cannot hold fails the write with
// a message and leaves the file byte for byte unchanged.
TEST_F(IniFile, GbkFileStaysGbk) {
    const QString before = "; 颜色设置\r\n[color]\r\ndwcolor=166202240\r\n[名称]\r\n店名=超市\r\n";
    put(toGbk(before));
    EXPECT_EQ(iniRead(path, "名称", "店名"), "超市");

    ASSERT_TRUE(iniWrite(path, "名称", "店名", "新店"));
    ASSERT_TRUE(iniWrite(path, "名称", "地址", "北京路"));
    EXPECT_EQ(bytes(), toGbk(u"; 颜色设置\r\n[color]\r\ndwcolor=166202240\r\n[名称]\r\n店名=新店\r\n地址=北京路\r\n"));

    const QByteArray kept = bytes();
    QString error;
    EXPECT_FALSE(iniWrite(path, "名称", "店名", QString::fromUtf8("😀"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(bytes(), kept);
}

// Newlines in the value, '=' in the key, empty names, a key starting with '[' or ';', and ']' in
// the section are each refused with a message, and the file keeps its bytes.
TEST_F(IniFile, RefusesWhatCannotBeOneLine) {
    const QByteArray before = "[a]\nk=1\n";
    put(before);
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"a", "k", "two\nlines"},
        {"a", "k", "cr\r"},
        {"a", "k=x", "1"},
        {"a", "", "1"},
        {"a", "[k", "1"},
        {"a", ";k", "1"},
        {"a]", "k", "1"},
        {"", "k", "1"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(iniWrite(path, c.section, c.key, c.value, &error)) << c.section << " " << c.key;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(bytes(), before);
    }
}

// A folder at the target path cannot be replaced by a file, so the write must report failure and
// an error.
TEST_F(IniFile, WriteFailsWhenTheFileCannotBeReplaced) {
    const QString folderInTheWay = dir.filePath("taken");
    ASSERT_TRUE(QDir().mkpath(folderInTheWay));
    QString error;
    EXPECT_FALSE(iniWrite(folderInTheWay, "a", "k", "1", &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
