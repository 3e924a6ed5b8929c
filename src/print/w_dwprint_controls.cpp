// What the print window's controls do.
#include "print/w_dwprint.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/PrintForm.h"
#include "platform/text/Cp936.h"
#include "platform/text/Number.h"
#include "platform/ui/Printer.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <cmath>

void w_dwprint::st_10_clicked() {
    ui::messageBox(QStringLiteral("说明"),
                   QStringLiteral("    在这里设置打印参数，只是本次使用有效，退出") +
                       QStringLiteral("恒远软件再进入，就恢复原来的参数了。永久地设置打印") +
                       QStringLiteral("打印参数，要在 Windows的设置/打印机中设置。") +
                       QStringLiteral("窄行打印纸的尺寸: 宽度是9.5英寸，长度是11英寸。") +
                       QStringLiteral("打印机属性的纸张设置中选自定义，单位选0.01英寸，") +
                       QStringLiteral("宽度是950，长度是1100。如果是用窄行打印纸的半张") + QStringLiteral("打印单据，长度就是550。"));
}

void w_dwprint::cbx_1_clicked() {
    const bool on = cbx_1->isChecked();
    printout->setPreview(on);
    ddlb_2->setEnabled(on);
}

void w_dwprint::ddlb_2_selectionchanged(int) { printout->setZoom(ddlb_2->currentText().toInt()); }

void w_dwprint::ddlb_3_selectionchanged(int) {
    const QString entry = ddlb_3->currentText();
    printout->setOrientation(entry == QStringLiteral("横向")   ? QStringLiteral("1")
                             : entry == QStringLiteral("纵向") ? QStringLiteral("2")
                                                                : QStringLiteral("0"));
    wf_getpagecount();
}

// The paper list is only a note to the user: the paper comes from the print form.
void w_dwprint::ddlb_4_selectionchanged(int) {}

void w_dwprint::ddlb_1_selectionchanged(int) {
    if (!dw_b)
        return;
    const QString entry = ddlb_1->currentText();
    const QString label = entry == QStringLiteral("无") ? QString() : entry;
    dw_b->modify(QStringLiteral("st_dfsm.Text=") + grid::Definition::quote(label));
}

void w_dwprint::sle_5_modified() { printout->setPageRange(sle_5->text()); }

void w_dwprint::cb_2_clicked() {
    ui::service().printerSetup();
    wf_getpagecount();
    setWindowTitle(st_11->text() + QLatin1Char('.') + ui::currentPrinter().displayName());
}

// A print counts only when the printer took it; otherwise the reason is shown and the button
// stays ready for another try.
void w_dwprint::cb_3_clicked() {
    printout->setPageRange(sle_5->text());
    QPrinter printer(QPrinter::HighResolution);
    QString why;
    if (!ui::applyPrinter(ui::currentPrinter(), printer, &why) || !printout->print(printer, &why)) {
        ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("没有打印。") + why, ui::Icon::StopSign);
        return;
    }
    cb_3->setEnabled(false);
    cb_5->setEnabled(true);
    g().g_dyc += 1;
}

void w_dwprint::cb_5_clicked() {
    cb_5->setEnabled(false);
    cb_3->setEnabled(true);
}

void w_dwprint::cb_4_clicked() { close(); }

// The margin group has no behaviour: margins belong to the printer set-up.
void w_dwprint::cb_1_clicked() {}

// A double click on the partner block of the stock-in form puts the auxiliary supplier's name
// in place of the supplier text.
void w_dwprint::dw_1_doubleclicked(int, int, long, const QString& dwo) {
    if (dwo != QLatin1String("bbb") || i_col1.xdwn != QLatin1String("dw_12_4_rksp") || !dw_b)
        return;
    const QString c3 = dw_b->item(1, QStringLiteral("c_3")).toString();
    const QVariant fshValue = dw_b->item(1, QStringLiteral("fsh"));
    const double fsh = fshValue.isValid() && !fshValue.isNull() ? std::trunc(fshValue.toDouble()) : 0;
    const qint32 supplier = text::toLong(text::left(c3, 4));
    if (supplier < 1 || supplier > 9999 || fsh < 1)
        return;
    db::Transaction& t = db::sqlca();
    QVariant fmc;
    const int code = t.selectValue(QStringLiteral("select fmc into :fmc from sc_fzhsb where fbx = :fbx and fhs = :fhs"),
                                   {{QStringLiteral("fbx"), supplier}, {QStringLiteral("fhs"), qlonglong(fsh)}}, fmc);
    t.commit();
    dw_b->setItem(1, QStringLiteral("c_3"), code == db::Transaction::Success && !fmc.isNull() ? fmc.toString() : c3);
}
