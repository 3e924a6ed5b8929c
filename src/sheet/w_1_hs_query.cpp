// The query command: the condition window's answer becomes the application's query condition
// and the sheet is read again with it.
#include "sheet/w_1_hs.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"

void w_1_hs::ue_where() {
    s_j asked = i_j;
    // A window that closes without answering has not queried.
    asked.r = QStringLiteral("-");
    ui::Message parm;
    parm.powerobjectparm = asked;
    const ui::Message answer = ui::openWithParm(QStringLiteral("w_tj"), parm, this);
    const s_j* given = answer.record<s_j>();
    if (!given)
        return;

    const s_j before = i_j;
    Globals& v = g();
    const QString condition = v.g_nsql;
    const QString title = windowTitle();
    i_j = *given;
    if (i_j.r == QLatin1String("-"))
        return;
    v.g_nsql = i_j.r;
    i_j.s.prepend(QLatin1Char(':'));
    setWindowTitle(v.g_jfm + i_bbm + i_j.s);

    // One command: a typed value that the grid refuses is said once, not again by the save.
    const grid::DataStore::OneAction once(dw_1);
    dw_1->acceptText();
    bool goOn = true;
    // Only rows that can be written are offered: a typed value that the grid refused has been
    // told already, and the new retrieval drops it.
    if (hasChanges()) {
        switch (ui::messageBox(QStringLiteral("确认"), QStringLiteral("数据已有改变，确认是否存盘？"), ui::Icon::Question,
                               ui::Buttons::YesNoCancel, 1)) {
        case 1: {
            // Changes that could not be written are the user's work still: a new retrieval
            // would drop them.
            const SaveOutcome outcome = saveAsked(QStringLiteral("不存盘查询请选“否”。"));
            goOn = outcome != SaveOutcome::Refused && outcome != SaveOutcome::NotAllowed;
            break;
        }
        case 2: break;
        default: goOn = false; break;
        }
    }
    // The sheet stays as it was before the query, rows, condition and title alike; so also when
    // the retrieval found no server and left the rows (it said so).
    if (goOn)
        ue_retrieve();
    if (!goOn || !db::sqlca().ready()) {
        i_j = before;
        v.g_nsql = condition;
        setWindowTitle(title);
    }
}
