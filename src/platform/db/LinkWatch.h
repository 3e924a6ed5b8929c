#pragma once
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct pg_conn PGconn;

namespace db {

// How long the program waits for a PostgreSQL server that passes nothing: one setting, the
// seconds a link may stay silent while an answer is awaited (20 unless set); the other waits
// follow from it.
struct LinkTimes {
    static void setSilence(int seconds);  // 0 or less: the default
    static int silence();
    // Asking the server anew whether a silent session is still working, and the check before a
    // unit of work whether the session is there at all: a quarter of the silence, 1 to 5 s.
    static std::chrono::milliseconds check();
    // Making a connection: half of it, 2 (libpq's least) to 10 s.
    static int connect();
    // The client's options of a connection: its connect time, and keepalives and an
    // acknowledgement timeout that end a dead TCP link within about the silence.
    static QString clientOptions();
    // Waiting for a lock that another session holds (another station's open transaction on the
    // same rows): the server gives up a little before the silence is up, so that the watch never
    // asks about a session that is just then answering.
    static std::chrono::milliseconds lockWait();
    // The same for the server's end of the session, as one statement: an abandoned session
    // must not hold its locks for the hours of the system's TCP defaults, and a statement waits
    // for another session's lock no longer than lockWait().
    static QString serverSettings();
};

// The user's latest action, numbered by the user-interface layer (0 before the first). A server
// that could not be reached is not tried again until the next action begins, whatever asks for
// it meanwhile (a later step of the action, a grid painted after it): each try waits anew.
void setCurrentAction(std::uint64_t id);
std::uint64_t currentAction();

// Watches one PostgreSQL session, on a thread of its own, while the program waits for the
// server. TCP cannot tell a dead link from a busy server when a relay or a VPN on the way holds
// the bytes and acknowledges them itself, so an overdue answer is put to the server: a connection
// of the watch's own asks what the session is doing. When that connection cannot be made in
// time, or the session is not working (it has answered, it waits for the program, it waits to
// send what never arrives, or it is gone), the session's socket is shut down and the wait ends
// at once as a lost connection. A session that works on a long statement is waited for.
class LinkWatch {
public:
    enum class Wait { Answer, Alive };  // a statement's answer; the check before a unit of work
    enum class Cut { None, SessionStuck, Unreachable };

    // Takes what it needs of `session` now: the session itself is not touched again.
    explicit LinkWatch(PGconn* session);
    ~LinkWatch();
    LinkWatch(const LinkWatch&) = delete;
    LinkWatch& operator=(const LinkWatch&) = delete;

    void begin(Wait wait);
    void end();
    // Something came in (a row): the link is alive. Called for every row by the waiting thread,
    // the only one that counts: a plain store, no locked add.
    void progress() noexcept {
        progress_.store(progress_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    // Why the session was shut down, if it was.
    Cut cut() const { return cut_.load(); }

private:
    using Clock = std::chrono::steady_clock;
    enum class Verdict { Working, Stuck, Unreachable };
    static std::chrono::milliseconds limit(Wait wait);
    void run();
    // Moves the start of the silence to when something last came in, as far as can be told.
    void heard();
    Verdict ask(Clock::time_point deadline);
    // Waits for `events` on `fd` until the deadline; false when it passed or the watch ends.
    bool waitFor(int fd, short events, Clock::time_point deadline) const;

    std::vector<std::string> keywords_, values_;  // the session's connection, for the watch's own
    int socket_ = -1;                             // the session's socket, a descriptor of our own
    int wake_ = -1;
    int pid_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    bool parked_ = false;        // the thread waits for a wait to begin
    Clock::time_point wakes_;   // otherwise it sleeps until then
    bool waiting_ = false;
    Wait wait_ = Wait::Answer;
    std::uint64_t round_ = 0;  // one for each wait
    Clock::time_point since_;  // the silence of this wait began
    std::uint64_t mark_ = 0;   // rows handed over when last looked at
    std::atomic<std::uint64_t> progress_{0};
    std::atomic<Cut> cut_{Cut::None};
    std::thread thread_;
};

}  // namespace db
