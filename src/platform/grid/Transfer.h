#pragma once
#include "platform/text/Cp936.h"

#include <QString>
#include <QStringList>

namespace grid {

class DataStore;

// Export and import of a grid's rows as text files. The file dialogs are the caller's.
enum class FileFormat {
    Text,             // tab-separated
    TextWithHeaders,  // tab-separated, the header texts first
    Csv,              // comma-separated, quoted where needed
    CsvWithHeaders
};

// The format that a file name's extension suggests: ".csv" is CSV, anything else tab-separated.
FileFormat formatForFile(const QString& path, bool headers);

// Writes the rows as shown (the sort order, unsaved values included) with the columns as shown
// (visible ones, left to right), data values in their plain form. GBK as the original files
// were; UTF-8 with a byte order mark so that spreadsheet programs read Chinese text right.
// 1 on success; -1 when the file cannot be written (nothing is left half written); -2 when a
// text cannot be written in GBK (use UTF-8 then).
int exportFile(const DataStore& grid, const QString& path, FileFormat format, text::Encoding encoding);

// Import results below 1.
enum ImportError {
    ImportNoRows = -1,        // empty file, or nothing but a header line
    ImportUnreadable = -2,    // missing or unreadable file, not text in UTF-8 or GBK
    ImportColumnCount = -3,   // a line whose field count matches neither all nor the shown columns
    ImportWrongValue = -4,    // a value that does not fit its column (not a number, too long...)
    ImportNoColumns = -5      // the grid has no definition
};

// Appends the file's rows as new rows, fields in column order (or, for a file with as many
// fields as shown columns, in the order shown, as exportFile writes them). A first line equal
// to the header texts is skipped. The encoding is detected (a byte order mark, valid UTF-8,
// else GBK), the separator is a tab unless the format is CSV. Returns the number of rows added,
// or an ImportError with the grid unchanged. `message` names the line and the column at fault.
int importFile(DataStore& grid, const QString& path, FileFormat format, QString* message = nullptr);

// The columns as shown: visible, of positive width, left to right (1-based numbers).
QList<int> shownColumns(const DataStore& grid);
// The header text of a column: its "_t" text, else its name.
QString headerText(const DataStore& grid, int column);

}  // namespace grid
