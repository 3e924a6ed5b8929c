#include "frame/w_xzfwq.h"

#include "frame/StoreField.h"
#include "platform/db/Transaction.h"
#include "platform/text/Number.h"
#include "platform/ui/Service.h"
#include "shared/Connections.h"
#include "shared/FrameTitle.h"
#include "shared/Globals.h"
#include "shared/Station.h"
#include "shared/f_wincen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Connects `which` (0 sqlca, 1 sqlc2) to the store's server only once that server has answered a
// connection of its own, so a failure leaves the connection in use as it was.
bool moveConnection(int which, int store, QString& why) {
    const QString target = serverTarget(store);
    if (target.isEmpty()) {
        why = QStringLiteral("没有设置 %1 号店的数据库服务器").arg(store);
        return false;
    }
    {
        db::Transaction probe(QStringLiteral("probe"));
        if (!probe.connect(target, false)) {
            why = probe.sqlerrtext;
            return false;
        }
    }
    db::Transaction& t = which == 0 ? db::sqlca() : db::sqlc2();
    const QString old = t.target();
    if (f_conn(which, store))
        return true;
    why = t.sqlerrtext;
    if (!old.isEmpty())
        t.connect(old, false);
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

}  // namespace

w_xzfwq::w_xzfwq(ui::Message& parm, QWidget* parent) : QDialog(parent) {
    Q_UNUSED(parm);
    setWindowTitle(QStringLiteral("选择服务器窗口"));
    st_1_ = new QLabel(QStringLiteral("主服务器"), this);
    dw_1_ = new frame::StoreField(this);
    dw_1_->setObjectName(QStringLiteral("dw_1"));
    dw_1_->setEnabled(false);
    st_2_ = new QLabel(QStringLiteral("从服务器"), this);
    dw_2_ = new frame::StoreField(this);
    dw_2_->setObjectName(QStringLiteral("dw_2"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(st_1_);
    layout->addWidget(dw_1_);
    layout->addSpacing(8);
    layout->addWidget(st_2_);
    layout->addWidget(dw_2_);
    setMinimumWidth(220);

    connect(dw_1_, &frame::StoreField::itemchanged, this,
            [this](const QString& data) { dw_1_itemchanged(1, QStringLiteral("mc"), data); });
    connect(dw_2_, &frame::StoreField::itemchanged, this,
            [this](const QString& data) { dw_2_itemchanged(1, QStringLiteral("mc"), data); });
    opening();
}

void w_xzfwq::opening() {
    dw_1_->setStore(g().g_sn);
    dw_2_->setStore(g().g_s2);
    adjustSize();
    f_wincen(this);
}

int w_xzfwq::dw_2_itemchanged(long, const QString&, const QString& data) {
    const int store = text::toLong(data);
    QString why;
    if (!moveConnection(1, store, why)) {
        cannotConnect(store, why);
        dw_2_->setStore(g().g_s2);
        return 2;
    }
    g().g_s2 = ownStore(db::sqlc2(), store);
    return 0;
}

int w_xzfwq::dw_1_itemchanged(long, const QString&, const QString& data) {
    const int store = text::toLong(data);
    QString why;
    if (!moveConnection(0, store, why)) {
        cannotConnect(store, why);
        dw_1_->setStore(g().g_sn);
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
