#pragma once

class QWidget;

namespace frame {

// ue_bjjhsz: takes a free station number (1 to 210) for this machine, or gives one back when it
// is typed negated. The application never runs on without a station number: where the command
// ends while g_jh is 0, it stops.
void stationCommand(QWidget* parent);

}  // namespace frame
