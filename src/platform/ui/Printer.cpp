/*
 * Keeps the session's printer choice in a function-local optional and points a QPrinter at it,
 * either as a PDF file or as a system printer that must be among the installed ones.
 */
#include "platform/ui/Printer.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

namespace ui {
namespace {

// Empty until setCurrentPrinter runs, so until then currentPrinter asks for the system's default
// each time.
std::optional<PrinterChoice>& chosen() {
    static std::optional<PrinterChoice> c;
    return c;
}

}  // namespace

PrinterChoice currentPrinter() {
    if (chosen())
        return *chosen();
    return {QPrinterInfo::defaultPrinterName(), QString()};
}

void setCurrentPrinter(const PrinterChoice& choice) { chosen() = choice; }

bool applyPrinter(const PrinterChoice& choice, QPrinter& printer, QString* error) {
    if (choice.isPdf()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.pdfFile);
        return true;
    }
    QString why;
    // An empty name is what currentPrinter gives when the system has no default printer.
    if (choice.printer.isEmpty())
        why = QStringLiteral("没有可用的打印机，请在“打印设置...”中选择打印机或打印到PDF文件。");
    else if (QPrinterInfo::printerInfo(choice.printer).isNull())
        why = QStringLiteral("打印机“%1”不存在。").arg(choice.printer);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(choice.printer);
    return true;
}

}  // namespace ui
