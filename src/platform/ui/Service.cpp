/*
 * Holds the process-wide service in a function-local static, a QtService until install swaps in
 * another, and routes the free functions through it; window factories sit in a table keyed by the
 * lower-cased name.
 */
#include "platform/ui/Service.h"

#include "platform/ui/Action.h"
#include "platform/ui/QtService.h"

#include <QHash>

namespace ui {
namespace {

std::unique_ptr<Service>& current() {
    static std::unique_ptr<Service> s = std::make_unique<QtService>();
    return s;
}

QHash<QString, WindowFactory>& windows() {
    static QHash<QString, WindowFactory> w;
    return w;
}

}  // namespace

Service& service() { return *current(); }

std::unique_ptr<Service> install(std::unique_ptr<Service> s) {
    // The caller gets the previous service back and owns it, so a test can put it back when done.
    std::swap(current(), s);
    return s;
}

int messageBox(const QString& title, const QString& text) {
    return service().messageBox({title, text, Icon::Information, Buttons::OK, 1});
}

int messageBox(const QString& title, const QString& text, Icon icon, Buttons buttons, int defaultButton) {
    // Only a box with more than one button answered with 1 (Yes, OK or Retry) starts a new action;
    // a plain OK box never does.
    const int answer = service().messageBox({title, text, icon, buttons, defaultButton});
    // What the user asks for with his answer to a question is his own doing, apart from the
    // steps that led to the question.
    if (buttons != Buttons::OK && answer == 1)
        Action::goAhead();
    return answer;
}

Message openWithParm(const QString& window, const Message& parm, QWidget* parent) {
    return service().openWithParm(window, parm, parent);
}

Message openWithParm(const QString& window, const QString& text, QWidget* parent) {
    Message m;
    m.stringparm = text;
    return service().openWithParm(window, m, parent);
}

// Names are lower-cased both here and on lookup, so "W_Main" and "w_main" name one window;
// registering a name again replaces its factory.
void registerWindow(const QString& name, WindowFactory factory) { windows().insert(name.toLower(), std::move(factory)); }

QWidget* createWindow(const QString& name, Message& parm, QWidget* parent) {
    auto it = windows().constFind(name.toLower());
    return it == windows().constEnd() ? nullptr : (*it)(name, parm, parent);
}

bool hasWindow(const QString& name) { return windows().contains(name.toLower()); }

}  // namespace ui
