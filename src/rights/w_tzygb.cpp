/*
 * Runs the message list on the d_tzygb definition. A double click on a message opens it in the
 * message window and stores a read mark for it. A double click outside the rows opens the window
 * to write a new message. A hover hint tells where a double click would send.
 */
#include "rights/w_tzygb.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "platform/ui/Service.h"
#include "platform/ui/Units.h"
#include "shared/CommitWrite.h"

#include <QLabel>

w_tzygb::w_tzygb(QWidget* parent) : w_yblb(parent) { dw_1->setDefinition(QStringLiteral("d_tzygb")); }

void w_tzygb::activate() {
    activateAs(QStringLiteral("短信查询表"));
    i_j.m = QStringList{QStringLiteral("日期"), QStringLiteral("发信人"), QStringLiteral("发信店")};
    i_j.c = QStringList{QStringLiteral("tzt"), QStringLiteral("fxr"), QStringLiteral("fd0")};
    i_j.g = QList<int>{19, 1, 27};
}

// The list writes nothing but read marks, which are stored at once: nothing to offer or clean.
int w_tzygb::closequery() { return 0; }

// Only the tz column of a real row opens a message for reading. ws_httk splits its parameter at
// the first comma, so a text that holds commas still arrives whole: "阅读短信,a,b" gives the mode 阅读短信
// and the text "a,b".
void w_tzygb::dw_1_doubleclicked(int, int, long row, const QString& dwo) {
    if (dwo == QLatin1String("tz") && row > 0) {
        const QString text = dw_1->item(row, QStringLiteral("tz")).toString();
        ui::openWithParm(QStringLiteral("ws_httk"), QStringLiteral("阅读短信,") + text, this);
        // The stored row is found by tzy and tzt together, with tzt passed exactly as the grid
        // holds it.
        const long n = long(dw_1->item(row, QStringLiteral("tzy")).toLongLong());
        const QVariant t = dw_1->item(row, QStringLiteral("tzt"));
        db::Transaction& tx = db::sqlca();
        // The list shows the mark only once it is stored.
        if (commitWrite(tx,
                        tx.execute(QStringLiteral("update tzygb set tzb = 1 where tzy = :n and tzt = :t"),
                                   {{"n", qlonglong(n)}, {"t", t}}) != db::Transaction::Error,
                        {.name = QStringLiteral("标记短信已阅"), .failed = QStringLiteral("短信未能标为已阅：")}))
            dw_1->setItem(row, QStringLiteral("tzb"), 1);
    }
    // An empty text after the comma opens the window blank, in send mode.
    if (row == 0)
        ui::openWithParm(QStringLiteral("ws_httk"), QStringLiteral("发送短信,"), this);
}

void w_tzygb::dw_1_ue_mouseon(unsigned long, int xpos, int ypos) {
    i_atp = dw_1_view->objectAtPointer().section(QLatin1Char('\t'), 0, 0);
    const QPoint grid = dw_1_view->mapTo(this, QPoint(0, 0));
    st_help->move(grid.x() + ui::unitsToPixelsX(xpos), grid.y() + ui::unitsToPixelsY(ypos - 96));
    if (i_atp.isEmpty()) {
        st_help->setText(QStringLiteral("双击可发短信"));
        st_help->setVisible(true);
    } else {
        st_help->setVisible(false);
    }
}
