#include "app/Startup.h"

#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/text/InstallPath.h"
#include "shared/Connections.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString demoDatabasePath() { return QDir(text::installFolder()).filePath(QStringLiteral("demo.db")); }

bool loadDemoData(QString& error) {
    const QString script = db::Schema::demoScript();
    if (script.isEmpty()) {
        error = QStringLiteral("演示数据缺失");
        return false;
    }
    if (!db::sqlca().runScript(script)) {
        error = QStringLiteral("演示数据无法装入：") + db::sqlca().sqlerrtext;
        return false;
    }
    return true;
}

bool connectServers(const Options& options, QString& error) {
    if (!options.folder.isEmpty())
        text::setInstallFolder(options.folder);
    if (!QDir().mkpath(text::installFolder())) {
        error = QStringLiteral("无法建立安装目录 %1").arg(text::installFolder());
        return false;
    }

    QString main = options.main;
    bool fresh = false;
    if (main.isEmpty()) {
        main = demoDatabasePath();
        fresh = !QFileInfo::exists(main);
        if (serverTarget(kDemoStore).isEmpty())
            setServerTarget(kDemoStore, QFileInfo(main).fileName());
    }
    if (!db::sqlca().connect(main, fresh)) {
        error = db::sqlca().sqlerrtext;
        return false;
    }
    if (fresh && !loadDemoData(error)) {
        db::sqlca().disconnect();
        QFile::remove(main);
        return false;
    }
    const QString second = options.second.isEmpty() ? main : options.second;
    if (!db::sqlc2().connect(second, false)) {
        error = db::sqlc2().sqlerrtext;
        return false;
    }
    return true;
}
