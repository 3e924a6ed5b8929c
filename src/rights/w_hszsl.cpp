#include "rights/w_hszsl.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/text/Number.h"
#include "shared/Globals.h"

namespace {

// The column that shows hsl for each kind 0-6.
const char* const kShown[] = {"hsl", "c_3", "c_4", "c_5", "c_6", "c_7", "c_8"};

}  // namespace

w_hszsl::w_hszsl(QWidget* parent) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("d_hszsl")); }

void w_hszsl::open() {
    if (const s_w0* parm = message().record<s_w0>())
        i_w0 = *parm;
    dw_1->setTransaction(&db::sqlca());
    kind_ = g().g_au;
    if (kind_ >= 0 && kind_ <= 6) {
        for (int k = 0; k <= 6; ++k) {
            if (k == kind_)
                continue;
            const QString c = QString::fromLatin1(kShown[k]);
            dw_1->modify(c + QStringLiteral(".width=0 ") + c + QStringLiteral("_t.width=0"));
        }
    }
    retrieveOwn();
}

void w_hszsl::activate() {
    if (i_w0.b == 1)
        activateAs(QStringLiteral("商品证件表"));
    else if (i_w0.b == 2)
        activateAs(QStringLiteral("辅助货商表"));
    else
        activateAs(QStringLiteral("辅助条码表"));
}

// The base command would build its query from the empty painter SELECT and pass the staff
// sheet's jt as the kind; this sheet always shows its own employee and kind.
void w_hszsl::ue_retrieve() {
    // A server that cannot be reached leaves the rows on screen, unsaved changes with them.
    if (!dw_1->sessionReady())
        return;
    retrieveOwn();
}

void w_hszsl::retrieveOwn() {
    retrieveRows({qlonglong(i_w0.lsh), kind_});
    db::sqlca().commit();
}

void w_hszsl::ue_insert() {
    ue_insert_1();
    if (!i_xb)
        return;
    const long long row = dw_1->currentRow();
    dw_1->setItem(row, QStringLiteral("hsz"), qlonglong(i_w0.lsh));
    dw_1->setItem(row, QStringLiteral("hlb"), kind_);
}

int w_hszsl::dw_1_itemchanged(long row, const QString& dwo, const QString& data) {
    static const QStringList copies{"c_3", "c_4", "c_5", "c_6", "c_7", "c_8"};
    if (copies.contains(dwo))
        dw_1->setItem(row, QStringLiteral("hsl"), text::toLong(data));
    return 0;
}
