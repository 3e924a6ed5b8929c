#pragma once
#include "platform/ui/Service.h"

#include <QList>
#include <QQueue>
#include <functional>
#include <utility>

namespace ui {

// Stand-in for tests: answers from queues, records every call, and reports a call it has no
// answer for instead of waiting for a person.
class ScriptedService : public Service {
public:
    enum class Kind { MessageBox, Window, OpenFile, SaveFile, PrinterSetup, Halt, Run };
    struct Call {
        Kind kind;
        MessageBox box;      // MessageBox
        QString name;        // window name, command line, dialog title
        Message parm;        // Window
        FileDialog dialog;   // OpenFile, SaveFile
    };

    // Answers are taken in order, each by the call of its kind.
    void answer(int button) { boxes_.enqueue(button); }
    void answerWindow(Message m) { windows_.enqueue(std::move(m)); }
    void answerWindow(const QString& text);
    // The path chosen and the filter chosen (one of the dialog's; empty: the one offered first).
    void answerFile(const QString& path, const QString& filter = QString()) { files_.enqueue({path, filter}); }
    // Windows opened for real: the factory is called and the test's handler drives the window
    // before it is destroyed (no modal loop).
    void driveWindows(std::function<void(QWidget*, Message&)> driver) { driver_ = std::move(driver); }
    void allowRun(bool ok) { runResult_ = ok; }
    void printerSetupAnswer(bool ok) { printerOk_ = ok; }
    // Called with a description of a call that had no answer queued.
    void onUnexpected(std::function<void(const QString&)> f) { unexpected_ = std::move(f); }
    // Called with every message box as it is shown, for a look at the state at that moment.
    void onBox(std::function<void(const MessageBox&)> f) { onBox_ = std::move(f); }

    const QList<Call>& calls() const { return calls_; }
    QList<MessageBox> boxes() const;
    int count(Kind k) const;
    bool halted() const { return count(Kind::Halt) > 0; }
    bool pending() const { return !boxes_.isEmpty() || !windows_.isEmpty() || !files_.isEmpty(); }
    void clear();

    int messageBox(const MessageBox& box) override;
    Message openWithParm(const QString& window, const Message& parm, QWidget* parent) override;
    QString openFile(const FileDialog& dialog, QString* chosenFilter = nullptr) override;
    QString saveFile(const FileDialog& dialog, QString* chosenFilter = nullptr) override;
    bool printerSetup() override;
    void halt() override;
    bool run(const QString& commandLine) override;

private:
    void unexpected(const QString& what);
    QString fileAnswer(const FileDialog& dialog, const char* kind, QString* chosenFilter);
    QList<Call> calls_;
    QQueue<int> boxes_;
    QQueue<Message> windows_;
    QQueue<std::pair<QString, QString>> files_;
    std::function<void(QWidget*, Message&)> driver_;
    std::function<void(const QString&)> unexpected_;
    std::function<void(const MessageBox&)> onBox_;
    bool runResult_ = true;
    bool printerOk_ = true;
};

}  // namespace ui
