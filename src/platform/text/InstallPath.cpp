/*
 * Maps Windows-style names onto paths below the installation folder. overrideFolder holds the
 * folder given to setInstallFolder, installFolder falls back to the per-user data folder when none
 * is set, and resolve walks a path one component at a time, matching each against what is on disk
 * without regard to case.
 */
#include "platform/text/InstallPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace text {

namespace {

// A function-local static shared by every caller; empty means the default folder.
QString& overrideFolder() {
    static QString folder;
    return folder;
}

QString defaultFolder() {
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return location.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share/backoffice") : location;
}

// The spelling on disk of the entry of dir that matches name without regard to case.
QString actualName(const QString& dir, const QString& name) {
    // The exact spelling is tried first, so the folder is listed only when it does not match. A
    // missing folder lists nothing, and the name is kept.
    if (QFileInfo::exists(dir + u'/' + name))
        return name;
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
}

}  // namespace

QString installFolder() {
    const QString& folder = overrideFolder();
    return QDir::cleanPath(folder.isEmpty() ? defaultFolder() : folder);
}

void setInstallFolder(const QString& folder) {
    overrideFolder() = folder;
}

QString resolve(const QString& windowsPath) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    QString path = windowsPath.trimmed();
    path.replace(u'\\', u'/');
    bool rooted = path.startsWith(u'/');
    if (drive.match(path).hasMatch()) {
        path.remove(0, 2);
        rooted = true;
    }
    QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    // "." parts are removed before the ".." check, so "C:\tp\.\a" resolves to <folder>/a.
    parts.removeAll(QStringLiteral("."));
    if (parts.contains(QStringLiteral("..")))
        return {};
    // "tp" is dropped only from a rooted path; a relative "tp\x" keeps its "tp" folder.
    if (rooted && !parts.isEmpty() && parts.first().compare(QLatin1String("tp"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();

    QString current = installFolder();
    // Each part is matched inside the parent already resolved, so "C:\TP\TPSAVE.ini", with
    // "tpsave.INI" on disk, gives <folder>/tpsave.INI.
    for (const QString& part : parts)
        current += u'/' + actualName(current, part);
    return current;
}

}  // namespace text
