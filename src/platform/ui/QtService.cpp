#include "platform/ui/QtService.h"

#include "platform/ui/Printer.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <cstdlib>

namespace ui {
namespace {

struct ButtonSpec {
    const char* text;
    QMessageBox::ButtonRole role;
};

QList<ButtonSpec> buttonsOf(Buttons b) {
    switch (b) {
    case Buttons::OK: return {{"确定", QMessageBox::AcceptRole}};
    case Buttons::OKCancel: return {{"确定", QMessageBox::AcceptRole}, {"取消", QMessageBox::RejectRole}};
    case Buttons::YesNo: return {{"是(&Y)", QMessageBox::YesRole}, {"否(&N)", QMessageBox::NoRole}};
    case Buttons::YesNoCancel:
        return {{"是(&Y)", QMessageBox::YesRole}, {"否(&N)", QMessageBox::NoRole}, {"取消", QMessageBox::RejectRole}};
    case Buttons::RetryCancel: return {{"重试(&R)", QMessageBox::AcceptRole}, {"取消", QMessageBox::RejectRole}};
    }
    return {};
}

QMessageBox::Icon iconOf(Icon i) {
    switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::StopSign: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

int QtService::messageBox(const MessageBox& box) {
    QMessageBox mb(iconOf(box.icon), box.title, box.text, QMessageBox::NoButton, QApplication::activeWindow());
    QList<QPushButton*> buttons;
    for (const auto& spec : buttonsOf(box.buttons))
        buttons << mb.addButton(QString::fromUtf8(spec.text), spec.role);
    if (box.defaultButton >= 1 && box.defaultButton <= buttons.size())
        mb.setDefaultButton(buttons[box.defaultButton - 1]);
    // Esc and the close box answer the last button, as Cancel or the only OK.
    mb.setEscapeButton(buttons.last());
    mb.exec();
    const int index = buttons.indexOf(static_cast<QPushButton*>(mb.clickedButton()));
    return index < 0 ? buttons.size() : index + 1;
}

Message QtService::openWithParm(const QString& window, const Message& parm, QWidget* parent) {
    Message m = parm;
    QPointer<QWidget> w = createWindow(window, m, parent ? parent : QApplication::activeWindow());
    if (!w)
        return m;
    if (auto* dialog = qobject_cast<QDialog*>(w.data())) {
        dialog->exec();
    } else {
        w->setWindowModality(Qt::ApplicationModal);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        while (w && w->isVisible())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    delete w.data();
    return m;
}

// A name typed without an extension gets the chosen filter's ("*.csv"), else the default one.
static QString withExtension(QString path, const QString& filter, const QString& extension) {
    static const QRegularExpression pattern(QStringLiteral(R"(\(\*\.(\w+))"));
    const QRegularExpressionMatch m = pattern.match(filter);
    const QString ext = m.hasMatch() ? m.captured(1) : extension;
    if (!path.isEmpty() && !ext.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += '.' + ext;
    return path;
}

QString QtService::openFile(const FileDialog& d, QString* chosenFilter) {
    QString filter = d.selectedFilter;
    const QString path =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), d.title, d.directory, d.filter, &filter);
    if (chosenFilter)
        *chosenFilter = filter;
    return path;
}

QString QtService::saveFile(const FileDialog& d, QString* chosenFilter) {
    QString filter = d.selectedFilter;
    const QString path =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), d.title, d.directory, d.filter, &filter);
    if (chosenFilter)
        *chosenFilter = filter;
    return withExtension(path, filter, d.extension);
}

bool QtService::printerSetup() {
    QPrinter printer;
    applyPrinter(currentPrinter(), printer);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The choice holds for the rest of the session, as the system's printer set-up did.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        setCurrentPrinter({QString(), printer.outputFileName()});
    else
        setCurrentPrinter({printer.printerName(), QString()});
    return true;
}

void QtService::halt() { std::_Exit(0); }

bool QtService::run(const QString& commandLine) {
    QStringList args = QProcess::splitCommand(commandLine);
    if (args.isEmpty())
        return false;
    const QString program = args.takeFirst();
    return QProcess::startDetached(program, args);
}

}  // namespace ui
