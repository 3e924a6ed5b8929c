#include "frame/StationCommand.h"

#include "platform/db/Transaction.h"
#include "platform/text/Number.h"
#include "platform/ui/Service.h"
#include "shared/CommitWrite.h"
#include "shared/FrameTitle.h"
#include "shared/Globals.h"
#include "shared/Station.h"
#include "shared/w_etrbox.h"

namespace frame {
namespace {

void haltWithoutStation() {
    if (g().g_jh == 0)
        ui::service().halt();
}

bool stationExists(int n, bool& exists) {
    db::Transaction& t = db::sqlca();
    QVariant count;
    const int code =
        t.selectValue(QStringLiteral("select count(*) into :n from jjwtab where j# = :j"), {{"j", n}}, count);
    t.commit();
    exists = count.toLongLong() > 0;
    return code == db::Transaction::Success;
}

// Undoes the open transaction and shows what the database said about `what`.
void refused(const QString& what) {
    commitWrite(db::sqlca(), false, {.name = what, .title = QStringLiteral("错误信息")});
}

const QString kTaking = QStringLiteral("设置本机机号");
const QString kGivingBack = QStringLiteral("回收机号");

// What a change of this machine's number does besides its rows, also when it is found stored
// only later, after its commit lost its answer.
void becomeStation(int n) {
    g().g_jh = n;
    rebuildFrameTitle();
}

bool ok(int code) { return code != db::Transaction::Error; }

// The station row for this machine and, when it is missing, the station's partner row; then the
// rows of the old number go. One transaction: a refusal leaves everything as it was.
bool takeRows(int n, int old) {
    db::Transaction& t = db::sqlca();
    if (!insertStationRows(t, n, static_cast<quint32>(g().g_wl), static_cast<qint16>(g().g_w), g().g_yxh))
        return false;
    // Station 0 is no station of a machine: its row is never this command's to delete.
    if (old > 0) {
        if (!ok(t.execute(QStringLiteral("delete jjwtab where j# = :j"), {{"j", old}})) ||
            !ok(t.execute(QStringLiteral("delete jbrtab where bx# = :bx"), {{"bx", kStationPartners + old}})))
            return false;
    }
    return commitOrRollBack(t, true, [n] { becomeStation(n); });
}

void take(int n) {
    bool exists = false;
    if (!stationExists(n, exists)) {
        refused(kTaking);
        haltWithoutStation();
        return;
    }
    const auto numberInUse = [] {
        ui::messageBox(QStringLiteral("敬告"), QStringLiteral("该机号已有，机号不能相重！"));
        haltWithoutStation();
    };
    if (exists) {
        numberInUse();
        return;
    }
    if (!takeRows(n, g().g_jh)) {
        // Another machine took the number between the check and the write.
        if (db::sqlca().failure() == db::Failure::DuplicateKey) {
            commitOrRollBack(db::sqlca(), false);
            numberInUse();
            return;
        }
        refused(kTaking);
        haltWithoutStation();
        return;
    }
    becomeStation(n);
}

bool giveBackRows(int m) {
    db::Transaction& t = db::sqlca();
    if (!ok(t.execute(QStringLiteral("delete jjwtab where j# = :j"), {{"j", m}})) ||
        !ok(t.execute(QStringLiteral("delete jbrtab where bx# = :bx"), {{"bx", kStationPartners + m}})))
        return false;
    // This machine's own number found given back only later: the machine goes on without one,
    // as after a start without a number.
    if (m == g().g_jh)
        return commitOrRollBack(t, true, [] { becomeStation(0); });
    return commitOrRollBack(t);
}

void giveBack(int m) {
    bool exists = false;
    if (!stationExists(m, exists)) {
        refused(kGivingBack);
        haltWithoutStation();
        return;
    }
    if (!exists) {
        ui::messageBox(QStringLiteral("敬告"), QStringLiteral("无此机号可回收！"));
        haltWithoutStation();
        return;
    }
    if (!giveBackRows(m)) {
        refused(kGivingBack);
        haltWithoutStation();
        return;
    }
    if (m == g().g_jh) {
        ui::messageBox(QStringLiteral("信息"), QStringLiteral("机号已回收，该机已无机号！"));
        ui::service().halt();
        return;
    }
    ui::messageBox(QStringLiteral("信息"), QStringLiteral("回收的是其他机器的机号！"));
    haltWithoutStation();
}

}  // namespace

void stationCommand(QWidget* parent) {
    const Globals& x = g();
    // The prompt shows the number the database holds for this machine.
    currentStation();
    const QString answer = etrbox(QLatin1Char('a'), QStringLiteral("机号(店%1)").arg(x.g_sn),
                                  QStringLiteral("机号(-回收)(%1)").arg(x.g_jh), parent);
    const int n = text::toInteger16(answer);
    if (n < -kHighestStation || n > kHighestStation || n == 0 || n == x.g_jh) {
        haltWithoutStation();
        return;
    }
    if (n > 0)
        take(n);
    else
        giveBack(-n);
}

}  // namespace frame
