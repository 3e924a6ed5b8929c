/*
 * Records each service call in calls_ and answers it from a queue for its kind; a call with no
 * answer is reported through the unexpected callback instead of blocking. One-button error boxes
 * nobody looked at are kept as indexes into calls_; reading the calls or boxes empties that list,
 * and clear() or checkErrorBoxes() reports what is left. A window can instead be built by its
 * registered factory and handed to the test's driver.
 */
#include "platform/ui/ScriptedService.h"

#include "platform/ui/Action.h"

#include <QWidget>
#include <utility>

namespace ui {

void ScriptedService::answerWindow(const QString& text) {
    Message m;
    m.stringparm = text;
    windows_.enqueue(m);
}

const QList<ScriptedService::Call>& ScriptedService::calls() const {
    // Handing out every call counts as looking at all error boxes so far, so none of them is
    // reported later.
    unseen_.clear();
    return calls_;
}

QList<MessageBox> ScriptedService::boxes() const {
    unseen_.clear();
    QList<MessageBox> out;
    for (const auto& c : calls_)
        if (c.kind == Kind::MessageBox)
            out << c.box;
    return out;
}

int ScriptedService::count(Kind k) const {
    // Counting calls of another kind does not count as looking at the boxes.
    if (k == Kind::MessageBox)
        unseen_.clear();
    int n = 0;
    for (const auto& c : calls_)
        n += c.kind == k;
    return n;
}

void ScriptedService::clear() {
    // Unseen error boxes are reported before calls_ is emptied, because unseen_ holds indexes into
    // it.
    checkErrorBoxes();
    calls_.clear();
    boxes_.clear();
    windows_.clear();
    files_.clear();
}

void ScriptedService::unexpected(const QString& what) {
    if (unexpected_)
        unexpected_(what);
}

bool ScriptedService::isError(const MessageBox& box) {
    return box.icon == Icon::StopSign || box.icon == Icon::Exclamation;
}

void ScriptedService::checkErrorBoxes() {
    // Taken out before reporting, so the loop never runs over a list that a callback empties by
    // reading the calls or boxes.
    const QList<qsizetype> unseen = std::exchange(unseen_, {});
    for (qsizetype i : unseen)
        unexpected(QStringLiteral("error box that the test did not expect: [%1] %2").arg(calls_[i].box.title, calls_[i].box.text));
}

int ScriptedService::messageBox(const MessageBox& box) {
    calls_.append({Kind::MessageBox, box, {}, {}, {}});
    if (onBox_)
        onBox_(box);
    // Without a queued answer the first button, 1, is returned; a box with several buttons is
    // reported, and a one-button error box is kept for later unless onBox saw it or errors are
    // expected.
    if (boxes_.isEmpty()) {
        // A box with one button needs no answer.
        if (box.buttons != Buttons::OK)
            unexpected(QStringLiteral("message box without a queued answer: [%1] %2").arg(box.title, box.text));
        else if (isError(box) && !onBox_ && !errorsExpected_)
            unseen_.append(calls_.size() - 1);
        if (errorsAtOnce_)
            checkErrorBoxes();
        return 1;
    }
    return boxes_.dequeue();
}

Message ScriptedService::openWithParm(const QString& window, const Message& parm, QWidget* parent) {
    calls_.append({Kind::Window, {}, window, parm, {}});
    // A registered window is built, driven under its own Waiting action and deleted; an
    // unregistered one falls back to the queue.
    if (driver_ && hasWindow(window)) {
        Message m = parm;
        QWidget* w = createWindow(window, m, parent);
        const Action::Waiting waiting;
        driver_(w, m);
        delete w;
        return m;
    }
    if (windows_.isEmpty()) {
        unexpected(QStringLiteral("window without a queued answer: %1 (%2)").arg(window, parm.stringparm));
        return parm;
    }
    return windows_.dequeue();
}

QString ScriptedService::fileAnswer(const FileDialog& dialog, const char* kind, QString* chosenFilter) {
    if (files_.isEmpty()) {
        unexpected(QStringLiteral("%1 dialog without a queued answer: %2").arg(QLatin1String(kind), dialog.title));
        return {};
    }
    const auto [path, filter] = files_.dequeue();
    // The filter must be one of the dialog's, split on ";;": with "Text (*.txt);;All (*)", "All
    // (*)" passes while "CSV (*.csv)" is reported yet still handed back.
    if (!filter.isEmpty() && !dialog.filter.split(QStringLiteral(";;")).contains(filter))
        unexpected(QStringLiteral("%1 dialog has no filter %2").arg(QLatin1String(kind), filter));
    if (chosenFilter)
        *chosenFilter = filter.isEmpty() ? dialog.selectedFilter : filter;
    return path;
}

QString ScriptedService::openFile(const FileDialog& dialog, QString* chosenFilter) {
    calls_.append({Kind::OpenFile, {}, dialog.title, {}, dialog});
    return fileAnswer(dialog, "open", chosenFilter);
}

QString ScriptedService::saveFile(const FileDialog& dialog, QString* chosenFilter) {
    calls_.append({Kind::SaveFile, {}, dialog.title, {}, dialog});
    return fileAnswer(dialog, "save", chosenFilter);
}

bool ScriptedService::printerSetup() {
    calls_.append({Kind::PrinterSetup, {}, {}, {}, {}});
    return printerOk_;
}

void ScriptedService::halt() { calls_.append({Kind::Halt, {}, {}, {}, {}}); }

bool ScriptedService::run(const QString& commandLine) {
    calls_.append({Kind::Run, {}, commandLine, {}, {}});
    return runResult_;
}

}  // namespace ui
