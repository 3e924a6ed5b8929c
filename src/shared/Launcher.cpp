/*
 * Keeps a process-wide registry of launch entries keyed by group and caption. It opens an entry by
 * its kind: a sheet after a right check and an optional prompt, a window with the entry's text, or
 * an event on the frame.
 */
#include "shared/Launcher.h"

#include "platform/ui/Events.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"
#include "shared/OpenSheet.h"

#include <QWidget>

namespace {

QList<LaunchEntry>& entries() {
    static QList<LaunchEntry> list;
    return list;
}

}  // namespace

LaunchEntry sheetEntry(const QString& group, const QString& caption, const QString& window, int tbh, int rightWord,
                       int rightBit) {
    LaunchEntry e;
    e.group = group;
    e.caption = caption;
    e.window = window;
    e.parm.tbh = tbh;
    e.rightWord = rightWord;
    e.rightBit = rightBit;
    return e;
}

void addLaunchEntry(const LaunchEntry& entry) {
    for (LaunchEntry& e : entries()) {
        // Adding an entry with the same group and caption replaces the old one in place, keeping
        // its position.
        if (e.group == entry.group && e.caption == entry.caption) {
            e = entry;
            return;
        }
    }
    entries().append(entry);
}

QList<LaunchEntry> launchEntries() { return entries(); }

void clearLaunchEntries() { entries().clear(); }

bool holdsRight(int word, int bit) {
    // A negative word needs no right, and a supervisor holds every right.
    if (word < 0 || g().g_szg == 1)
        return true;
    if (word >= static_cast<int>(g().g_q.size()) || bit < 0 || bit > 31)
        return false;
    // For example, word 3 and bit 4 with g_q[3] = 16 gives true. A word of -1 has every bit set.
    return (static_cast<quint32>(g().g_q[static_cast<size_t>(word)]) >> bit) & 1u;
}

void launch(const LaunchEntry& entry) {
    switch (entry.kind) {
    case LaunchEntry::Kind::Sheet: {
        s_w0 parm = entry.parm;
        // One right decides both q1 and q2.
        parm.q1 = parm.q2 = holdsRight(entry.rightWord, entry.rightBit);
        // ask may change parm. Its refusal ends the launch before the query condition is cleared.
        if (entry.ask && !entry.ask(parm))
            break;
        // A sheet chosen from the menu shows its whole table: the condition of a query made in
        // another sheet would filter it without its title saying so.
        g().g_nsql.clear();
        openSheet(entry.window, parm);
        break;
    }
    case LaunchEntry::Kind::Window: ui::openWithParm(entry.window, entry.text, g().w_m_mdi); break;
    case LaunchEntry::Kind::FrameEvent: ui::triggerEvent(g().w_m_mdi, entry.window); break;
    }
}
