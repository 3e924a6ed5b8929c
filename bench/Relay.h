#pragma once
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// A distant server on this machine: a relay that listens on a Unix socket of its own, forwards
// each connection to the server's socket and holds every piece of data back for a fixed delay in
// each direction, as a link with that much latency would (its bandwidth is the machine's). What it
// holds is bounded: a direction stops reading while a few megabytes are on their way. It ends its
// connections when either side closes or the relay is destroyed, and accepts for as long as it
// lives, a few connections at a time.
class Relay {
public:
    // `target`: the server's socket file ("/tmp/pg/.s.PGSQL.5432").
    Relay(const QString& target, std::chrono::microseconds delayEachWay);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    bool listening() const { return listener_ >= 0; }
    // The folder of the relay's socket, named as libpq names a server's socket for `port`:
    // "host=<folder>&port=<port>" reaches the server through the relay.
    QString folder() const { return dir_.path(); }

private:
    void accept();
    void pump(int from, int to, std::shared_ptr<std::atomic<int>> left);

    QString target_;
    std::chrono::microseconds delay_;
    QTemporaryDir dir_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> live_{0};  // connections being relayed
    std::thread acceptor_;
    std::mutex mutex_;
    std::list<std::thread> pumps_;
};

// The socket file of the PostgreSQL server a "postgresql://...?host=/folder&port=N" address names,
// empty when it names a server over TCP.
QString serverSocket(const QString& address);
