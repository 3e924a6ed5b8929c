#pragma once

namespace print {

// Makes the print window w_dwprint (with an s_coln01 record), the colour window w_setcolor and
// the picture viewer w_disppic (with a picture path) openable by name, and offers the colour
// window in the menu sheet.
void registerWindows();

}  // namespace print
