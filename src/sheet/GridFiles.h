#pragma once
#include <QString>

namespace grid {
class DataStore;
}

namespace sheet {

// The grid's own save dialog: the user picks the file and, by the dialog's filter, the format
// (tab-separated with or without the line of column titles, or CSV) and the encoding (code page
// 936, offered first, or UTF-8). 1 written, 0 cancelled, below 0 not written
// (grid::exportFile's codes) with the reason in `why`.
int exportWithDialog(const grid::DataStore& grid, QString* path = nullptr, QString* why = nullptr);

// The grid's own open dialog: the file's rows are appended as new rows. Code page 936 unless
// the user chose UTF-8 in the dialog or the file starts with a UTF-8 byte order mark; ".csv"
// files are comma-separated. The number of rows added; 0 when the dialog was cancelled; a
// grid::ImportError with the grid unchanged and the reason in `why`.
int importWithDialog(grid::DataStore& grid, QString* why = nullptr);

}  // namespace sheet
