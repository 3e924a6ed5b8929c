/*
 * Lets the logged-on employee change his own password, and lets a permitted employee reset another
 * employee's password to the initial one. Both compute a 16-bit stored form from a number, the
 * employee and constants read from the database. They write it to that employee's staff row
 * through writeStoredForm. Only the own change also keeps the new form in g_kl, because the next
 * check of an old password compares against it. Any step that fails or is cancelled ends the
 * command, with a message or silently.
 */
#include "frame/OwnPassword.h"

#include "platform/db/Transaction.h"
#include "platform/text/Cp936.h"
#include "platform/text/Number.h"
#include "platform/ui/Service.h"
#include "shared/CommitWrite.h"
#include "shared/Globals.h"
#include "shared/PasswordForm.h"
#include "shared/w_etrbox.h"

namespace frame {
namespace {

constexpr int kMaxBytes = 9;
constexpr quint32 kMaxPassword = 999999999;

// g_kl holds the stored form of the logged-on employee's password, never the password itself. A
// change whose commit lost its answer sets it once it is found stored, which is found out first.
qint16 heldForm() {
    db::sqlca().ready();
    // Only the low 16 bits are read back; holdForm stores the form as those bits, so a form of -2
    // held as 65534 comes back as -2.
    return static_cast<qint16>(g().g_kl & 0xffffu);
}

void holdForm(qint16 form) { g().g_kl = static_cast<unsigned long>(static_cast<quint16>(form)); }

// Writes se of one staff row; true only when exactly that row changed and the change is committed.
// A refusal of the database is shown with its reason; a missing row says only that it failed.
// `onStored`: what follows the change when it is found stored only later.
bool writeStoredForm(int employee, qint16 form, const QString& what, const std::function<void()>& onStored = {}) {
    db::Transaction& t = db::sqlca();
    const int code =
        t.execute(QStringLiteral("update jygtab set se = :se where yx# = :yx"), {{"se", form}, {"yx", employee}});
    // An Error falls through to commitWrite, which shows the database's reason. A statement that
    // ran but changed no row or more than one is rolled back here with the plain failure message;
    // for example, sqlnrows 0 for an unknown employee.
    if (code != db::Transaction::Error && (code != db::Transaction::Success || t.sqlnrows != 1)) {
        t.rollback();
        ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("修改密码失败"));
        return false;
    }
    return commitWrite(t, code == db::Transaction::Success,
                       {.name = what,
                        .failed = QStringLiteral("修改密码失败："),
                        .title = QStringLiteral("错误信息"),
                        .onStored = onStored});
}

}  // namespace

void changeOwnPassword(QWidget* parent) {
    QString error;
    const auto constants = passwordConstants(&error);
    if (!constants) {
        ui::messageBox(QStringLiteral("错误信息"), error);
        return;
    }
    const int me = g().g_yxh;

    const QString old = etrbox(QLatin1Char('m'), QStringLiteral("修改密码"), QStringLiteral("输入原密码"), parent);
    if (text::byteLength(old) > kMaxBytes)
        return;
    // The old password is never read back: it is checked by computing its form the same way and
    // comparing that with the held one.
    if (standardPasswordForm(text::toULong(old), me, *constants) != heldForm()) {
        ui::messageBox(QStringLiteral("结果信息"), QStringLiteral("原密码错误"));
        return;
    }

    const QString typed =
        etrbox(QLatin1Char('m'), QStringLiteral("修改密码(数字)"), QStringLiteral("新密码(最多9位)"), parent);
    if (text::byteLength(typed) > kMaxBytes)
        return;
    const quint32 fresh = text::toULong(typed);
    // 0 and anything above nine digits end the command silently; the confirmation below only has
    // to be at least 1, because it must then equal this value.
    if (fresh < 1 || fresh > kMaxPassword)
        return;

    const QString again =
        etrbox(QLatin1Char('m'), QStringLiteral("修改密码"), QStringLiteral("核实重输新密码"), parent);
    if (text::byteLength(again) > kMaxBytes)
        return;
    const quint32 repeated = text::toULong(again);
    if (repeated < 1)
        return;
    if (repeated != fresh) {
        ui::messageBox(QStringLiteral("结果信息"), QStringLiteral("密码核实错误"));
        return;
    }

    const qint16 form = standardPasswordForm(fresh, me, *constants);
    // The callback keeps the new form when the commit's answer was lost and the row is found
    // stored later; on a plain success the form is held below instead.
    if (!writeStoredForm(me, form, QStringLiteral("修改密码"), [form] { holdForm(form); }))
        return;
    ui::messageBox(QStringLiteral("结果信息"), QStringLiteral("修改密码成功"));
    holdForm(form);
}

void setInitialPassword(QWidget* parent) {
    if (g().g_gw != 1 && g().g_szg != 1) {
        ui::messageBox(QStringLiteral("信息"), QStringLiteral("员工初始密码只能由总管或1号岗位的员工设置。"));
        return;
    }
    QString error;
    const auto constants = passwordConstants(&error);
    // The initial password is fetched only when the constants came, so error keeps the message of
    // the first failure.
    const auto initial = constants ? initialPassword(&error) : std::nullopt;
    if (!constants || !initial) {
        ui::messageBox(QStringLiteral("错误信息"), error);
        return;
    }

    const int employee =
        text::toInteger16(etrbox(QLatin1Char('a'), QStringLiteral("用户号"), QStringLiteral("输入用户号"), parent));

    db::Transaction& t = db::sqlca();
    db::Params row;
    const int found = t.selectInto(
        QStringLiteral("select xm, gw#, ybm into :xm, :gw, :ybm from jygtab where yx# = :yx"), {{"yx", employee}}, row);
    // The read is committed at once, before its result is looked at, so no transaction stays open
    // while the dialogs below wait.
    t.commit();
    if (found == db::Transaction::Error) {
        showRefusal(t, {.title = QStringLiteral("错误信息")});
        return;
    }
    if (found != db::Transaction::Success) {
        ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("员工品库中无此员工"));
        return;
    }
    if (row.value("ybm").toInt() >= 100)
        return;
    // Any answer but 1, the OK of OKCancel, cancels.
    if (ui::messageBox(QStringLiteral("员工姓名"), row.value("xm").toString() + QStringLiteral(", 对否? "),
                       ui::Icon::Information, ui::Buttons::OKCancel, 1) != 1)
        return;

    // Post 7 gets its own form of the same initial password. No onStored is passed below, because
    // g_kl holds the logged-on employee's form and not this employee's.
    const qint16 form = row.value("gw").toInt() == 7 ? post7PasswordForm(*initial, employee, *constants)
                                                     : standardPasswordForm(*initial, employee, *constants);
    if (!writeStoredForm(employee, form, QStringLiteral("设置初始密码")))
        return;
    ui::messageBox(QStringLiteral("信息"), QStringLiteral("密码设置完成!"));
}

}  // namespace frame
