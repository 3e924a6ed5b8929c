#include "goodsdata/w_spt0.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/ui/Service.h"
#include "shared/CommitWrite.h"
#include "shared/Globals.h"
#include "shared/f_new.h"

#include <iterator>

namespace {

struct QueryField {
    const char* caption;
    const char* expression;
    int kind;
};

// A goods item without a retail price has no deduction percentage, rather than making the
// server refuse the whole query.
const QueryField kFields[] = {
    {"零售价", "lsj", 1},     {"属部", "xg/100", 5},         {"属柜", "xg", 6},       {"货商", "hs", 17},
    {"散货号", "sx#", 21},    {"全条码", "tm", 22},          {"内部码", "z0", 22},    {"品名规格", "na+gg", 2},
    {"产地", "cd", 2},        {"大类", "dl/1000000", 13},    {"中类", "dl/10000", 15}, {"小类", "dl/100", 7},
    {"子类", "dl", 14},       {"审核", "ry", 12},            {"货位码", "wh", 4},      {"修改日", "xgt", 19},
    {"连货号", "sx#", 1},     {"模条码", "tm", 2},           {"扣%", "htj*100/nullif(lsj,0)", 1}, {"出版社", "cd", 2},
};
// The lists of the other modes are searched by their own date column.
constexpr int kDateField = 15;

const char* const kModeNames[] = {"柜组赠送额表", "货商赠送额表", "会员卡柜组表", "会员卡货商表", "会员卡商品表"};

// Every column the two tables share except wh, which a restored row takes from the table's
// default; xgt and ry are stamped with the restore.
const QString kRestore = QStringLiteral(
    "insert into jsptab (sx#,tm,dl,z0,zl,xl,na,gg,cd,dw,hz,jj,dj,lsj,bp,xg,zjt,xgt,hw,thh,up,sx,xx,tr,ry,pp,bzt,"
    "gdj,bdj,htj,hs,ddh,yj,bt) "
    "select sx#,tm,dl,z0,zl,xl,na,gg,cd,dw,hz,jj,dj,lsj,bp,xg,zjt,getdate(),hw,thh,up,sx,xx,tr,:ry,pp,bzt,"
    "gdj,bdj,htj,hs,ddh,yj,bt from jspt0 where sx# = :sx");

}  // namespace

// Emptying and restoring write the goods tables at once, and the menu sheet opens the bin for
// everybody: only a holder of the sheet's edit right may do either.
bool w_spt0::mayWrite() {
    if (i_w0.q1)
        return true;
    ui::messageBox(QStringLiteral("权限"), QStringLiteral("不好意思，你无此权限。"));
    return false;
}

w_spt0::w_spt0(QWidget* parent) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("d_spt0")); }

void w_spt0::activate() {
    const bool named = i_w0.b >= 1 && i_w0.b <= int(std::size(kModeNames));
    activateAs(named ? QString::fromUtf8(kModeNames[i_w0.b - 1]) : QStringLiteral("货品资料回收站"));
    fillQueryFields();
    if (i_w0.b != 0) {
        i_j.m[kDateField] = QStringLiteral("日期");
        i_j.c[kDateField] = QStringLiteral("zsr");
        i_j.g[kDateField] = 19;
    }
}

void w_spt0::fillQueryFields() {
    i_j.m.clear();
    i_j.c.clear();
    i_j.g.clear();
    for (const QueryField& f : kFields) {
        i_j.m << QString::fromUtf8(f.caption);
        i_j.c << QString::fromUtf8(f.expression);
        i_j.g << f.kind;
    }
}

void w_spt0::ue_delete() {
    if (!mayWrite())
        return;
    if (ui::messageBox(QStringLiteral("清空确认"), QStringLiteral("你真要清空回收站吗？"), ui::Icon::Question,
                       ui::Buttons::YesNo, 2) != 1)
        return;
    db::Transaction& t = db::sqlca();
    if (!commitWrite(t, t.execute(QStringLiteral("delete jspt0")) != db::Transaction::Error,
                     {.name = QStringLiteral("清空回收站"),
                      .failed = QStringLiteral("回收站未能清空。"),
                      .title = QStringLiteral("操作错误")}))
        return;
    // Only the rows on screen go; nothing is written or read back.
    dw_1->discardRows(1, dw_1->rowCount());
}

void w_spt0::ue_resign() {
    if (!mayWrite())
        return;
    const long long row = dw_1->currentRow();
    if (row < 1 || !dw_1->isSelected(row)) {
        dw_1->selectRow(0, false);
        return;
    }
    if (ui::messageBox(QStringLiteral("恢复确认"), QStringLiteral("你真要恢复吗？"), ui::Icon::Question,
                       ui::Buttons::YesNo, 2) != 1)
        return;
    const long goods = long(qint32(dw_1->item(row, QStringLiteral("sx_")).toLongLong()));
    if (!restore(goods))
        return;
    f_new();
    dw_1->modify(g().g_new);
    // The lists of the other modes may declare more arguments than the bin's none.
    retrieveRows();
    db::sqlca().commit();
    g().g_nsql = QString();
}

bool w_spt0::restore(long goods) {
    db::Transaction& t = db::sqlca();
    const db::Params key{{QStringLiteral("sx"), qlonglong(goods)}};
    db::Params copy = key;
    copy.insert(QStringLiteral("ry"), qlonglong(g().g_yxh));
    // Copy and removal stand or fall together: a bin row removed after a refused copy would lose
    // the goods item for good.
    return commitWrite(t,
                       t.execute(kRestore, copy) != db::Transaction::Error &&
                           t.execute(QStringLiteral("delete jspt0 where sx# = :sx"), key) != db::Transaction::Error,
                       {.name = QStringLiteral("恢复货号") + QString::number(goods),
                        .failed = QStringLiteral("货号") + QString::number(goods) + QStringLiteral("未能恢复。"),
                        .title = QStringLiteral("恢复错误")});
}
