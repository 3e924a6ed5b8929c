#include "staffdata/ws_xz.h"

#include "platform/grid/DataStore.h"
#include "platform/ui/Events.h"
#include "shared/f_qmd.h"

#include <QComboBox>
#include <QLabel>

namespace {

// In the order of their list numbers.
const QStringList& lists() {
    static const QStringList names{QStringLiteral("部门性质"), QStringLiteral("扣款类别"), QStringLiteral("发票类型")};
    return names;
}

}  // namespace

ws_xz::ws_xz(QWidget* parent) : w_10_fs(parent) {
    dw_1->setDefinition(QStringLiteral("dw_9_xz"));
    ddlb_1->clear();
    ddlb_1->addItems(lists());
    st_1->setText(QStringLiteral("性质类别："));
    ddlb_1_constructor();
}

void ws_xz::ddlb_1_constructor() {
    // The opening that follows takes the parameter into i_w0, so the opener's lsh still decides
    // the first list shown.
    i_w0.lsh = 0;
    ddlb_1->setCurrentIndex(0);
    shownIndex_ = 0;
}

void ws_xz::activate() {
    activateAs(QStringLiteral("性质信息表"));
}

void ws_xz::ue_insert() {
    // Straight to the insertion: unlike the base command it does not ask for a station number.
    ui::triggerEvent(this, "ue_insert_1");
    if (!i_xb)
        return;
    const long r = f_qmd(8, i_w0.lsh, 0);
    numberNewRow(r == 0 ? 0 : i_w0.lsh * 50 + r);
}

void ws_xz::ue_delete_0() {
    const qint16 k = qint16(dw_1->item(i_row, QStringLiteral("d_")).toLongLong());
    if ((k >= 1 && k <= 6) || (k >= 51 && k <= 54))
        i_row = 0;
}

int ws_xz::dw_1_itemchanged(long, const QString&, const QString&) { return 0; }

void ws_xz::ddlb_1_modified() {
    const s_w0 shown = i_w0;
    const int n = int(lists().indexOf(ddlb_1->currentText()));
    if (n >= 0)
        i_w0.lsh = n;
    switchView(shown);
}
