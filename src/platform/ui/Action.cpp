#include "platform/ui/Action.h"

#include "platform/db/LinkWatch.h"

#include <QStringList>
#include <utility>

namespace ui {
namespace {

int depth = 0;
QStringList told;
std::uint64_t actions = 0;

}  // namespace

Action::Action() {
    // The database tries a server it could not reach again only in the next action.
    if (depth++ == 0)
        db::setCurrentAction(++actions);
}

Action::~Action() {
    if (--depth == 0)
        told.clear();
}

bool Action::firstTime(const QString& cause) {
    if (depth == 0)
        return true;
    if (told.contains(cause))
        return false;
    told << cause;
    return true;
}

Action::Waiting::Waiting()
    : depth_(std::exchange(depth, 0)), told_(std::exchange(told, {})), action_(db::currentAction()) {}

Action::Waiting::~Waiting() {
    depth = depth_;
    told = std::move(told_);
    db::setCurrentAction(action_);
}

}  // namespace ui
