#include "staffdata/w_6_yg.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/text/Number.h"
#include "platform/ui/Service.h"
#include "shared/CommitWrite.h"
#include "shared/Globals.h"
#include "shared/OpenSheet.h"
#include "shared/f_qmd.h"

#include <iterator>

namespace {

// Rejects the typed value and lets the focus move on; the cell keeps what it had or what the
// script has just put into it.
constexpr int kReject = 2;
constexpr int kAccept = 0;

bool supervisor() { return g().g_szg == 1; }

// The responsibility kind that w_hszsl shows for a double-clicked column; -1 opens nothing.
int responsibilityKind(const QString& column) {
    static const char* const columns[] = {"yx_", "xm", "ysn", "ybg", "gw_", "c_5", "c_7"};
    for (int kind = 0; kind < int(std::size(columns)); ++kind)
        if (column == QLatin1String(columns[kind]))
            return kind;
    return -1;
}

}  // namespace

w_6_yg::w_6_yg(QWidget* parent) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("dw_6_yg")); }

void w_6_yg::activate() {
    activateAs(QStringLiteral("员工信息表"));
    i_j.m = QStringList{QStringLiteral("岗位"), QStringLiteral("员工号"), QStringLiteral("姓名"), QStringLiteral("分店")};
    i_j.c = QStringList{QStringLiteral("gw#"), QStringLiteral("yx#"), QStringLiteral("xm"), QStringLiteral("ysn")};
    i_j.g = QList<int>{10, 1, 2, 27};
}

void w_6_yg::ue_insert() {
    w_1_hs::ue_insert();
    // Numbering without a new row would renumber whatever row is current.
    if (lastInsert() != InsertOutcome::Added)
        return;
    i_row = f_qmd(3, 0, 0);
    // With no number to give (every number taken, or the server not answering) the row stays
    // without one, and the save refuses it as unfinished instead of storing an employee 0 that
    // the list never shows again.
    if (i_row > 0)
        dw_1->setItem(dw_1->currentRow(), QStringLiteral("yx_"), qlonglong(i_row));
}

void w_6_yg::ue_delete_0() {
    // A commission flag above 1 is set elsewhere and marks an employee who must stay; so does
    // employee 1.
    if (dw_1->item(i_row, QStringLiteral("c_6")).toLongLong() > 1)
        i_row = 0;
    if (dw_1->item(i_row, QStringLiteral("yx_")).toLongLong() == 1)
        i_row = 0;
}

void w_6_yg::ue_save_0() {
    // Rows that came in by import bring their print right, commission and days in the shown
    // columns only; they are packed here under the same limits as typed values.
    if (dw_1->column(QStringLiteral("c_7")) < 1 || dw_1->column(QStringLiteral("ygz")) < 1)
        return;
    for (long long row = 1; row <= dw_1->rowCount(); ++row) {
        if (dw_1->isNewRow(row))
            packNewRow(long(row));
    }
}

void w_6_yg::packNewRow(long row) {
    // Only a supervisor gives a post, print right, days, account set or the flag in ysn (the
    // commission also the holder of post 1): for anyone else an imported row keeps a new row's
    // values there, packed values included, as his typing would.
    if (!supervisor()) {
        QStringList kept = {QStringLiteral("gw_"), QStringLiteral("ysn"), QStringLiteral("xsl"),
                            QStringLiteral("ybm"), QStringLiteral("c_5"), QStringLiteral("c_7")};
        if (g().g_gw != 1)
            kept << QStringLiteral("c_6");
        const grid::Definition& d = dw_1->definition();
        for (const QString& name : kept)
            if (const int c = dw_1->column(name); c > 0)
                dw_1->setItem(row, name, d.columns[c - 1].initialFor());
        // The days' and (without the right) the commission's part of ygz come from the shown
        // columns just put back; a commission he may give keeps its part.
        const QVariant ygz = dw_1->item(row, QStringLiteral("ygz"));
        if (!ygz.isNull())
            dw_1->setItem(row, QStringLiteral("ygz"), qlonglong(ygz.toDouble()) / 100 * 100);
    }
    // A number outside 1 to 9999 would be stored out of the list's sight; like a row without a
    // number, the save refuses it as unfinished.
    const QVariant number = dw_1->item(row, QStringLiteral("yx_"));
    const double n = number.toDouble();
    if (!number.isNull() && (n < 1 || n > 9999 || n != double(long(n))))
        dw_1->setItem(row, QStringLiteral("yx_"), QVariant());
    const auto shown = [&](const char* column) {
        return long(dw_1->item(row, QString::fromLatin1(column)).toDouble());
    };
    const long right = shown("c_5");
    repack(row, "ybm", [](long a, long v) { return a / 10 * 10 + v; }, right >= 0 && right <= 2 ? right : 0);
    const long flag = shown("c_6");
    repack(row, "ygz", [](long a, long v) { return (v == 0 || v == 1 ? v : a / 100) * 100 + a % 100; }, flag);
    const long days = shown("c_7");
    repack(row, "ygz", [](long a, long v) { return a / 100 * 100 + v; }, days < 0 || days > 60 ? 60 : days);
}

int w_6_yg::closequery() {
    const int decision = w_1_hs::closequery();
    // Responsibilities for departments and partner categories that are gone, cleaned whether
    // the sheet closes or not.
    db::Transaction& t = db::sqlca();
    commitWrite(t,
                t.execute(QStringLiteral("delete hszsl where hlb =1 and hsl not in ( select gz from jmgtab where gz > 0 )")) !=
                        db::Transaction::Error &&
                    t.execute(QStringLiteral("delete hszsl where hlb =0 and hsl not in ( select c1 from jlqtab where lb =4 )")) !=
                        db::Transaction::Error,
                {.name = QStringLiteral("清理分管范围"), .failed = QStringLiteral("分管范围未能清理：")});
    return decision;
}

int w_6_yg::dw_1_itemchanged(long row, const QString& dwo, const QString& data) {
    if (row < 1 || dw_1->column(dwo) < 1)
        return kAccept;
    // Read at full width: a typed 70000 stays outside every range here instead of turning into 0.
    const long i = text::toLong(data);
    if (dwo == QLatin1String("yx_"))
        return changeNumber(i);
    if (dwo == QLatin1String("gw_"))
        return supervisor() ? changePost(i) : kReject;
    if (dwo == QLatin1String("c_5")) {
        if (!supervisor())
            return kReject;
        const bool known = i >= 0 && i <= 2;
        repack(row, "ybm", [](long a, long v) { return a / 10 * 10 + v; }, known ? i : 0);
        if (known)
            return kAccept;
        // An unknown right is stored as none; the cell says so instead of the typed number.
        dw_1->setItem(row, QStringLiteral("c_5"), 0);
        return kReject;
    }
    if (dwo == QLatin1String("c_6")) {
        if (!supervisor() && g().g_gw != 1)
            return kReject;
        repack(row, "ygz", [](long a, long v) { return v * 100 + a % 100; }, i);
        return kAccept;
    }
    if (dwo == QLatin1String("c_7")) {
        if (!supervisor())
            return kReject;
        const long days = i < 0 || i > 60 ? 60 : i;
        repack(row, "ygz", [](long a, long v) { return a / 100 * 100 + v; }, days);
        dw_1->setItem(row, QStringLiteral("c_7"), qlonglong(days));
        return kReject;
    }
    if (dwo == QLatin1String("ysn"))
        return supervisor() ? kAccept : kReject;
    if (dwo == QLatin1String("xsl"))
        return supervisor() && i >= 0 && i <= 99 ? kAccept : kReject;
    return kAccept;
}

int w_6_yg::changeNumber(long n) {
    if (n < 1 || n > 9999)
        return kReject;
    db::Transaction& t = db::sqlca();
    QVariant found;
    if (t.selectValue(QStringLiteral("select yx# into :found from jygtab where yx# = :n"),
                      {{QStringLiteral("n"), qlonglong(n)}}, found) == db::Transaction::Success) {
        ui::messageBox(QStringLiteral("编号相同"), QStringLiteral("此工号的员工已存在。"));
        return kReject;
    }
    t.commit();
    return kAccept;
}

int w_6_yg::changePost(long post) {
    if (post != 5)
        return kAccept;
    const int answer = ui::messageBox(
        QStringLiteral("敬告"),
        QStringLiteral("5号专退员用于前台的专门退货,该岗位的员工的权限密码输入后,"
                       "这台前台就成了退货专用机,一直处于退货状态,直到退出TQ。你真要选专退员？"),
        ui::Icon::Exclamation, ui::Buttons::OKCancel, 2);
    return answer == 1 ? kAccept : kReject;
}

void w_6_yg::repack(long row, const char* column, long (*pack)(long a, long i), long i) {
    const QString name = QString::fromLatin1(column);
    // Stored values are whole numbers; a fraction is cut toward zero.
    const QVariant stored = dw_1->item(row, name);
    const long a = long(stored.toDouble());
    const long packed = pack(a, i);
    // An untouched new row stays untouched, and so unsaved.
    if (stored.isNull() || stored.toDouble() != double(packed))
        dw_1->setItem(row, name, qlonglong(packed));
}

void w_6_yg::dw_1_doubleclicked(int, int, long row, const QString& dwo) {
    if (row < 1 || dw_1->column(dwo) < 1)
        return;
    if (!supervisor())
        return;
    if (dw_1->item(row, QStringLiteral("ybm")).toLongLong() >= 100)
        return;
    i_w0.lsh = long(dw_1->item(row, QStringLiteral("yx_")).toLongLong());
    const int kind = responsibilityKind(dwo);
    if (kind < 0)
        return;
    g().g_au = kind;
    // The responsibility sheet comes with the permissions subsystem; until then nothing opens.
    if (ui::hasWindow(QStringLiteral("w_hszsl")))
        openSheet(QStringLiteral("w_hszsl"), i_w0);
}
