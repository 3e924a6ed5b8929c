#include "goodsdata/w_2_xl.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/text/Number.h"
#include "platform/ui/Service.h"
#include "shared/CommitWrite.h"

namespace {

constexpr int kReject = 2;
constexpr int kAccept = 0;

}  // namespace

namespace goodsdata {

bool isCategoryCode(long long code) {
    return (code >= 10 && code < 100) || (code >= 1000 && code < 10000) || (code >= 100000 && code < 1000000) ||
           (code >= 10000000 && code < 100000000);
}

QStringList categoryLevels(long code) {
    const QString digits = QString::number(code);
    QStringList levels;
    for (int start = 0; start < 8; start += 2)
        levels << digits.mid(start, 2);
    return levels;
}

}  // namespace goodsdata

w_2_xl::w_2_xl(QWidget* parent) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("dw_2_xl")); }

void w_2_xl::activate() {
    activateAs(QStringLiteral("货品分类表"));
    i_j.m = QStringList{QStringLiteral("类名"),   QStringLiteral("大类码"), QStringLiteral("中类码"),
                        QStringLiteral("小类码"), QStringLiteral("子类码"), QStringLiteral("类说明"),
                        QStringLiteral("特类码")};
    i_j.c = QStringList{QStringLiteral("lqm"),    QStringLiteral("c1/1000000"), QStringLiteral("c1/10000"),
                        QStringLiteral("c1/100"), QStringLiteral("c1"),         QStringLiteral("lsm"),
                        QStringLiteral("c1/100000000")};
    i_j.g = QList<int>{2, 1, 1, 1, 1, 2, 1};
}

void w_2_xl::ue_insert() {
    w_1_hs::ue_insert();
    if (lastInsert() != InsertOutcome::Added)
        return;
    if (i_row > 1)
        dw_1->setItem(i_row, QStringLiteral("lqm"), dw_1->item(i_row - 1, QStringLiteral("lqm")));
}

void w_2_xl::ue_save_0() {
    // A code that came in by import unchecked and is no category code is refused as unfinished
    // when saved, as a row without a code is.
    for (long long row = 1; row <= dw_1->rowCount(); ++row) {
        if (!dw_1->isNewRow(row))
            continue;
        const QVariant code = dw_1->item(row, QStringLiteral("c1"));
        const double n = code.toDouble();
        if (!code.isNull() && (n != double(long(n)) || !goodsdata::isCategoryCode(long(n))))
            dw_1->setItem(row, QStringLiteral("c1"), QVariant());
    }
}

int w_2_xl::dw_1_itemchanged(long row, const QString& dwo, const QString& data) {
    if (row < 1 || dw_1->column(dwo) < 1)
        return kAccept;
    if (dwo == QLatin1String("c1"))
        return changeCode(row, data);
    if (dwo == QLatin1String("jhm"))
        return changePickingCode(row, data);
    return kAccept;
}

int w_2_xl::changeCode(long row, const QString& data) {
    if (!text::isNumber(data))
        return kReject;
    const long code = text::toLong(data);
    if (!goodsdata::isCategoryCode(code))
        return kReject;
    const QStringList levels = goodsdata::categoryLevels(code);
    for (int i = 0; i < levels.size(); ++i)
        dw_1->setItem(row, QStringLiteral("c_%1").arg(6 + i), levels.at(i));
    return kAccept;
}

int w_2_xl::changePickingCode(long row, const QString& data) {
    // Without a code the subtree test (c1 / 1000000 = 0 ...) would match every category shorter
    // than eight digits; such a row keeps its picking code to itself until it is saved.
    const long code = long(dw_1->item(row, QStringLiteral("c1")).toLongLong());
    if (!goodsdata::isCategoryCode(code))
        return kAccept;
    // The re-read below would drop the sheet's unsaved rows; they are offered for saving first,
    // and kept when the user cancels or the save is refused.
    if (hasChanges()) {
        const int answer = ui::messageBox(QStringLiteral("确认"), QStringLiteral("数据已有改变，确认是否存盘？"),
                                          ui::Icon::Question, ui::Buttons::YesNoCancel, 1);
        if (answer == 3)
            return kReject;
        if (answer == 1 && saveAsked(QStringLiteral("不存盘请选“否”。")) != SaveOutcome::Written)
            return kReject;
    }
    const qint16 picking = text::toInteger16(data);
    db::Transaction& t = db::sqlca();
    // A refused write keeps the typed code in its cell.
    if (!commitWrite(t, t.execute(QStringLiteral("update jlqtab set jhm = :jhm where lb = 1 and (c1 = :k or "
                                                 "c1 / 100 = :k or c1 / 10000 = :k or c1 / 1000000 = :k)"),
                                  {{QStringLiteral("jhm"), int(picking)}, {QStringLiteral("k"), qlonglong(code)}}) !=
                            db::Transaction::Error,
                     {.name = QStringLiteral("修改拣货码")}))
        return kReject;
    retrieveRows({});
    t.commit();
    // The rows were read again and show the stored code; the typed text must not land on
    // whichever row now stands where the edited one stood.
    return kReject;
}
