#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

namespace ui {

// One thing the user does (a command, a key, closing a window) with everything it sets off, also
// after its scope has ended, until the user's next key or press. Opened where the user's event
// enters the program; scopes nest and the outermost one is the action. A cause the program tells
// the user about (a server it cannot reach) is told once in an action, however many of its steps
// meet it, and a server that could not be reached is not tried again before the next action.
class Action {
public:
    Action();
    ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // The user answered a question with Yes or OK: what he asked for begins as an action of its
    // own. A server out of reach is tried again, and what it meets is told again, though a step
    // before the question told it already.
    static void goAhead();

    // True the first time `cause` comes up in the current action, or since the last one began.
    static bool firstTime(const QString& cause);
    // The cause of every failure that met the server at `address` gone.
    static QString lostServer(const QString& address) { return QStringLiteral("lost server ") + address; }
    // Whether the server at `address` gone was told already in this action; from now on it is.
    static bool lostServerTold(const QString& address) { return !firstTime(lostServer(address)); }
    // The same for a lock on that database that another station or program kept.
    static bool lockTold(const QString& address) { return !firstTime(QStringLiteral("locked ") + address); }

    // While a message box waits for its answer, what the user does in it is part of the action
    // that shows it, whether one is under way or not.
    class Answer {
    public:
        Answer();
        ~Answer();
        Answer(const Answer&) = delete;
        Answer& operator=(const Answer&) = delete;
    };

    // While a modal window waits for the user, what the user does in it is an action of its own.
    class Waiting {
    public:
        Waiting();
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        int depth_;
        QStringList told_;
        std::uint64_t action_;
    };
};

}  // namespace ui
