#pragma once

namespace staffdata {

// Puts the sheets of staff, organisation and reference data into the window registry and the
// menu sheet.
void registerWindows();

}  // namespace staffdata
