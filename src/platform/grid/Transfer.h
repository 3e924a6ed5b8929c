#pragma once
#include "platform/text/Cp936.h"

#include <QString>
#include <QStringList>

namespace grid {

class DataStore;

// Export and import of a grid's rows as text files. The file dialogs are the caller's.
enum class FileFormat {
    Text,             // tab-separated
    TextWithHeaders,  // tab-separated, the column titles first
    Csv,              // comma-separated, quoted where needed
    CsvWithHeaders
};

// Writes the rows as shown (the sort order, unsaved values included) with the columns as shown
// (visible ones, left to right), data values in their plain form (a decimal column's with the
// column's places, other numbers in the shortest form that reads back); a value holding the separator,
// a tab, a quote or a line break is quoted. Code page 936 as the shops' other programs read it,
// or UTF-8 with a byte order mark (which the import recognises). 1 on success; -1 when the file
// cannot be written; -2 when a text has no code page 936 form. Nothing is left half written;
// `message` says why (the system's reason, or the value without a code page 936 form).
int exportFile(const DataStore& grid, const QString& path, FileFormat format, text::Encoding encoding,
               QString* message = nullptr);

// Import results below 1.
enum ImportError {
    ImportNoRows = -1,         // empty file, or nothing but a header line
    ImportUnreadable = -2,     // missing or unreadable file, not text in the chosen encoding
    ImportColumnCount = -3,    // a line whose field count fits neither the header nor the grid
    ImportWrongValue = -4,     // a value that does not fit its column (not a number, too long...)
    ImportNoColumns = -5,      // the grid has no definition
    ImportUnknownColumn = -6,  // a header naming a column the grid does not have, or one twice
    ImportOpenQuote = -7       // a quote that the file never closes
};

// Appends the file's rows as new rows.
// - A first line of which at least half the fields name columns of the grid (by their titles,
//   else by their names) is a header: the fields below it go to the columns it names, in
//   whatever order; columns it does not name keep their initial values. A header naming a
//   column that the grid does not have is refused.
// - Without a header, a line with as many fields as shown columns fills those in the order
//   shown (as a headerless export writes them), one with as many fields as the grid has columns
//   fills all of them in their order.
// The file is read in `encoding` (code page 936 unless the user chose UTF-8); a UTF-8 byte
// order mark makes it UTF-8 whatever was chosen. Fields are tab-separated, comma-separated for
// CSV, quoted as export quotes them; a quote that is never closed refuses the file. Each value is checked as it is read, and the first one
// that does not fit ends the import: the number of rows added, or an ImportError with the grid
// unchanged and `message` naming the line, the column and (the start of) the value.
int importFile(DataStore& grid, const QString& path, FileFormat format, text::Encoding encoding,
               QString* message = nullptr);

// The columns as shown: visible, of positive width, left to right (1-based numbers).
QList<int> shownColumns(const DataStore& grid);
// A column's title: the text of its header ("_t" text), else its name.
QString headerText(const DataStore& grid, int column);

}  // namespace grid
