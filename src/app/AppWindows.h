#pragma once

namespace app {

// Registers every window of the program: the shared services, the subsystems' windows and the
// start-up's own (the logon window and the menu sheet).
void registerWindows();

}  // namespace app
