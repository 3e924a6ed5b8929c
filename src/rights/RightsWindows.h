#pragma once

namespace rights {

// Puts the windows of permissions and staff messages into the window registry and the menu sheet.
void registerWindows();

}  // namespace rights
