#pragma once
#include <QString>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>

namespace testdb {

// A TCP way to the test PostgreSQL server (its socket file) that the test can stall, as a link
// whose VPN dropped or whose server host froze: paused, it passes no byte either way and leaves
// every socket open, new ones included. It can also stop part-way through an answer: after a
// number of the server's bytes more, it pauses, or ends every connection. It listens on the
// loopback address of the network it is made in.
class StallRelay {
public:
    StallRelay();
    ~StallRelay();
    StallRelay(const StallRelay&) = delete;
    StallRelay& operator=(const StallRelay&) = delete;

    // False when the test server is not reached through a socket file.
    bool usable() const { return listener_ >= 0; }
    // `target` (an address on the test server, its schema kept) reached through the relay.
    QString via(const QString& target) const;

    enum class Stop { Pause, Cut };
    void pause() { stopAfter(0, Stop::Pause); }
    void resume();
    // After `bytes` more of the server's bytes have passed, the relay pauses, or ends its
    // connections (it goes on accepting new ones).
    void stopAfter(std::size_t bytes, Stop how);

private:
    void run();
    void poke();

    QString server_;
    int listener_ = -1;
    int port_ = 0;
    int wake_ = -1;
    std::mutex mutex_;
    bool stop_ = false;
    bool paused_ = false;
    bool armed_ = false;  // a stop after some bytes is to come
    std::size_t left_ = 0;
    Stop how_ = Stop::Pause;
    std::thread thread_;
};

}  // namespace testdb
