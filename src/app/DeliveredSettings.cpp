/*
 * Copies the settings template from the program's resources to the settings file path, only when
 * no file exists there yet.
 */
#include "app/DeliveredSettings.h"

#include "shared/Settings.h"

#include <QFile>
#include <QFileInfo>

bool installDeliveredSettings(QString& error) {
    const QString target = settingsFile();
    if (QFileInfo::exists(target))
        return true;
    QFile source(QStringLiteral(":/resources/settings/backoffice.ini"));
    if (!source.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("程序缺少设置文件模板");
        return false;
    }
    QFile out(target);
    // NewOnly makes the open fail if a file appeared after the existence check. A failed open,
    // write or flush each returns false with the file's error text.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(source.readAll()) < 0 || !out.flush()) {
        error = QStringLiteral("无法写入设置文件 %1：%2").arg(target, out.errorString());
        out.remove();
        return false;
    }
    return true;
}
