#include "staffdata/w_10_fs.h"

#include "platform/grid/DataStore.h"
#include "platform/ui/Events.h"
#include "platform/ui/Service.h"
#include "platform/ui/Units.h"
#include "shared/f_qmd.h"

#include <QComboBox>
#include <QLabel>

namespace {

const QString kKindsAndPeriods = QStringLiteral("帐类帐期");
const QString kMethods = QStringLiteral("出入方式");

}  // namespace

w_10_fs::w_10_fs(QWidget* parent) : w_1_hs(parent) {
    dw_1->setDefinition(QStringLiteral("dw_10_fs"));

    ddlb_1 = new QComboBox(this);
    ddlb_1->setObjectName(QStringLiteral("ddlb_1"));
    ddlb_1->addItems({kKindsAndPeriods, kMethods});
    ddlb_1->setCurrentIndex(-1);
    // The designed height takes in the dropped list: the box is one line high, and its list opens
    // below it as long as its entries.
    const QRect designed = ui::unitsRect(2300, 28, 480, 300);
    ddlb_1->setGeometry(designed.x(), designed.y(), designed.width(), ddlb_1->sizeHint().height());
    connect(ddlb_1, &QComboBox::activated, this, [this] { ddlb_1_modified(); });

    st_1 = new QLabel(QStringLiteral("方式类别："), this);
    st_1->setObjectName(QStringLiteral("st_1"));
    st_1->setGeometry(ui::unitsRect(1950, 40, 340, 64));
    st_1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void w_10_fs::activate() {
    w_1_hs::activate();
    activateAs(QStringLiteral("方式信息表"));
}

void w_10_fs::ue_insert() {
    w_1_hs::ue_insert();
    // Numbering without a new row would renumber whatever row is current.
    if (lastInsert() != InsertOutcome::Added)
        return;
    const long r = f_qmd(6, i_w0.lsh, i_w0.jt);
    numberNewRow(r == 0 ? 0 : i_w0.lsh + r);
}

void w_10_fs::numberNewRow(long code) {
    // With no free code left the row stays without one, and the save refuses it as unfinished
    // instead of storing a code outside every view.
    if (code == 0)
        return;
    dw_1->setItem(dw_1->currentRow(), QStringLiteral("d_"), qlonglong(code));
}

void w_10_fs::ue_delete_0() {
    const qint16 k = qint16(dw_1->item(i_row, QStringLiteral("d_")).toLongLong());
    if ((k >= 0 && k <= 4) || (k >= 151 && k <= 159) || k == 164 || k == 165)
        i_row = 0;
}

void w_10_fs::dw_1_doubleclicked(int, int, long, const QString&) {}

int w_10_fs::dw_1_itemchanged(long row, const QString& dwo, const QString& data) {
    w_1_hs::dw_1_itemchanged(row, dwo, data);
    if (dwo != QLatin1String("m_"))
        return 0;
    const long long d = dw_1->item(row, QStringLiteral("d_")).toLongLong();
    if (d >= 1 && d <= 4)
        ui::messageBox(QStringLiteral("敬告"),
                       QStringLiteral("你可以改成其他名字, 但其意义不变. 1至4是帐类:1购销,2代销,3倒扣,4订金. "
                                      "5至75是帐期."),
                       ui::Icon::Information, ui::Buttons::OK);
    return 0;
}

void w_10_fs::ddlb_1_modified() {
    const s_w0 shown = i_w0;
    const QString text = ddlb_1->currentText();
    if (text == kKindsAndPeriods) {
        i_w0.lsh = 0;
        i_w0.jt = 75;
    } else if (text == kMethods) {
        i_w0.lsh = 150;
        i_w0.jt = 50;
    }
    switchView(shown);
}

void w_10_fs::switchView(const s_w0& shown) {
    if (save() == SaveOutcome::Refused) {
        i_w0 = shown;
        ddlb_1->setCurrentIndex(shownIndex_);
        return;
    }
    shownIndex_ = ddlb_1->currentIndex();
    ui::triggerEvent(this, "ue_retrieve");
}
