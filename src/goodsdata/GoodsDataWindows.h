#pragma once

namespace goodsdata {

// Puts the sheets of goods and supplier data into the window registry and the menu sheet.
void registerWindows();

}  // namespace goodsdata
