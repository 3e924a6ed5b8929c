#pragma once
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <list>
#include <mutex>
#include <thread>

namespace testdb {

// A way to the test PostgreSQL server through a relay of the test's own, which can break the
// connection that sends the next COMMIT before the server's answer reaches the program: the
// program then cannot tell from the connection whether the commit went through. The COMMIT is
// passed to the server (which commits; its answer is read and dropped) or held back (the server
// sees the connection end in an open transaction and rolls it back). While refusing, new
// connections are closed at once, as by a server that cannot be reached. usable() is false when
// the test server is not reached through a Unix socket.
class CommitCut {
public:
    enum class Commit { Pass, HoldBack };

    CommitCut();
    ~CommitCut();
    CommitCut(const CommitCut&) = delete;
    CommitCut& operator=(const CommitCut&) = delete;

    bool usable() const { return listener_ >= 0; }
    // `target` (an address on the test server, a schema in it kept) reached through the relay.
    QString via(const QString& target) const;
    // The next COMMIT sent through the relay, after `passing` more that go through as usual, is
    // treated so, and its connection cut; with refuseAfter, new connections are refused from
    // then on.
    void arm(Commit commit, bool refuseAfter = false, int passing = 0);
    // Whether an armed COMMIT has met its cut.
    bool cutDone() const { return cuts_ > 0; }
    void refuse(bool on) { refusing_ = on; }

private:
    void accept();
    void relay(int client, int server);
    // What to do with a COMMIT now passing through: 0 pass it as usual, 1 or 2 as armed.
    int takeArmed();

    QTemporaryDir dir_;
    QString server_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> refusing_{false};
    std::atomic<int> armed_{0};  // 0 none, 1 pass, 2 hold back
    std::atomic<int> passing_{0};
    std::atomic<bool> refuseAfter_{false};
    std::atomic<int> cuts_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::list<std::thread> relays_;
};

}  // namespace testdb
