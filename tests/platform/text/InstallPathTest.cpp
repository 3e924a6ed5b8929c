/*
 * Checks that Windows-style paths are mapped below a chosen install folder, taking the letter case
 * of files already on disk, and refused when they would climb out of it. The fixture points the
 * folder at a fresh temporary directory and builds a mixed-case tree in it. Afterwards it resets
 * the folder, so each test starts from the same tree and leaves no folder set behind.
 */
#include "platform/text/InstallPath.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace text;

namespace {

class InstallPath : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root;

    void SetUp() override {
        // Each expected result is built as root plus a suffix, so root is cleaned first to match
        // the form resolve returns.
        root = QDir::cleanPath(dir.path());
        setInstallFolder(root);
        // The mixed-case names Bmp, T_tpw.bmp and Tpsave.ini are what the cases expect back,
        // whatever case the input uses.
        ASSERT_TRUE(QDir(root).mkpath("Bmp"));
        touch("Bmp/T_tpw.bmp");
        touch("Tpsave.ini");
    }
    // An empty folder restores the default location for the tests that follow.
    void TearDown() override { setInstallFolder({}); }

    // Opening for writing is enough to create the empty file.
    void touch(const QString& name) {
        QFile f(root + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(InstallPath, ResolvesBelowTheFolderWithTheCaseOnDisk) {
    const struct {
        const char* windowsPath;
        const char* below;  // null when refused
    } cases[] = {
        {"C:\\tp\\tpsave.INI", "/Tpsave.ini"},
        {"c:\\TP\\TPSAVE.INI", "/Tpsave.ini"},
        {"C:/tp/bmp/t_tpw.bmp", "/Bmp/T_tpw.bmp"},
        {"c:\\TP\\bmp\\t_tpw.bmp", "/Bmp/T_tpw.bmp"},
        {"\\tp\\BMP\\T_TPW.BMP", "/Bmp/T_tpw.bmp"},
        {"bmp\\t_tpw.bmp", "/Bmp/T_tpw.bmp"},
        {"C:\\tp\\t_tph.ani", "/t_tph.ani"},             // not there: kept as written
        {"C:\\tp\\bmp\\new\\x.bmp", "/Bmp/new/x.bmp"},
        {"C:\\tp\\.\\bmp\\\\t_tpw.bmp", "/Bmp/T_tpw.bmp"},
        {"tp\\x.txt", "/tp/x.txt"},                       // relative: "tp" is a folder below
        {"C:\\tpx\\a.txt", "/tpx/a.txt"},
        {"D:\\data\\x.txt", "/data/x.txt"},              // another drive: the drive goes
        {"/etc/passwd", "/etc/passwd"},
        {"C:\\tp\\", ""},
        {"C:\\tp\\..\\..\\etc\\passwd", nullptr},
        {"..\\x.txt", nullptr},
        {"bmp/../../x.txt", nullptr},
        {"C:..\\x", nullptr},
    };
    for (const auto& c : cases) {
        const QString expected = c.below ? root + c.below : QString();
        EXPECT_EQ(resolve(c.windowsPath), expected) << c.windowsPath;
    }
}

// With no folder set, the install folder falls back to the application's per-user writable data
// location, and resolved paths land below it.
TEST_F(InstallPath, DefaultsToThePerUserDataFolder) {
    setInstallFolder({});
    EXPECT_EQ(installFolder(), QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    EXPECT_TRUE(resolve("C:\\tp\\tpsave.INI").startsWith(installFolder() + "/"));
}

}  // namespace
