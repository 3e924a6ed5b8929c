#include "frame/w_xzfwq.h"

#include "frame/w_m_mdi.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "platform/text/Number.h"
#include "platform/ui/Events.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Service.h"
#include "platform/ui/Units.h"
#include "shared/Connections.h"
#include "shared/FrameTitle.h"
#include "shared/Globals.h"
#include "shared/Station.h"
#include "shared/f_wincen.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Whether the server answers a connection of its own: so a failure leaves the connection in use
// as it was.
bool answers(const QString& target, QString& why) {
    db::Transaction probe(QStringLiteral("probe"));
    if (probe.connect(target, false, firstLogonRows))
        return true;
    why = probe.sqlerrtext;
    return false;
}

// Connects `which` (0 sqlca, 1 sqlc2) to the store's server only once that server has answered.
bool moveConnection(int which, int store, QString& why) {
    const QString target = storeServer(store);
    if (target.isEmpty()) {
        why = QStringLiteral("没有设置 %1 号店的数据库服务器").arg(store);
        return false;
    }
    if (!answers(target, why))
        return false;
    db::Transaction& t = which == 0 ? db::sqlca() : db::sqlc2();
    const QString old = t.target();
    if (f_conn(which, store))
        return true;
    why = t.sqlerrtext;
    if (!old.isEmpty())
        t.connect(old, false);
    return false;
}

// A new session with the server the main connection uses, once that server has answered.
bool reconnectMain(QString& why) {
    db::Transaction& t = db::sqlca();
    if (!answers(t.target(), why))
        return false;
    if (t.reconnect())
        return true;
    why = t.sqlerrtext;
    return false;
}

// Sheets other than the menu sheet are open in the frame: their rows come from the main server.
bool sheetsOpen() {
    auto* frame = qobject_cast<w_m_mdi*>(g().w_m_mdi);
    if (!frame)
        return false;
    for (QMdiSubWindow* sub : frame->mdi_1()->subWindowList())
        if (sub->widget() && ui::className(sub->widget()) != QLatin1String("w_menu"))
            return true;
    return false;
}

// The store number of a server's own-store row; the chosen number when the row is missing.
int ownStore(db::Transaction& t, int chosen) {
    QVariant fs;
    const int code = t.selectValue(QStringLiteral("select fs# into :fs from jbrtab where bx# = 20000"), {}, fs);
    t.commit();
    return code == db::Transaction::Success && !fs.isNull() ? fs.toInt() : chosen;
}

void cannotConnect(int store, const QString& why) {
    ui::messageBox(QStringLiteral("错误信息"),
                   QStringLiteral("无法连接 %1 号店的服务器，仍使用原来的服务器。\n%2").arg(store).arg(why),
                   ui::Icon::StopSign);
}

// Nothing typed, or the store that the grid shows typed again.
bool again(const grid::DataStore& grid) {
    return !grid.textPending() || text::toLong(grid.text()) == grid.item(1, QStringLiteral("mc")).toLongLong();
}

}  // namespace

w_xzfwq::w_xzfwq(ui::Message& parm, QWidget* parent) : QDialog(parent) {
    Q_UNUSED(parm);
    setWindowTitle(QStringLiteral("选择服务器窗口"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    st_1 = new QLabel(QStringLiteral("主服务器"), this);
    st_1->setFont(font);
    dw_1_view = storeGrid(dw_1, QStringLiteral("dw_1"), &w_xzfwq::dw_1_itemchanged);
    st_2 = new QLabel(QStringLiteral("从服务器"), this);
    st_2->setFont(font);
    dw_2_view = storeGrid(dw_2, QStringLiteral("dw_2"), &w_xzfwq::dw_2_itemchanged);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(st_1);
    layout->addWidget(dw_1_view);
    layout->addSpacing(8);
    layout->addWidget(st_2);
    layout->addWidget(dw_2_view);
    setMinimumWidth(220);
    opening();
    dw_2_view->setFocus();
}

// One store grid: the labels above it stand for its header, and it is one row high. Its change
// event goes to `itemchanged`; Esc in it with nothing typed closes the window as Esc elsewhere in
// it does.
grid::GridView* w_xzfwq::storeGrid(grid::GridControl& grid, const QString& name, ItemChanged itemchanged) {
    grid.create(this, name);
    grid::DataStore* store = grid;
    store->setDefinition(QStringLiteral("dw_sn_0"));
    store->modify(QStringLiteral("Grid.Header.Height=0"));
    grid.on.itemchanged = [this, itemchanged](long row, const QString& dwo, const QString& data) {
        return (this->*itemchanged)(row, dwo, data);
    };
    grid.on.ue_key = [this, store, itemchanged](int keyCode, unsigned long) {
        if (keyCode == ui::keys::Enter && again(*store)) {
            // The grid takes an unchanged value without a change event; choosing the store in use
            // again still connects to its server anew.
            const QString chosen = store->item(1, QStringLiteral("mc")).toString();
            store->acceptText();
            (this->*itemchanged)(1, QStringLiteral("mc"), chosen);
            return 1;
        }
        if (keyCode != ui::keys::Esc || store->textPending())
            return 0;
        reject();
        return 1;
    };
    grid::GridView* view = grid.view();
    view->table()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->table()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFixedHeight(ui::unitsToPixelsY(store->definition().bandHeight[int(grid::Band::Detail)]) +
                         2 * view->table()->frameWidth() + 2);
    return view;
}

void w_xzfwq::opening() {
    dw_1->setTransaction(&db::sqlca());
    dw_1->insertRow(0);
    dw_1->setItem(1, QStringLiteral("mc"), g().g_sn);
    dw_2->setTransaction(&db::sqlca());
    dw_2->insertRow(0);
    dw_2->setItem(1, QStringLiteral("mc"), g().g_s2);
    dw_2->setRow(1);
    dw_2->setColumn(QStringLiteral("mc"));
    adjustSize();
    f_wincen(this);
}

int w_xzfwq::dw_2_itemchanged(long, const QString&, const QString& data) {
    const int store = text::toLong(data);
    QString why;
    if (!moveConnection(1, store, why)) {
        cannotConnect(store, why);
        dw_2->setItem(1, QStringLiteral("mc"), g().g_s2);
        return 2;
    }
    g().g_s2 = ownStore(db::sqlc2(), store);
    return 0;
}

int w_xzfwq::dw_1_itemchanged(long, const QString&, const QString& data) {
    const int store = text::toLong(data);
    QString why;
    // The store in use: a new session with its server, after the old one was lost.
    if (store == g().g_sn) {
        if (!reconnectMain(why)) {
            cannotConnect(store, why);
            return 2;
        }
        return 0;
    }
    // Open sheets would write their rows, read from one store, into the other store's tables.
    if (sheetsOpen()) {
        ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("更换主服务器之前，请先关闭所有表格。"),
                       ui::Icon::StopSign);
        dw_1->setItem(1, QStringLiteral("mc"), g().g_sn);
        return 2;
    }
    if (!moveConnection(0, store, why)) {
        cannotConnect(store, why);
        dw_1->setItem(1, QStringLiteral("mc"), g().g_sn);
        return 2;
    }
    db::Transaction& t = db::sqlca();
    g().g_sn = ownStore(t, store);

    QVariant found;
    int station = 0;
    if (t.selectValue(QStringLiteral("select j# into :j from jjwtab where wk# = :wl and wk#2 = :w"),
                      {{"wl", static_cast<qulonglong>(g().g_wl)}, {"w", g().g_w}}, found) == db::Transaction::Success)
        station = found.toInt();
    t.commit();
    if (station != g().g_jh) {
        ui::messageBox(QStringLiteral("错误"), QStringLiteral("该服务器无该机号，请系统员设置。"));
        releaseStation();
        ui::service().halt();
    }
    return 0;
}

void w_xzfwq::closequery() {
    rebuildFrameTitle();
    db::Transaction& t = db::sqlca();
    QVariant name;
    if (t.selectValue(QStringLiteral("select mc into :mc from jbrtab where bx# = 20000"), {}, name) ==
        db::Transaction::Success)
        g().g_jfm = name.toString();
    t.commit();
}

void w_xzfwq::done(int result) {
    if (!closed_) {
        closed_ = true;
        closequery();
    }
    QDialog::done(result);
}
