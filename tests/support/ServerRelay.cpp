/*
 * Runs a thread that relays bytes between TCP clients on the loopback address and the test
 * server's socket file, and lets the test stall, stop or cut that traffic. The constructor opens
 * the listener and an eventfd and starts run(); the test's calls set fields under mutex_ and
 * poke() the eventfd so the thread wakes from poll and reads the new state. Each accepted client
 * becomes a Link paired with a fresh connection to the socket file. Each direction of a Link holds
 * at most one read at a time, and nothing more is read that way until give() has written all of it
 * on.
 */
#include "support/ServerRelay.h"

#include "support/TestDb.h"

#include <QByteArray>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace testdb {

struct ServerRelay::Link {
    int client = -1, server = -1;
    // Each buffer is filled only when empty and read from only by give(); an empty buffer is what
    // lets poll ask for more input that way.
    std::vector<char> toServer, toClient;  // read and not yet written on
};

namespace {

void end(ServerRelay::Link& l) {
    ::close(l.client);
    ::close(l.server);
    // -1 marks the link as ended, so run() erases it at the top of its next round.
    l.client = l.server = -1;
}

int connectTo(const QString& socketFile) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray path = socketFile.toLocal8Bit();
    // At most sizeof sun_path - 1 bytes are copied, so the zeroed last byte always ends the path.
    std::memcpy(a.sun_path, path.constData(), std::min<std::size_t>(path.size(), sizeof a.sun_path - 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Reads what `from` has into `held`, at most `most` bytes; false when the connection ended.
bool take(int from, std::vector<char>& held, std::size_t most) {
    char buffer[65536];
    const ssize_t n = ::recv(from, buffer, std::min(sizeof buffer, most), MSG_DONTWAIT);
    // 0 means the peer closed and a negative count is an error, except EAGAIN or EINTR, where
    // nothing is taken and the link goes on.
    if (n <= 0)
        return n < 0 && (errno == EAGAIN || errno == EINTR);
    // assign replaces the contents; callers only read into an empty buffer.
    held.assign(buffer, buffer + n);
    return true;
}

bool give(int to, std::vector<char>& held) {
    const ssize_t n = ::send(to, held.data(), held.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0)
        return errno == EAGAIN || errno == EINTR;
    // A partial send leaves the rest at the front, and run() then asks poll for POLLOUT on that
    // side until it is gone.
    held.erase(held.begin(), held.begin() + n);
    return true;
}

// The COMMIT as libpq sends it for the driver: a simple query message, type 'Q', length 11.
bool holdsCommit(const std::vector<char>& bytes) {
    // 12 bytes: the type byte, a 4-byte big-endian length of 11 (itself plus "COMMIT" and its
    // terminating zero), then the text.
    static const QByteArray frame("Q\0\0\0\x0b" "COMMIT\0", 12);
    return QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())).contains(frame);
}

bool sendAll(int fd, const std::vector<char>& bytes) {
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    // Blocking sends until everything is written; false on an error or a send of 0 bytes.
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Reads what the server answers until it is ready for the next query ('Z'), or it stops.
void drainAnswer(int server) {
    QByteArray answer;
    // Stops as soon as any received byte is 'Z', when 5 seconds pass with nothing to read, or when
    // the server closes; what was read is dropped.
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

ServerRelay::ServerRelay() {
    server_ = serverSocket();
    if (server_.isEmpty())
        return;
    // The port is left 0 so the kernel picks a free one; getsockname then reads which one it was.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (listener_ < 0 || wake_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        // A failure leaves listener_ at -1, so usable() is false and no thread starts; the
        // destructor still closes wake_.
        if (listener_ >= 0)
            ::close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
}

ServerRelay::~ServerRelay() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // Wakes the thread from its unbounded poll so it sees stop_ and leaves its loop before the
    // join.
    poke();
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        ::close(listener_);
    if (wake_ >= 0)
        ::close(wake_);
}

QString ServerRelay::via(const QString& target) const {
    QUrl url(target);
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("host"));
    query.removeAllQueryItems(QStringLiteral("port"));
    query.addQueryItem(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    query.addQueryItem(QStringLiteral("port"), QString::number(port_));
    url.setQuery(query);
    return url.toString();
}

void ServerRelay::resume() {
    {
        std::lock_guard lock(mutex_);
        // Clearing stopArmed_ as well drops a stop that is still counting down.
        paused_ = stopArmed_ = false;
    }
    poke();
}

// With bytes 0 (as pause() calls it) the thread acts as soon as the poke wakes it, at the top of
// its next round.
void ServerRelay::stopAfter(std::size_t bytes, Stop how) {
    {
        std::lock_guard lock(mutex_);
        stopArmed_ = true;
        left_ = bytes;
        how_ = how;
    }
    poke();
}

// No poke is needed: cutHere() checks these fields only when a client's bytes arrive.
void ServerRelay::cutAtCommit(Commit commit, bool refuseAfter, int passing) {
    std::lock_guard lock(mutex_);
    commitArmed_ = true;
    commit_ = commit;
    refuseAfter_ = refuseAfter;
    passing_ = passing;
    cut_ = false;
}

bool ServerRelay::commitCut() const {
    std::lock_guard lock(mutex_);
    return cut_;
}

void ServerRelay::refuse(bool on) {
    std::lock_guard lock(mutex_);
    refusing_ = on;
}

void ServerRelay::poke() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
}

bool ServerRelay::cutHere(Link& l) {
    // Only the client's latest read is searched for the frame.
    if (!holdsCommit(l.toServer))
        return false;
    Commit commit;
    {
        std::lock_guard lock(mutex_);
        if (!commitArmed_)
            return false;
        // Example: passing 2 lets two COMMITs through untouched and cuts the third.
        if (passing_ > 0) {
            --passing_;
            return false;
        }
        commitArmed_ = false;
        commit = commit_;
    }
    // With Pass, the COMMIT goes to the server and its answer is read here, so the server has
    // committed before the program's connection ends; with HoldBack the bytes are never sent.
    if (commit == Commit::Pass && sendAll(l.server, l.toServer))
        drainAnswer(l.server);
    {
        // Noted before the program can see its connection end.
        std::lock_guard lock(mutex_);
        if (refuseAfter_)
            refusing_ = true;
        cut_ = true;
    }
    end(l);
    return true;
}

void ServerRelay::run() {
    std::vector<Link> links;
    for (;;) {
        bool paused = false;
        std::size_t most = 65536;
        {
            std::lock_guard lock(mutex_);
            if (stop_)
                break;
            // Cut ends every link now and leaves the listener alone, so new connections are still
            // accepted; Pause sets paused_, which only resume() clears.
            if (stopArmed_ && left_ == 0) {
                stopArmed_ = false;
                if (how_ == Stop::Pause)
                    paused_ = true;
                else
                    for (Link& l : links)
                        end(l);
            }
            paused = paused_;
            // Limits the next read from a server so the stop falls exactly on the byte count: with
            // 100 left and 300 waiting, 100 are read, left_ becomes 0 and the next round stops.
            if (stopArmed_)
                most = left_;
        }
        std::erase_if(links, [](const Link& l) { return l.client < 0; });
        // Slot 0 is the wake fd, slot 1 the listener, then one pair per link at 2+2i and 3+2i;
        // ended links were erased just before, so the pairs line up with links.
        std::vector<pollfd> fds{{wake_, POLLIN, 0}};
        // Paused, only the wake fd is polled, so poll returns only for a poke, and the continue
        // below keeps the link loop from indexing pairs that were not added.
        if (!paused) {
            fds.push_back({listener_, POLLIN, 0});
            for (const Link& l : links) {
                fds.push_back({l.client, short((l.toServer.empty() ? POLLIN : 0) | (l.toClient.empty() ? 0 : POLLOUT)), 0});
                fds.push_back({l.server, short((l.toClient.empty() ? POLLIN : 0) | (l.toServer.empty() ? 0 : POLLOUT)), 0});
            }
        }
        // An interrupted or failed poll just starts the next round.
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents) {
            std::uint64_t n;
            // Reading the eventfd resets its counter so the next poll blocks again.
            [[maybe_unused]] const ssize_t r = ::read(wake_, &n, sizeof n);
            continue;
        }
        for (std::size_t i = 0; i < links.size(); ++i) {
            Link& l = links[i];
            const short c = fds[2 + 2 * i].revents, s = fds[3 + 2 * i].revents;
            bool ok = true;
            // POLLHUP and POLLERR also lead to a read, whose result of 0 or an error marks the
            // link as ended.
            if (ok && (c & (POLLIN | POLLHUP | POLLERR)) && l.toServer.empty()) {
                ok = take(l.client, l.toServer, 65536);
                // A cut link is already closed, so the rest of its round is skipped.
                if (ok && cutHere(l))
                    continue;
            }
            if (ok && (s & (POLLIN | POLLHUP | POLLERR)) && l.toClient.empty()) {
                ok = take(l.server, l.toClient, most);
                std::lock_guard lock(mutex_);
                // Counts only the server's bytes, and counts them as soon as they are read, before
                // they reach the client.
                if (stopArmed_)
                    left_ -= std::min(left_, l.toClient.size());
            }
            // Buffers are written in the same round as they are read, so a stop's last bytes still
            // go on before the stop takes effect.
            if (ok && !l.toServer.empty())
                ok = give(l.server, l.toServer);
            if (ok && !l.toClient.empty())
                ok = give(l.client, l.toClient);
            if (!ok)
                end(l);
        }
        if (fds[1].revents & POLLIN) {
            Link l;
            l.client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            // The server's end of a TCP link notices a client gone for good, as the program sets
            // the server's keepalives.
            const int on = 1, idle = 1, interval = 1, count = 2;
            ::setsockopt(l.client, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
            ::setsockopt(l.client, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
            ::setsockopt(l.client, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
            ::setsockopt(l.client, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
            bool refusing;
            {
                std::lock_guard lock(mutex_);
                refusing = refusing_;
            }
            // Refusing, the client is accepted and then closed at once, as an unreachable server
            // would look.
            l.server = l.client >= 0 && !refusing ? connectTo(server_) : -1;
            if (l.server >= 0)
                links.push_back(std::move(l));
            else if (l.client >= 0)
                ::close(l.client);
        }
    }
    // Links still open when the thread stops are closed here.
    for (Link& l : links)
        if (l.client >= 0)
            end(l);
}

}  // namespace testdb
