#include "sheet/w_xxxxds.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "platform/ui/Service.h"
#include "platform/ui/Units.h"

#include <QLabel>
#include <QMdiSubWindow>

w_xxxxds::w_xxxxds(QWidget* parent) : w_1_hs(parent) {
    QWidget::resize(ui::unitsToPixelsX(3429), height());
    dw_1_view->setGeometry(ui::unitsRect(0, 172, 2871, 1208));

    dw_2.create(this, QStringLiteral("dw_2"));
    dw_2.on.mousemove = [this](const grid::ControlPointer& p) { dw_2_ue_moson(p.keyflags, p.xpos, p.ypos); };
    dw_2_view = dw_2.view();
    dw_2_view->setGeometry(ui::unitsRect(0, 0, 2871, 168));
    dw_2_view->QWidget::raise();

    st_hel = new QLabel(this);
    st_hel->setObjectName(QStringLiteral("st_hel"));
    st_hel->setGeometry(ui::unitsRect(599, 56, 453, 56));
    st_hel->setVisible(false);
}

QVariantList w_xxxxds::stripValues() const {
    return {qlonglong(i_w0.lsh), i_w0.jt, i_w0.t1, i_w0.t2, i_w0.dw};
}

void w_xxxxds::open() {
    w_1_hs::open();
    // The base opening binds dw_1 to the database only when it went on past the station check.
    if (!dw_1->transaction())
        return;
    dw_2->setTransaction(&db::sqlca());
    dw_2->retrieve(stripValues());
    db::sqlca().commit();
    i_dkl = 0;
    dw_2->modify(QStringLiteral("Grid.Color=") + QString::number(i_re + 256 * i_gr + 65536 * i_bl));
    if (i_w0.zdr > 0)
        dw_1->modify(QStringLiteral("Grid.ReadOnly=Yes"));
}

void w_xxxxds::ue_retrieve() {
    w_1_hs::ue_retrieve();
    // Without a server the main grid kept its rows and said so; the strip keeps its own.
    if (!db::sqlca().ready())
        return;
    dw_2->retrieve(stripValues());
    db::sqlca().commit();
}

void w_xxxxds::resize() {
    // The size of the sheet's window, frame included, not that of its client area.
    const QWidget* window = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    const int width = qMax(0, ui::pixelsToUnitsX(window->width()) - 30);
    const int height =
        qMax(0, ui::pixelsToUnitsY(window->height()) - ui::pixelsToUnitsY(dw_2_view->height()) - 110);
    dw_1_view->resize(ui::unitsToPixelsX(width), ui::unitsToPixelsY(height));
    dw_2_view->resize(ui::unitsToPixelsX(width), dw_2_view->height());
}

void w_xxxxds::activate() {}
void w_xxxxds::ue_sign() {}
int w_xxxxds::dw_1_itemchanged(long, const QString&, const QString&) { return 0; }
void w_xxxxds::dw_1_doubleclicked(int, int, long, const QString&) {}
void w_xxxxds::dw_1_ue_mouseon(unsigned long, int, int) {}
long w_xxxxds::dw_2_ue_moson(unsigned long, int, int) { return 0; }
