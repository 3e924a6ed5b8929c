#pragma once
#include <QtGlobal>

namespace db {
class Transaction;
}

// Station numbers that a back-office machine can take.
constexpr int kHighestStation = 210;
// Each station n has a partner row numbered kStationPartners + n.
constexpr int kStationPartners = 20000;

// This station's number g_jh, once a change of it whose commit lost its answer has been found
// out on sqlca (while the server can be asked): one found stored has changed g_jh.
int currentStation();

// Releases this station (jjwtab row g_jh) from the logged-on employee on sqlca, committed. A row
// that another employee has taken meanwhile keeps him.
void releaseStation();

// The station row n for the machine (wl, w) with `employee` logged on there, and the station's
// partner row when there is none yet; on t, not committed. False when the database refused (t
// says why).
bool insertStationRows(db::Transaction& t, int n, quint32 wl, qint16 w, int employee);
