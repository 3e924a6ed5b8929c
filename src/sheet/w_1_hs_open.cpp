// Opening a sheet: station check, parameter, grid definition, colour, SELECT, first retrieval,
// sheet number and stored layout, column walk, promotion alarm.
#include "sheet/w_1_hs.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "platform/text/GridColour.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"
#include "shared/Station.h"
#include "shared/f_new.h"

#include <QEvent>
#include <QLabel>
#include <cstdlib>

namespace {

// The notice that stands in for rows that could not be read; it lies over the grid, at its place
// and size.
class NotRetrieved : public QLabel {
public:
    NotRetrieved(QWidget* grid, QWidget* sheet) : QLabel(sheet), grid_(grid) {
        setObjectName(QStringLiteral("notRetrieved"));
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setFrameShape(QFrame::Box);
        setAutoFillBackground(true);
        setGeometry(grid->geometry());
        grid->installEventFilter(this);
        hide();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == grid_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
            setGeometry(grid_->geometry());
        return false;
    }

private:
    QWidget* grid_;
};

}  // namespace

void w_1_hs::open() {
    if (stationTaken())
        return;

    // Any other parameter opens the sheet without rights.
    if (const s_w0* parm = message_.record<s_w0>())
        i_w0 = *parm;
    else
        i_w0 = s_w0();

    if (!i_w0.dw.isEmpty() && !i_w0.dw.startsWith(QLatin1Char('?')))
        dw_1->setDefinition(i_w0.dw);
    dw_1->setTransaction(&db::sqlca());
    applyGridColour();

    orii = dw_1->describe(QStringLiteral("Grid.Table.Select"));
    g().g_ori = orii;
    f_new();
    dw_1->modify(g().g_new);
    // Rows that cannot be read (a server that cannot be reached again) leave the notice instead.
    retrieveRows();
    db::sqlca().commit();

    i_w0.tbh = std::abs(i_w0.tbh + 1);
    restoreLayout();
    columnWalk();
    promotionAlarm();
}

// True when another employee has taken this station: the application has been told to end.
bool w_1_hs::stationTaken() {
    db::Transaction& t = db::sqlca();
    QVariant uig;
    t.selectValue(QStringLiteral("select uig into :uig from jjwtab where j# = :jh"),
                  {{QStringLiteral("jh"), currentStation()}}, uig);
    t.commit();
    const long taker = uig.isNull() ? 0 : uig.toLongLong();
    if (taker == g().g_yxh || taker <= 0)
        return false;
    ui::messageBox(QStringLiteral("不妙"), QString::number(taker) + QStringLiteral("号员工抢了你的机号，没办法，你只能退出。"));
    ui::service().halt();
    return true;
}

void w_1_hs::applyGridColour() {
    const text::Rgb c = text::gridColour();
    i_re = c.red;
    i_gr = c.green;
    i_bl = c.blue;
    dw_1->modify(QStringLiteral("Grid.Color=") + QString::number(i_re + 256 * i_gr + 65536 * i_bl));
}

// Records the grid's columns for the layouts, the print window and the keys; a hidden column
// takes no cursor and a column of width 0 is hidden together with its header texts.
void w_1_hs::columnWalk() {
    i_cl0.cn = dw_1->describe(QStringLiteral("Grid.Column.Count")).toInt();
    i_cl0.coln.clear();
    for (int i = 1; i <= i_cl0.cn; ++i) {
        const QString name = dw_1->describe(QStringLiteral("#%1.Name").arg(i));
        i_cl0.coln.append(name);
        if (dw_1->describe(name + QStringLiteral(".visible")) == QLatin1String("0"))
            dw_1->modify(name + QStringLiteral(".TabSequence=0"));
        if (dw_1->describe(name + QStringLiteral(".width")) == QLatin1String("0"))
            dw_1->modify(name + QStringLiteral(".visible=0 ") + name + QStringLiteral("_t.visible=0 ") + name +
                         QStringLiteral("_1t.visible=0 ") + name + QStringLiteral("_2t.visible=0 ") + name +
                         QStringLiteral("_3t.visible=0"));
    }
}

long long w_1_hs::retrieveRows() { return retrieveRows(retrievalValues()); }

long long w_1_hs::retrieveRows(const QVariantList& values) {
    const long long rows = dw_1->retrieve(values);
    if (rows < 0) {
        // A read that the link broke leaves the rows that were on screen, unsaved changes with
        // them, and the box has said so.
        const db::Transaction* t = dw_1->transaction();
        if (t && t->failure() == db::Failure::ConnectionLost && dw_1->rowCount() + dw_1->deletedCount() > 0)
            return rows;
        dw_1->reset();
        showNotRetrieved(dw_1->lastError());
        return rows;
    }
    if (notRetrieved_ && !notRetrieved_->isHidden()) {
        notRetrieved_->hide();
        dw_1_view->setEnabled(true);
    }
    return rows;
}

void w_1_hs::showNotRetrieved(const QString& why) {
    if (!notRetrieved_)
        notRetrieved_ = new NotRetrieved(dw_1_view, this);
    notRetrieved_->setText(QStringLiteral("数据没有读出：%1\n\n表格里不是数据库中的内容。连接恢复后请按“重取”(F5)。").arg(why));
    // Nothing can be typed into rows that are not there.
    dw_1_view->setEnabled(false);
    notRetrieved_->setEnabled(true);
    notRetrieved_->show();
    notRetrieved_->raise();
}
