/*
 * Keeps the staff marks packed in ybm of jygtab: the supervisor in the hundreds, and the single
 * tens-digit mark shown in sle_2 and cbx_1. Each change runs as one unit through runTogether.
 * Making a new supervisor also ends the program after the station is released.
 */
#include "platform/db/Transaction.h"
#include "platform/text/Number.h"
#include "platform/ui/Service.h"
#include "rights/w_qxsz.h"
#include "shared/CommitWrite.h"
#include "shared/Station.h"

#include <QCheckBox>
#include <QLineEdit>

// ybm packs the print right (units), the tens-digit mark (tens: 0 none, 1 set, 2 set and ticked)
// and the supervisor mark (hundreds and up).
namespace {

const QString kNoSuchEmployee = QStringLiteral("无此工号的员工。");

// True only when the select reports Success; any other result counts as no such employee.
bool employeeExists(const QString& where, int n) {
    QVariant found;
    db::Transaction& t = db::sqlca();
    const int rc = t.selectValue(QStringLiteral("select yx# into :y from jygtab where ") + where, {{"n", n}}, found);
    t.commit();
    return rc == db::Transaction::Success;
}

// Runs the statements as one unit: a failure leaves the staff table as it was.
bool runTogether(const QList<QPair<QString, db::Params>>& statements) {
    // Statements after the first Error are skipped, and commitWrite gets the combined outcome,
    // whose result is returned.
    db::Transaction& t = db::sqlca();
    bool ok = true;
    for (const auto& [sql, params] : statements)
        if (ok)
            ok = t.execute(sql, params) != db::Transaction::Error;
    return commitWrite(t, ok, {.name = QStringLiteral("保存总管设置"), .title = QStringLiteral("错误")});
}

}  // namespace

// Counts the rows whose tens digit is not 0; if there is more than one, the largest yx# and the
// largest ybm are shown. For ybm 123 the tens digit is (123 - 100)/10 = 2, so the box is ticked.
// With no holder, sle_2 shows 0.
void w_qxsz::showMarkHolder() {
    db::Transaction& t = db::sqlca();
    db::Params holder;
    t.selectInto(QStringLiteral("select count(*), max(yx#), max(ybm) into :n, :y, :b from jygtab "
                                "where (ybm - ybm/100*100)/10 <> 0"),
                 {}, holder);
    t.commit();
    cbx_1->setChecked(false);
    if (holder.value(QStringLiteral("n")).toInt() < 1) {
        sle_2->setText(QStringLiteral("0"));
        return;
    }
    sle_2->setText(QString::number(holder.value(QStringLiteral("y")).toLongLong()));
    const qint64 ybm = holder.value(QStringLiteral("b")).toLongLong();
    cbx_1->setChecked(ybm / 10 % 10 == 2);
}

// Moves the mark between 1 and 2 and keeps the hundreds and units: ticking turns ybm 113 into 100
// + 20 + 3 = 123.
void w_qxsz::cbx_1_clicked() {
    const bool ticked = cbx_1->isChecked();
    // The box shows the stored mark: a refused switch puts it back.
    if (!runTogether({{QStringLiteral("update jygtab set ybm = ybm/100*100 + :to + (ybm - ybm/10*10) "
                                      "where (ybm - ybm/100*100)/10 = :from"),
                       {{"to", ticked ? 20 : 10}, {"from", ticked ? 1 : 2}}}}))
        cbx_1->setChecked(!ticked);
}

// The mark is first cleared on every row, and then employee n gets tens digit 1, so ybm 7 becomes
// 17. Typing 0 only clears the mark.
void w_qxsz::sle_2_modified() {
    const QString typed = sle_2->text();
    const int n = text::toLong(typed);
    if (!text::isNumber(typed) || n < 0 || !employeeExists(QStringLiteral("yx# = :n"), n)) {
        ui::messageBox(QStringLiteral("错误"), kNoSuchEmployee);
        sle_2->setText(QStringLiteral("0"));
        return;
    }
    QList<QPair<QString, db::Params>> steps{
        {QStringLiteral("update jygtab set ybm = ybm/100*100 + (ybm - ybm/10*10) where (ybm - ybm/100*100)/10 > 0"), {}}};
    if (n > 0)
        steps.append({QStringLiteral("update jygtab set ybm = ybm/100*100 + (ybm - ybm/10*10) + 10 where yx# = :n"),
                      {{"n", n}}});
    runTogether(steps);
}

// Empty or non-numeric text is refused; after the warning, the employee must also exist with a yx#
// above 0.
void w_qxsz::sle_1_modified() {
    const QString typed = sle_1->text();
    if (typed.isEmpty() || !text::isNumber(typed)) {
        ui::messageBox(QStringLiteral("提示"), QStringLiteral("请输入正确的员工号。"));
        sle_1->clear();
        return;
    }
    const QString warning = QStringLiteral("如你不知道") + typed + QStringLiteral("号员工的密码，请") +
                            QStringLiteral("不要将") + typed + QStringLiteral("号员工设成总管。还要继续吗? ");
    if (ui::messageBox(QStringLiteral("敬告"), warning, ui::Icon::Exclamation, ui::Buttons::YesNo, 2) != 1)
        return;
    const int n = text::toLong(typed);
    if (n <= 0 || !employeeExists(QStringLiteral("yx# > 0 and yx# = :n"), n)) {
        ui::messageBox(QStringLiteral("错误"), kNoSuchEmployee);
        return;
    }
    // One unit: the staff table is never left without a supervisor, nor with two.
    const db::Params who{{"n", n}};
    // Every ybm of 100 or more loses its hundreds, so 123 becomes 23. The new supervisor's ybm
    // becomes 102, its ygz keeps only its hundreds, and its hszsl rows are deleted.
    if (!runTogether({{QStringLiteral("update jygtab set ybm = ybm - ybm/100*100 where ybm >= 100"), {}},
                      {QStringLiteral("update jygtab set ybm = 102 where yx# = :n"), who},
                      {QStringLiteral("update jygtab set ygz = ygz/100*100 where yx# = :n"), who},
                      {QStringLiteral("delete from hszsl where hsz = :n"), who}}))
        return;
    ui::messageBox(QStringLiteral("信息"), QString::number(n) + QStringLiteral("号员工成了总管。程序将退出，请重新进入。"));
    // Runs only on success: the station is released before the program halts.
    releaseStation();
    ui::service().halt();
}
