/*
 * Checks that switching to Chinese sets the default locale to zh_CN with metric measurement, and
 * installs the toolkit's dialog translations when their file is found. The fixture saves the
 * locale from before each test. In TearDown it removes and deletes any translator the test
 * installed and restores that locale.
 */
#include "platform/ui/Chinese.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Each test leaves the locale and the translators as it found them.
class ChineseTest : public ::testing::Test {
protected:
    QLocale before;
    QTranslator* installed = nullptr;
    void TearDown() override {
        if (installed) {
            QCoreApplication::removeTranslator(installed);
            delete installed;
        }
        QLocale::setDefault(before);
    }
    static QString printText() { return QCoreApplication::translate("QPrintDialog", "Print"); }
};

TEST_F(ChineseTest, TheToolkitsDialogsSpeakChineseInMillimetresWhenItsTranslationsAreInstalled) {
    // The test skips when the toolkit's Chinese translation file is absent, since the dialog text
    // could not change.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(QDir(folder).filePath(QStringLiteral("qtbase_zh_CN.qm"))))
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    // useChinese returns the translator it installed, or null when it found none.
    installed = ui::useChinese();
    ASSERT_TRUE(installed);
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    EXPECT_EQ(QLocale().measurementSystem(), QLocale::MetricSystem);
    EXPECT_EQ(printText(), QStringLiteral("打印"));
}

TEST_F(ChineseTest, WithoutTheTranslationsTheProgramRunsInTheChineseLocaleAndEnglishDialogs) {
    QTemporaryDir empty;
    // A folder with no translation files makes useChinese return null, yet the locale still
    // switches.
    installed = ui::useChinese(empty.path());
    EXPECT_FALSE(installed);
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    EXPECT_EQ(printText(), QStringLiteral("Print"));
}

}  // namespace
