#pragma once
#include "shared/Records.h"

#include <QList>
#include <QString>
#include <functional>

// What the menu sheet offers: every window and command of the module that exists. Each
// subsystem adds its entries when it registers its windows.
struct LaunchEntry {
    enum class Kind {
        Sheet,       // a sheet opened inside the frame with `parm`
        Window,      // a modal window opened with the text `text`
        FrameEvent,  // an event of the frame, triggered by the name in `window`
    };
    Kind kind = Kind::Sheet;
    QString group;  // heading in the menu sheet
    QString caption;
    QString window;     // registered window name, or the frame's event
    QString text;       // string parameter of a Window entry
    s_w0 parm;          // q1 and q2 are set from the logged-on employee's rights when it opens
    bool basic = true;  // shown in the basic function set as well as in the extended one
    // The permission bit (g_q word 0-19, bit 0-31) that grants editing and signing; -1 grants
    // them to everybody.
    int rightWord = -1;
    int rightBit = 0;
    // Asks the user for what the sheet's opener would pass (a supplier, a document line) and puts
    // it into the parameter; false opens nothing (a cancel, or a wrong value it has said so of).
    std::function<bool(s_w0& parm)> ask;
};

// A sheet entry: the sheet opens with sheet number `tbh` (its opening adds 1, so layouts and help
// go by tbh + 1); editing and signing need the right (word, bit), or nothing with word -1.
LaunchEntry sheetEntry(const QString& group, const QString& caption, const QString& window, int tbh,
                       int rightWord = -1, int rightBit = 0);

// An entry of the same group and caption replaces the earlier one.
void addLaunchEntry(const LaunchEntry& entry);
QList<LaunchEntry> launchEntries();
void clearLaunchEntries();

// The supervisor holds every right.
bool holdsRight(int word, int bit);
// Opens the entry: the sheet in the frame, the window modally, or the frame's event.
void launch(const LaunchEntry& entry);
