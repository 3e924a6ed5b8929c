#include "platform/ui/Action.h"

#include "platform/db/LinkWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <utility>

namespace ui {
namespace {

int depth = 0;
QStringList told;
std::uint64_t actions = 0;

// The next action begins: the causes told are forgotten, and a server that could not be reached is
// tried again.
void begin() {
    told.clear();
    db::setCurrentAction(++actions);
}

// A key or a press of the user's that no action under way takes begins the next action, in a
// modal window's buttons too. Each one reaches its window once, before the widgets under it.
class Input : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (depth == 0 && watched->isWindowType() &&
            (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick))
            begin();
        return false;
    }
};

void watchInput() {
    static QPointer<QCoreApplication> watched;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || watched == app)
        return;
    watched = app;
    app->installEventFilter(new Input(app));
}

}  // namespace

// What an action sets off goes on after its scope has ended (a window that takes the focus back
// once a message box has gone, the editor that opens with it): until the user does the next
// thing, it belongs to the same action. So the causes told are forgotten when the next action
// begins, not when one ends.
Action::Action() {
    watchInput();
    if (depth++ == 0)
        begin();
}

Action::~Action() { --depth; }

void Action::goAhead() {
    watchInput();
    begin();
}

bool Action::firstTime(const QString& cause) {
    watchInput();
    if (told.contains(cause))
        return false;
    told << cause;
    return true;
}

Action::Answer::Answer() { ++depth; }

Action::Answer::~Answer() { --depth; }

Action::Waiting::Waiting()
    : depth_(std::exchange(depth, 0)), told_(std::exchange(told, {})), action_(db::currentAction()) {}

Action::Waiting::~Waiting() {
    depth = depth_;
    told = std::move(told_);
    db::setCurrentAction(action_);
}

}  // namespace ui
