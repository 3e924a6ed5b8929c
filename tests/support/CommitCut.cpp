/*
 * Relays the program's connections to the test PostgreSQL server through a Unix socket of its own,
 * so that one chosen COMMIT can cut its connection. The constructor listens in a temporary folder
 * and starts an acceptor thread. That thread opens a fresh server connection for each client and
 * hands the pair to a relay thread. Each relay copies bytes both ways and checks client data for
 * the COMMIT frame. arm() must be called before that COMMIT is sent: it sets the atomics that
 * takeArmed() reads from any relay thread. The destructor stops and joins every thread.
 */
#include "support/CommitCut.h"

#include "support/TestDb.h"

#include <QByteArray>
#include <QFileInfo>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testdb {
namespace {

// Copies the path into a zero-initialised address and always leaves the last sun_path byte as the
// terminator; a longer path is cut short to fit.
sockaddr_un address(const QString& path) {
    const QByteArray bytes = path.toLocal8Bit();
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, bytes.constData(), std::min<std::size_t>(bytes.size(), sizeof a.sun_path - 1));
    return a;
}

// The COMMIT as libpq sends it for the driver: a simple query message, type 'Q', length 11.
bool holdsCommit(const QByteArray& bytes) {
    // Twelve bytes: 'Q', a four-byte big-endian length of 11 (four for the length itself plus
    // "COMMIT" and its terminator), then the text. The explicit size is needed because the literal
    // holds zero bytes.
    static const QByteArray frame("Q\0\0\0\x0b" "COMMIT\0", 12);
    return bytes.contains(frame);
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a closed peer into an
// error instead of a SIGPIPE that would end the test process. A zero or negative result gives
// false.
bool sendAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, std::size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Reads what the server answers until it is ready for the next query ('Z'), or it stops.
void drainAnswer(int server) {
    QByteArray answer;
    while (!answer.contains('Z')) {
        pollfd p{server, POLLIN, 0};
        char buffer[4096];
        if (::poll(&p, 1, 5000) <= 0)
            return;
        const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        answer.append(buffer, n);
    }
}

}  // namespace

// An empty serverSocket() means the test server is not on a Unix socket. The relay then stays
// unusable and no thread is started.
CommitCut::CommitCut() {
    server_ = serverSocket();
    if (server_.isEmpty())
        return;
    // The listening file takes the server socket's file name inside dir_, so pointing a connection
    // at dir_ instead of the server's folder reaches this relay.
    const sockaddr_un a = address(dir_.filePath(QFileInfo(server_).fileName()));
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 8) != 0) {
        if (listener_ >= 0)
            ::close(listener_);
        listener_ = -1;
        return;
    }
    // Started only after listen succeeded, so accept() always polls a valid descriptor.
    acceptor_ = std::thread([this] { accept(); });
}

// stop_ ends both loops within one 50 ms poll. The acceptor is joined first, so relays_ can no
// longer grow while it is walked. Each relay closes its own descriptors.
CommitCut::~CommitCut() {
    stop_ = true;
    if (acceptor_.joinable())
        acceptor_.join();
    for (std::thread& t : relays_)
        t.join();
    if (listener_ >= 0)
        ::close(listener_);
}

QString CommitCut::via(const QString& target) const { return viaFolder(target, dir_.path()); }

// refuseAfter_ and passing_ are set before armed_, so a relay that sees armed_ non-zero already
// reads the new values.
void CommitCut::arm(Commit commit, bool refuseAfter, int passing) {
    refuseAfter_ = refuseAfter;
    passing_ = passing;
    armed_ = commit == Commit::Pass ? 1 : 2;
}

// Example: arm(HoldBack, false, 2). The first two COMMITs take passing_ from 2 to 1 to 0 and pass;
// the third returns 2. exchange gives the armed value to one relay only, and later COMMITs pass as
// usual.
int CommitCut::takeArmed() {
    if (armed_ == 0)
        return 0;
    if (passing_ > 0) {
        --passing_;
        return 0;
    }
    return armed_.exchange(0);
}

// A 50 ms poll keeps stop_ checked. While refusing_ is set, no server socket is made, so the
// client is closed at once. relays_ is changed under mutex_.
void CommitCut::accept() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const sockaddr_un a = address(server_);
        const int server = refusing_ ? -1 : ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(client);
            if (server >= 0)
                ::close(server);
            continue;
        }
        std::lock_guard lock(mutex_);
        relays_.emplace_back([this, client, server] { relay(client, server); });
    }
}

// Index 0 carries client data to the server, index 1 the answers back; only client data is checked
// for COMMIT. POLLHUP and POLLERR are taken too, so recv reports the close and ends the relay.
void CommitCut::relay(int client, int server) {
    char buffer[65536];
    bool open = true;
    while (open && !stop_) {
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(p, 2, 50) <= 0)
            continue;
        for (int i = 0; i < 2 && open; ++i) {
            if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const int from = i == 0 ? client : server;
            const int to = i == 0 ? server : client;
            const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
            if (n <= 0) {
                open = false;
                break;
            }
            const int armed = i == 0 && holdsCommit(QByteArray::fromRawData(buffer, n)) ? takeArmed() : 0;
            if (armed == 0) {
                open = sendAll(to, buffer, n);
                continue;
            }
            // Armed 1 forwards the COMMIT and waits for the server's answer before cutting. Armed
            // 2 never sends it, so the server sees the connection end inside the transaction.
            if (armed == 1 && sendAll(to, buffer, n))
                drainAnswer(server);
            if (refuseAfter_)
                refusing_ = true;
            // Counted after refusing_ is set, so once cutDone() is true, new connections are
            // already refused when refuseAfter was asked.
            ++cuts_;
            open = false;
        }
    }
    ::close(client);
    ::close(server);
}

}  // namespace testdb
