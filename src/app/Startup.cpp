/*
 * Prepares the installation folder and settings, then connects the main connection (sqlca) and the
 * second one (sqlc2). When no main server is given, a demo SQLite database is used. It is created
 * on first start with the demo rows and this machine's station, and is deleted again if any of
 * that fails. The second connection defaults to the main server.
 */
#include "app/Startup.h"

#include "app/DeliveredSettings.h"
#include "app/Logon.h"
#include "platform/db/LinkWatch.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/text/InstallPath.h"
#include "shared/Connections.h"
#include "shared/Settings.h"
#include "shared/Station.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// An empty script means the demo data is missing; error is set, and callers test for the empty
// string.
QString demoRows(QString& error) {
    const QString script = db::Schema::demoScript();
    if (script.isEmpty())
        error = QStringLiteral("演示数据缺失");
    return script;
}

}  // namespace

QString demoDatabasePath() { return QDir(text::installFolder()).filePath(QStringLiteral("demo.db")); }

bool loadDemoData(QString& error) {
    const QString script = demoRows(error);
    if (script.isEmpty())
        return false;
    if (!db::sqlca().runScript(script)) {
        error = QStringLiteral("演示数据无法装入：") + db::sqlca().sqlerrtext;
        return false;
    }
    return true;
}

// If a jjwtab row already holds this machine's wl and w, the read is committed and nothing is
// inserted. Otherwise the station numbers seen are collected so that the lowest free one can be
// chosen.
bool registerThisMachine(QString& error) {
    db::Transaction& t = db::sqlca();
    const MachineIdentity id = machineIdentity();
    QList<db::Row> stations;
    if (t.selectRows(QStringLiteral("select j#, wk#, wk#2 from jjwtab"), {}, stations) == db::Transaction::Error) {
        error = t.sqlerrtext;
        t.rollback();
        return false;
    }
    QSet<int> taken;
    for (const db::Row& r : stations) {
        if (r.value(1).toULongLong() == id.wl && r.value(2).toInt() == id.w) {
            t.commit();
            return true;
        }
        taken << r.value(0).toInt();
    }
    // Takes the lowest number from 1 upward that is not yet used. For example, with stations 1, 2
    // and 4 taken, n becomes 3.
    int n = 1;
    while (n <= kHighestStation && taken.contains(n))
        ++n;
    // When every number up to kHighestStation is taken, this still succeeds, and the machine is
    // left without a station.
    if (n > kHighestStation) {
        t.commit();
        return true;
    }
    // A failed insert or commit is rolled back, and sqlerrtext goes into the message.
    if (!insertStationRows(t, n, id.wl, id.w, 0) || t.commit() != db::Transaction::Success) {
        error = QStringLiteral("无法为本机登记机号：") + t.sqlerrtext;
        t.rollback();
        return false;
    }
    return true;
}

bool connectServers(const Options& options, QString& error) {
    if (!options.folder.isEmpty())
        text::setInstallFolder(options.folder);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(text::installFolder())) {
        error = QStringLiteral("无法建立安装目录 %1").arg(text::installFolder());
        return false;
    }
    // A database created below takes its supervisor's password and this machine's identity from
    // the settings.
    if (!installDeliveredSettings(error))
        return false;
    // A settings file from before the setting gets the default.
    db::LinkTimes::setSilence(setting(QStringLiteral("database"), QStringLiteral("link_timeout")).toInt());

    QString main = options.main;
    bool fresh = false;
    // Only a missing demo file counts as fresh. An existing demo.db is opened as it is, and given
    // firstLogonRows rather than the demo rows.
    if (main.isEmpty()) {
        main = demoDatabasePath();
        fresh = !QFileInfo::exists(main);
        // The demo store's server target is set only when the settings have none yet.
        if (serverTarget(kDemoStore).isEmpty())
            setServerTarget(kDemoStore, QFileInfo(main).fileName());
    }
    const db::Transaction::FirstRows rows = fresh ? db::Transaction::FirstRows(demoRows) : firstLogonRows;
    const bool connected = db::sqlca().connect(main, fresh, rows);
    if (!connected)
        error = db::sqlca().sqlerrtext;
    if (!connected || (fresh && !registerThisMachine(error))) {
        // A demo database that is not complete is not kept: the next start makes it again.
        if (fresh) {
            db::sqlca().disconnect();
            QFile::remove(main);
        }
        return false;
    }
    // With no second server given, sqlc2 connects to the same target as sqlca, including the demo
    // file.
    const QString second = options.second.isEmpty() ? main : options.second;
    if (!db::sqlc2().connect(second, false, firstLogonRows)) {
        error = db::sqlc2().sqlerrtext;
        return false;
    }
    return true;
}
