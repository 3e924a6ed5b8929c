#pragma once
#include <QString>

namespace grid {
class DataStore;
}

namespace sheet {

// The grid's own save dialog: the user picks the file, and with its extension the format
// (".csv" comma-separated, otherwise tab-separated), header texts first so that the file reads
// well and imports back. GBK, or UTF-8 when a text has no GBK form. 1 written, 0 cancelled,
// below 0 not written (grid::exportFile's codes).
int exportWithDialog(const grid::DataStore& grid, QString* path = nullptr);

// The grid's own open dialog: the file's rows are appended as new rows. The number of rows
// added; 0 when the dialog was cancelled; a grid::ImportError with the grid unchanged and the
// reason in `why`.
int importWithDialog(grid::DataStore& grid, QString* why = nullptr);

}  // namespace sheet
