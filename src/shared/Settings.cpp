/*
 * Locates backoffice.ini in the installation folder on each call and reads one key of one section
 * from it, passing defaultValue on to the reader.
 */
#include "shared/Settings.h"

#include "platform/text/IniFile.h"
#include "platform/text/InstallPath.h"

#include <QDir>

QString settingsFile() { return QDir(text::installFolder()).filePath(QStringLiteral("backoffice.ini")); }

QString setting(const QString& section, const QString& key, const QString& defaultValue) {
    return text::iniRead(settingsFile(), section, key, defaultValue);
}
