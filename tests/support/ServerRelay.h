#pragma once
#include <QString>
#include <cstddef>
#include <mutex>
#include <thread>

namespace testdb {

// A TCP way to the test PostgreSQL server (its socket file) that the test can break as a link
// breaks. It listens on the loopback address of the network it is made in.
// - Paused, it passes no byte either way and leaves every socket open, new ones included, as a
//   link whose VPN dropped or whose server host froze.
// - It can stop part-way through an answer: after a number of the server's bytes more, it
//   pauses, or ends every connection.
// - It can break the connection that sends the next COMMIT before the server's answer reaches
//   the program, which then cannot tell from the connection whether the commit went through.
//   The COMMIT is passed to the server (which commits; its answer is read and dropped) or held
//   back (the server sees the connection end in an open transaction and rolls it back).
// - Refusing, it closes new connections at once, as a server that cannot be reached.
class ServerRelay {
public:
    ServerRelay();
    ~ServerRelay();
    ServerRelay(const ServerRelay&) = delete;
    ServerRelay& operator=(const ServerRelay&) = delete;

    // False when the test server is not reached through a socket file.
    bool usable() const { return listener_ >= 0; }
    // `target` (an address on the test server, its schema kept) reached through the relay.
    QString via(const QString& target) const;

    enum class Stop { Pause, Cut };
    void pause() { stopAfter(0, Stop::Pause); }
    // Passes bytes again, and forgets a stop still to come.
    void resume();
    // After `bytes` more of the server's bytes have passed, the relay pauses, or ends its
    // connections (it goes on accepting new ones).
    void stopAfter(std::size_t bytes, Stop how);

    enum class Commit { Pass, HoldBack };
    // The next COMMIT sent through the relay, after `passing` more that go through as usual, is
    // treated so, and its connection cut; with refuseAfter, new connections are refused from
    // then on.
    void cutAtCommit(Commit commit, bool refuseAfter = false, int passing = 0);
    // Whether the COMMIT of the latest cutAtCommit has met its cut.
    bool commitCut() const;
    void refuse(bool on);

    // A connection through the relay: the program's end and the server's.
    struct Link;

private:
    void run();
    void poke();
    // Whether the client's bytes that `l` holds are the COMMIT to cut at; if so, the link is cut.
    bool cutHere(Link& l);

    QString server_;
    int listener_ = -1;
    int port_ = 0;
    int wake_ = -1;
    mutable std::mutex mutex_;
    bool stop_ = false;
    bool paused_ = false;
    bool stopArmed_ = false;  // a stop after some bytes is to come
    std::size_t left_ = 0;
    Stop how_ = Stop::Pause;
    bool refusing_ = false;
    bool commitArmed_ = false;
    Commit commit_ = Commit::Pass;
    int passing_ = 0;
    bool refuseAfter_ = false;
    bool cut_ = false;
    std::thread thread_;
};

}  // namespace testdb
