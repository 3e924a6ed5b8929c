/*
 * Makes Chinese (China) the default locale, then loads the toolkit's qtbase translation for it
 * from the given folder or the toolkit's own, and installs it.
 */
#include "platform/ui/Chinese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace ui {

QTranslator* useChinese(const QString& folder) {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    // QLocale() is now the default just set, so the file sought is qtbase_zh_CN or a fallback such
    // as qtbase_zh; on failure the unique_ptr deletes the translator.
    if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), from))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator.release();
}

}  // namespace ui
