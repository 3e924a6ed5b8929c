#include "shared/Connections.h"

#include "platform/db/Transaction.h"
#include "platform/text/IniFile.h"
#include "platform/text/InstallPath.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString serversFile() { return QDir(text::installFolder()).filePath(QStringLiteral("servers.ini")); }

}  // namespace

QString serverTarget(int store) {
    const QString target = text::iniRead(serversFile(), QStringLiteral("servers"), QString::number(store), QString());
    if (target.isEmpty() || target.startsWith(QLatin1String("postgres"), Qt::CaseInsensitive))
        return target;
    return QFileInfo(target).isAbsolute() ? target : QDir(text::installFolder()).filePath(target);
}

void setServerTarget(int store, const QString& target) {
    text::iniWrite(serversFile(), QStringLiteral("servers"), QString::number(store), target);
}

bool f_conn(int which, int store) {
    const QString target = serverTarget(store);
    db::Transaction& t = which == 0 ? db::sqlca() : db::sqlc2();
    if (target.isEmpty()) {
        t.sqlcode = db::Transaction::Error;
        t.sqlerrtext = QStringLiteral("没有设置 %1 号店的数据库服务器").arg(store);
        return false;
    }
    // An existing server only: a store number never creates a database by itself.
    return t.connect(target, false);
}
