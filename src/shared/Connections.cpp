/*
 * Maps store numbers to database targets kept in servers.ini, connects sqlca or sqlc2 to the
 * target of a store, and builds the rows a newly created database receives. Relative SQLite paths
 * are resolved against the installation folder, while URIs pass through unchanged. For the
 * program's own store, the live main connection's target wins over the file.
 */
#include "shared/Connections.h"

#include "platform/db/Address.h"
#include "platform/db/Transaction.h"
#include "platform/text/IniFile.h"
#include "platform/text/InstallPath.h"
#include "platform/text/Number.h"
#include "shared/Globals.h"
#include "shared/PasswordForm.h"
#include "shared/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

QString serversFile() { return QDir(text::installFolder()).filePath(QStringLiteral("servers.ini")); }

// A post row with all twenty permission words set.
QString everyRightPost(int system) {
    QString words;
    // The ten words fill the format twice through %1: once for q..q9 and once for x0..x9, with %2
    // going into st. For example, system 5 gives values (1, '系统员', ten -1, 5, ten -1).
    for (int i = 0; i < 10; ++i)
        words += QStringLiteral(", -1");
    return QStringLiteral("insert into jqxtab (\"q#\", \"qm\", \"q\", \"q1\", \"q2\", \"q3\", \"q4\", \"q5\", \"q6\", "
                          "\"q7\", \"q8\", \"q9\", \"st\", \"x0\", \"x1\", \"x2\", \"x3\", \"x4\", \"x5\", \"x6\", "
                          "\"x7\", \"x8\", \"x9\") values (1, '系统员'%1, %2%1);\n")
        .arg(words)
        .arg(system);
}

}  // namespace

QString serverTarget(int store) {
    const QString target = text::iniRead(serversFile(), QStringLiteral("servers"), QString::number(store), QString());
    // An empty entry or a URI is returned as it is. "shop2.db" becomes shop2.db inside the
    // installation folder.
    if (target.isEmpty() || db::isPostgresUri(target))
        return target;
    return QFileInfo(target).isAbsolute() ? target : QDir(text::installFolder()).filePath(target);
}

void setServerTarget(int store, const QString& target) {
    text::iniWrite(serversFile(), QStringLiteral("servers"), QString::number(store), db::displayName(target));
}

QString storeServer(int store) {
    const QString main = db::sqlca().target();
    // For the own store, an empty main target falls back to servers.ini.
    return store == g().g_sn && !main.isEmpty() ? main : serverTarget(store);
}

bool f_conn(int which, int store) {
    const QString target = storeServer(store);
    db::Transaction& t = which == 0 ? db::sqlca() : db::sqlc2();
    // With no target, no connect is tried; the reason is recorded on the transaction, so callers
    // read it like any refused connection.
    if (target.isEmpty()) {
        t.recordFailure(QStringLiteral("没有设置 %1 号店的数据库服务器").arg(store));
        return false;
    }
    // An existing server only: a store number never creates a database by itself.
    return t.connect(target, false, firstLogonRows);
}

QString firstLogonRows(QString& error) {
    const auto constants = passwordConstants(&error);
    // The password is asked for only when the constants are present. Either step that fails leaves
    // its reason in error, and the result is empty.
    const auto password = constants ? initialPassword(&error) : std::nullopt;
    if (!password)
        return {};
    constexpr int kSupervisor = 1;
    // The setting defaults to "0", which adds no second post row.
    const int system = text::toInteger16(setting(QStringLiteral("logon"), QStringLiteral("system"), QStringLiteral("0")));
    const QString now = db::storageText(QDateTime::currentDateTime());
    QString rows = everyRightPost(0);
    if (system != 0)
        rows += everyRightPost(system);
    rows += QStringLiteral("insert into jygtab (\"yx#\", \"xm\", \"ysn\", \"gw#\", \"xsl\", \"ybz\", \"ybg\", \"ybm\", "
                           "\"ygz\", \"se\") values (%1, '系统员', %2, 1, 0, '总管', 0, 102, 0, %3);\n")
                .arg(kSupervisor)
                .arg(kFirstStore)
                .arg(standardPasswordForm(*password, kSupervisor, *constants));
    // The own-store row is numbered 20000, and its three date fields take the time of creation.
    rows += QStringLiteral("insert into jbrtab (\"bx#\", \"mc\", \"ltfb\", \"dz\", \"yb\", \"hw#\", \"fs#\", \"khzh\", "
                           "\"htt\", \"ys\", \"bz\", \"it\", \"tn\", \"lb\", \"lxr\", \"dk\", \"k2\", \"bxe\", \"fp\", "
                           "\"cz\", \"bxg\", \"sdr\", \"jsr\", \"bmm\", \"df\", \"gf\", \"njs\", \"txx\", \"tsx\", "
                           "\"zzr\") values (20000, '本店', '', '', 0, 0, %1, '', '%2', 0, '本店', '', '', 0, '', 0, "
                           "0, 0, 0, '', '%2', 1, '', 0, 0, 0, 0, 0, 0, '%2');\n")
                .arg(kFirstStore)
                .arg(now);
    return rows;
}
