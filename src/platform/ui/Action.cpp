#include "platform/ui/Action.h"

#include <QStringList>
#include <utility>

namespace ui {
namespace {

int depth = 0;
QStringList told;

}  // namespace

Action::Action() { ++depth; }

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

Action::Waiting::Waiting() : depth_(std::exchange(depth, 0)), told_(std::exchange(told, {})) {}

Action::Waiting::~Waiting() {
    depth = depth_;
    told = std::move(told_);
}

}  // namespace ui
