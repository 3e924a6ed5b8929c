#pragma once

namespace frame {

// Puts the frame's windows into the window registry and its commands into the menu sheet.
void registerWindows();

}  // namespace frame
