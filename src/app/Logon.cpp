/*
 * Logs an employee on against the staff table and then fills the shared globals. After the
 * password check the steps run in a fixed order: employee and settings values first, then the
 * post's permission words (which need g_gw and g_xtn), then both servers' own-store rows, and last
 * the machine identity, which the station lookup and claim rely on. The station steps use the
 * globals the earlier steps set rather than parameters, so reordering them would query with stale
 * or zero values. The header text of the frame is also built here.
 */
#include "app/Logon.h"

#include "platform/db/Transaction.h"
#include "platform/text/Cp936.h"
#include "platform/text/Number.h"
#include "shared/CommitWrite.h"
#include "shared/Globals.h"
#include "shared/PasswordForm.h"
#include "shared/Settings.h"

#include <QCryptographicHash>
#include <QSysInfo>

namespace {

// The jbrtab key of the row that describes a server's own store.
constexpr int kOwnStore = 20000;
// Nine digits at most, the same limit as the logon window's password box.
constexpr quint32 kMaxPassword = 999999999;

// Column names of jqxtab in the order they are copied: the k-th name goes to g_q[k].
const char* const kWords[20] = {"q",  "q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8", "q9",
                                "x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9"};

// The staff row fields that logon uses. stored is the value compared against the standard password
// form.
struct Staff {
    QString name;
    int post = 0;
    int rights = 0;
    qint16 stored = 0;
};

// Found: 1; no such employee: 0; the database failed: -1.
int readStaff(int number, Staff& staff, QString& error) {
    db::Transaction& t = db::sqlca();
    db::Params row;
    const int code =
        t.selectInto(QStringLiteral("select xm, gw#, ybm, se into :xm, :gw, :ybm, :se from jygtab where yx# = :yx"),
                     {{"yx", number}}, row);
    // The read is committed before the code is examined, so the transaction ends whatever the
    // outcome.
    t.commit();
    if (code == db::Transaction::Error) {
        error = t.sqlerrtext;
        return -1;
    }
    // An employee row whose se is null counts as no employee, the same as a missing row.
    if (code != db::Transaction::Success || row.value("se").isNull())
        return 0;
    staff.name = row.value("xm").toString().trimmed();
    staff.post = row.value("gw").toInt();
    staff.rights = row.value("ybm").toInt();
    staff.stored = static_cast<qint16>(row.value("se").toInt());
    return 1;
}

// Builds "select q, q1, …, x9 into :q, …, :x9 from jqxtab where q# = :post and st = :st". g_q is
// zeroed first, so a post with no row ends with every word at 0.
void readWords() {
    QStringList columns;
    QStringList intos;
    for (const char* w : kWords) {
        columns << QLatin1String(w);
        intos << QLatin1Char(':') + QLatin1String(w);
    }
    const QString sql = QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" into ") +
                        intos.join(QStringLiteral(", ")) + QStringLiteral(" from jqxtab where q# = :post and st = :st");
    db::Transaction& t = db::sqlca();
    db::Params row;
    const int code = t.selectInto(sql, {{"post", g().g_gw}, {"st", g().g_xtn}}, row);
    t.commit();
    g().g_q.fill(0);
    if (code != db::Transaction::Success)
        return;
    for (size_t k = 0; k < g().g_q.size(); ++k)
        g().g_q[k] = static_cast<qint32>(row.value(QLatin1String(kWords[k])).toLongLong());
}

// The own-store row of a server: its store number and name.
void readOwnStore(db::Transaction& t, int& store, QString* name) {
    db::Params row;
    if (t.selectInto(QStringLiteral("select fs#, mc into :fs, :mc from jbrtab where bx# = :bx"), {{"bx", kOwnStore}},
                     row) == db::Transaction::Success) {
        store = row.value("fs").toInt();
        if (name)
            *name = row.value("mc").toString().trimmed();
    }
    t.commit();
}

// g_jh is reset first, so a machine with no jjwtab row ends with station 0, which takeStation
// skips.
void readStation() {
    db::Transaction& t = db::sqlca();
    QVariant station;
    g().g_jh = 0;
    if (t.selectValue(QStringLiteral("select j# into :j from jjwtab where wk# = :wl and wk#2 = :w"),
                      {{"wl", static_cast<qulonglong>(g().g_wl)}, {"w", g().g_w}}, station) == db::Transaction::Success)
        g().g_jh = station.toInt();
    t.commit();
}

void takeStation() {
    if (g().g_jh == 0)
        return;
    db::Transaction& t = db::sqlca();
    commitWrite(t, t.execute(QStringLiteral("update jjwtab set uig = :yxh where j# = :j"),
                             {{"yxh", g().g_yxh}, {"j", g().g_jh}}) != db::Transaction::Error,
                {.name = QStringLiteral("登记本机机号的使用人"), .failed = QStringLiteral("登记本机机号的使用人失败：")});
}

}  // namespace

// Both settings must be numeric to be used. Otherwise a SHA-256 hash of the machine id is taken,
// or of the host name when the id is empty. Bytes 0–3 become wl, big-endian, and bytes 4–5 become
// w. For example, bytes FF FE give 0xFFFE, which is -2 as a qint16.
MachineIdentity machineIdentity() {
    MachineIdentity id;
    const QString wl = setting(QStringLiteral("machine"), QStringLiteral("wl"));
    const QString w = setting(QStringLiteral("machine"), QStringLiteral("w"));
    if (text::isNumber(wl) && text::isNumber(w)) {
        id.wl = text::toULong(wl);
        id.w = text::toInteger16(w);
        return id;
    }
    QByteArray source = QSysInfo::machineUniqueId();
    if (source.isEmpty())
        source = QSysInfo::machineHostName().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(source, QCryptographicHash::Sha256);
    const auto byte = [&hash](int i) { return static_cast<quint32>(static_cast<quint8>(hash.at(i))); };
    id.wl = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    id.w = static_cast<qint16>(static_cast<quint16>(byte(4) << 8 | byte(5)));
    return id;
}

LogonResult logon(const QString& number, const QString& password, QString& error) {
    // Without the password constants nothing can be checked, so the result is Failed rather than
    // Refused.
    const auto constants = passwordConstants(&error);
    if (!constants)
        return LogonResult::Failed;

    const qint16 yxh = text::toInteger16(number);
    const QString typed = password.trimmed();
    // A number that does not parse to a positive value, or a password that is empty or not
    // numeric, is refused before any database access.
    if (yxh <= 0 || typed.isEmpty() || !text::isNumber(typed))
        return LogonResult::Refused;
    const quint32 secret = text::toULong(typed);
    if (secret > kMaxPassword)
        return LogonResult::Refused;

    Staff staff;
    const int found = readStaff(yxh, staff, error);
    if (found < 0)
        return LogonResult::Failed;
    // An unknown employee and a wrong password give the same Refused result, so the caller cannot
    // tell them apart.
    if (found == 0 || standardPasswordForm(secret, yxh, *constants) != staff.stored)
        return LogonResult::Refused;

    Globals& x = g();
    x.g_yxh = yxh;
    x.g_kl = static_cast<quint16>(staff.stored);
    x.g_czy = staff.name;
    x.g_gw = staff.post;
    x.g_g0 = staff.post;
    // Rights of 100 or more set g_szg to 1. The raw rights value is also kept in g_dy.
    x.g_szg = staff.rights >= 100 ? 1 : 0;
    x.g_dy = staff.rights;
    x.g_xtn = text::toInteger16(setting(QStringLiteral("logon"), QStringLiteral("system"), QStringLiteral("0")));
    x.g_gnbzw = setting(QStringLiteral("logon"), QStringLiteral("features"), QStringLiteral("1"));
    x.g_zdxg =
        setting(QStringLiteral("logon"), QStringLiteral("maker_rule"), QStringLiteral("0")) == QLatin1String("1");
    // g_qxl is false only for post 7.
    x.g_qxl = staff.post != 7;
    readWords();
    readOwnStore(db::sqlca(), x.g_sn, &x.g_jfm);
    // The second connection's own-store row supplies only its store number; no name is read.
    readOwnStore(db::sqlc2(), x.g_s2, nullptr);

    const MachineIdentity id = machineIdentity();
    x.g_wl = id.wl;
    x.g_w = id.w;
    readStation();
    takeStation();
    return LogonResult::Ok;
}

// text::left cuts the text to 54 bytes as text::byteLength counts them, and blanks fill the rest.
// For example, a 40-byte head gets 14 blanks appended.
QString frameHeadText() {
    constexpr int kHeadBytes = 54;
    QString head = text::left(QStringLiteral("商店后台管理  ") + g().g_jfm, kHeadBytes);
    return head + QString(kHeadBytes - text::byteLength(head), QLatin1Char(' '));
}
