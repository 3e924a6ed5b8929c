#pragma once
#include "platform/ui/Service.h"

#include <QList>
#include <QQueue>
#include <functional>
#include <utility>

namespace ui {

// Stand-in for tests: answers from queues, records every call, and reports a call it has no
// answer for instead of waiting for a person.
//
// A box with one button needs no answer, but one with the stop sign or the exclamation mark says
// that something went wrong: the test must show that it expects it, or it is reported too. A test
// does so by looking at what was shown (boxes(), calls(), count(Kind::MessageBox), onBox), by
// queuing an answer for it, or by expectErrorBoxes(). An error box that nobody looked at is
// reported at clear() or checkErrorBoxes(), which the test's fixture runs at its end; without
// that, reportErrorBoxesAtOnce() reports it as it is shown. Information boxes stay silent.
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
    // Error boxes are part of this test from now on (a fault the test injects, told on the way).
    void expectErrorBoxes() { errorsExpected_ = true; }
    // Reports each error box shown so far that the test has not looked at.
    void checkErrorBoxes();
    // For a service that no test can look at: an error box is reported as it is shown.
    void reportErrorBoxesAtOnce() { errorsAtOnce_ = true; }

    // Reading the calls or the boxes counts as looking at every box shown so far.
    const QList<Call>& calls() const;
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
    static bool isError(const MessageBox& box);
    QString fileAnswer(const FileDialog& dialog, const char* kind, QString* chosenFilter);
    QList<Call> calls_;
    QQueue<int> boxes_;
    QQueue<Message> windows_;
    QQueue<std::pair<QString, QString>> files_;
    std::function<void(QWidget*, Message&)> driver_;
    std::function<void(const QString&)> unexpected_;
    std::function<void(const MessageBox&)> onBox_;
    // Error boxes shown since the test last looked, by their place in calls_.
    mutable QList<qsizetype> unseen_;
    bool errorsExpected_ = false;
    bool errorsAtOnce_ = false;
    bool runResult_ = true;
    bool printerOk_ = true;
};

}  // namespace ui
