#include "sheet/w_xxxxds.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "platform/ui/Service.h"
#include "platform/ui/Units.h"

#include <QLabel>
#include <QMdiSubWindow>

// dw_2 has no error event of its own: a refused retrieval is told as the database put it.
class w_xxxxds::Dw2Events : public grid::GridEvents, public grid::ViewEvents {
public:
    explicit Dw2Events(w_xxxxds& sheet) : s_(sheet) {}

    int dbError(grid::DataStore&, const grid::DbError& e) override {
        ui::messageBox(QStringLiteral("操作错误") + QString::number(e.code), e.text, ui::Icon::StopSign);
        return 1;
    }
    void mouseMove(grid::GridView&, const grid::PointerEvent& e) override {
        const unsigned long flags = (e.modifiers & Qt::ShiftModifier ? 1UL : 0UL) |
                                    (e.modifiers & Qt::ControlModifier ? 2UL : 0UL);
        s_.dw_2_ue_moson(flags, ui::pixelsToUnitsX(e.pos.x()), ui::pixelsToUnitsY(e.pos.y()));
    }

private:
    w_xxxxds& s_;
};

w_xxxxds::w_xxxxds(QWidget* parent) : w_1_hs(parent) {
    dw2Events_ = new Dw2Events(*this);
    QWidget::resize(ui::unitsToPixelsX(3429), height());
    dw_1_view->setGeometry(ui::unitsRect(0, 172, 2871, 1208));

    dw_2 = new grid::DataStore(this);
    dw_2->setObjectName(QStringLiteral("dw_2"));
    dw_2->setEvents(dw2Events_);
    dw_2_view = new grid::GridView(this);
    dw_2_view->setObjectName(QStringLiteral("dw_2_view"));
    dw_2_view->setDataStore(dw_2);
    dw_2_view->setEvents(dw2Events_);
    dw_2_view->setGeometry(ui::unitsRect(0, 0, 2871, 168));
    dw_2_view->QWidget::raise();

    st_hel = new QLabel(this);
    st_hel->setObjectName(QStringLiteral("st_hel"));
    st_hel->setGeometry(ui::unitsRect(599, 56, 453, 56));
    st_hel->setVisible(false);
}

w_xxxxds::~w_xxxxds() {
    delete dw_2_view;
    dw_2_view = nullptr;
    dw_2->setEvents(nullptr);
    delete dw2Events_;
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
