#pragma once

namespace shared {

// Puts the windows of the shared services (the input box, the pick list) into the window registry.
void registerWindows();

}  // namespace shared
