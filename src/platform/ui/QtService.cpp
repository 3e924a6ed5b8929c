#include "platform/ui/QtService.h"

#include "platform/ui/Action.h"
#include "platform/ui/Printer.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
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

// The window that a dialog belongs to: the active one, else the modal window in front, else the
// program's main window. A box without an owner is a window of its own that the window manager
// may put anywhere and that gives the activation back to nobody.
QWidget* ownerWindow() {
    if (QWidget* w = QApplication::activeWindow())
        return w;
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

// Lives as long as one modal interaction. When the modal window is gone and no window of the
// program holds the activation, it is handed back to the window that held it before: under a
// window manager the activation may otherwise stay with a window that is already hidden, and
// the keys of the user reach nothing.
class ModalScope {
public:
    explicit ModalScope(QWidget* owner) : owner_(owner) {}
    ~ModalScope() {
        if (owner_ && owner_->isVisible() && !QApplication::activeWindow())
            owner_->activateWindow();
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    QPointer<QWidget> owner_;
};

}  // namespace

int QtService::messageBox(const MessageBox& box) {
    ModalScope scope(ownerWindow());
    QMessageBox mb(iconOf(box.icon), box.title, box.text, QMessageBox::NoButton, ownerWindow());
    QList<QPushButton*> buttons;
    for (const auto& spec : buttonsOf(box.buttons))
        buttons << mb.addButton(QString::fromUtf8(spec.text), spec.role);
    if (box.defaultButton >= 1 && box.defaultButton <= buttons.size())
        mb.setDefaultButton(buttons[box.defaultButton - 1]);
    // Esc and the close box answer the last button, as Cancel or the only OK.
    mb.setEscapeButton(buttons.last());
    const Action::Answer answer;
    mb.exec();
    const int index = buttons.indexOf(static_cast<QPushButton*>(mb.clickedButton()));
    return index < 0 ? buttons.size() : index + 1;
}

Message QtService::openWithParm(const QString& window, const Message& parm, QWidget* parent) {
    Message m = parm;
    ModalScope scope(ownerWindow());
    const Action::Waiting waiting;
    QPointer<QWidget> w = createWindow(window, m, parent ? parent : ownerWindow());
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

QString QtService::startFolder(const FileDialog& d) const {
    if (!d.directory.isEmpty())
        return d.directory;
    return !lastFolder_.isEmpty() && QDir(lastFolder_).exists() ? lastFolder_ : QDir::homePath();
}

void QtService::noteFolder(const QString& chosen) {
    if (!chosen.isEmpty())
        lastFolder_ = QFileInfo(chosen).absolutePath();
}

QString QtService::askFile(FileQuestion ask, const FileDialog& d, QString* chosenFilter) {
    ModalScope scope(ownerWindow());
    QString filter = d.selectedFilter;
    const QString path = ask(ownerWindow(), d.title, startFolder(d), d.filter, &filter, {});
    if (chosenFilter)
        *chosenFilter = filter;
    noteFolder(path);
    return path;
}

QString QtService::openFile(const FileDialog& d, QString* chosenFilter) {
    return askFile(&QFileDialog::getOpenFileName, d, chosenFilter);
}

QString QtService::saveFile(const FileDialog& d, QString* chosenFilter) {
    return askFile(&QFileDialog::getSaveFileName, d, chosenFilter);
}

bool QtService::printerSetup() {
    ModalScope scope(ownerWindow());
    QPrinter printer;
    applyPrinter(currentPrinter(), printer);
    QPrintDialog dialog(&printer, ownerWindow());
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
