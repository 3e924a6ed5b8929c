#pragma once
#include <QString>

class QPrinter;

namespace ui {

// The printer that printouts go to for the rest of the session: a printer of the system by
// name, or a PDF file. The printer set-up dialog changes it; closing the application forgets it.
struct PrinterChoice {
    QString printer;  // the system printer's name
    QString pdfFile;  // when not empty, printouts are written into this PDF file instead

    bool isPdf() const { return !pdfFile.isEmpty(); }
    // What a window shows: the printer's name, or the PDF file's path.
    QString displayName() const { return isPdf() ? pdfFile : printer; }
    bool operator==(const PrinterChoice&) const = default;
};

// Until a choice is made: the system's default printer (an empty name when there is none).
PrinterChoice currentPrinter();
void setCurrentPrinter(const PrinterChoice& choice);
// Points the printer at the choice. False with `error` set when the choice names no printer
// the system knows.
bool applyPrinter(const PrinterChoice& choice, QPrinter& printer, QString* error = nullptr);

}  // namespace ui
