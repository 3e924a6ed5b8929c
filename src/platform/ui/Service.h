#pragma once
#include "platform/ui/Message.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace ui {

enum class Icon { Information, Exclamation, Question, StopSign };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };

// Answers are numbered from 1 in the order of the buttons: OK 1; OK 1, Cancel 2; Yes 1, No 2,
// Cancel 3; Retry 1, Cancel 2. The default button is numbered the same way.
struct MessageBox {
    QString title;
    QString text;
    Icon icon = Icon::Information;
    Buttons buttons = Buttons::OK;
    int defaultButton = 1;
};

struct FileDialog {
    QString title;
    QString filter;          // "文本文件 (*.txt);;所有文件 (*)"
    QString directory;       // where the dialog starts; empty: where a file was last chosen
    QString selectedFilter;  // the filter offered first
};

// Builds a modal window by its class name; the window reads the parameter and leaves its
// answer in the message it was given.
using WindowFactory = std::function<QWidget*(const QString& name, Message& parm, QWidget* parent)>;

// Every interaction that waits for a person and every way out of the process goes through this
// service, so the program can install dialogs and the tests a scripted stand-in.
class Service {
public:
    virtual ~Service() = default;

    virtual int messageBox(const MessageBox& box) = 0;
    // Opens the named window modally with the parameter and returns its message object.
    virtual Message openWithParm(const QString& window, const Message& parm, QWidget* parent) = 0;
    // Empty text when the user cancels; `chosenFilter` receives the filter the user chose.
    virtual QString openFile(const FileDialog& dialog, QString* chosenFilter = nullptr) = 0;
    virtual QString saveFile(const FileDialog& dialog, QString* chosenFilter = nullptr) = 0;
    virtual bool printerSetup() = 0;
    // Ends the application at once: no closing step of any window runs.
    virtual void halt() = 0;
    // Starts a program detached; false when it could not be started.
    virtual bool run(const QString& commandLine) = 0;
};

Service& service();
// Installs a service and returns the previous one; the caller keeps ownership of neither.
std::unique_ptr<Service> install(std::unique_ptr<Service> s);

// Shorthands with the toolkit's defaults: a box given only a title and a text shows the
// information icon and one OK button.
int messageBox(const QString& title, const QString& text);
int messageBox(const QString& title, const QString& text, Icon icon, Buttons buttons = Buttons::OK,
               int defaultButton = 1);
Message openWithParm(const QString& window, const Message& parm, QWidget* parent = nullptr);
Message openWithParm(const QString& window, const QString& text, QWidget* parent = nullptr);

// Registry of windows that can be opened by name.
void registerWindow(const QString& name, WindowFactory factory);
QWidget* createWindow(const QString& name, Message& parm, QWidget* parent);
bool hasWindow(const QString& name);

}  // namespace ui
