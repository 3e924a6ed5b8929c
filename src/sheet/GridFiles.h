#pragma once
#include <QString>

namespace grid {
class DataStore;
}

namespace sheet {

// The grid's own file dialogs offer the same choices of format (tab-separated with or without
// the line of column titles, or CSV) and encoding (code page 936, offered first, or UTF-8); the
// choice made in the dialog decides, whatever the file is called.

// Export: the file gets the chosen format's extension, in place of one that names another
// format. 1 written, 0 cancelled, below 0 not written (grid::exportFile's codes) with the reason
// in `why`.
int exportWithDialog(const grid::DataStore& grid, QString* path = nullptr, QString* why = nullptr);

// Import: the file's rows are appended as new rows, read in the chosen format and encoding (a
// UTF-8 byte order mark makes it UTF-8). The number of rows added; 0 when the dialog was
// cancelled; a grid::ImportError with the grid unchanged and the reason in `why`.
int importWithDialog(grid::DataStore& grid, QString* why = nullptr);

}  // namespace sheet
