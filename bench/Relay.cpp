#include "Relay.h"

#include <QUrl>
#include <QUrlQuery>
#include <cerrno>
#include <cstring>
#include <algorithm>
#include <deque>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Data a direction holds at most before it stops reading: the sender then waits, as it would on
// a full link.
constexpr std::size_t kHeld = 16u << 20;
constexpr std::size_t kPiece = 256u << 10;
// Connections open at once.
constexpr int kMaxConnections = 8;

sockaddr_un address(const QByteArray& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.constData(), std::min<std::size_t>(path.size(), sizeof a.sun_path - 1));
    return a;
}

}  // namespace

Relay::Relay(const QString& target, std::chrono::microseconds delayEachWay) : target_(target), delay_(delayEachWay) {
    const QString port = target.section(QLatin1Char('.'), -1);
    const sockaddr_un a = address(dir_.filePath(QStringLiteral(".s.PGSQL.") + port).toLocal8Bit());
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 4) != 0) {
        if (listener_ >= 0)
            ::close(listener_);
        listener_ = -1;
        return;
    }
    acceptor_ = std::thread([this] { accept(); });
}

Relay::~Relay() {
    stop_ = true;
    if (acceptor_.joinable())
        acceptor_.join();
    for (std::thread& t : pumps_)
        t.join();
    if (listener_ >= 0)
        ::close(listener_);
}

void Relay::accept() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const sockaddr_un a = address(target_.toLocal8Bit());
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (live_ >= kMaxConnections || server < 0 ||
            ::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(client);
            if (server >= 0)
                ::close(server);
            continue;
        }
        // The second direction to end closes both sockets.
        auto left = std::make_shared<std::atomic<int>>(2);
        ++live_;
        std::lock_guard lock(mutex_);
        pumps_.emplace_back([this, client, server, left] { pump(client, server, left); });
        pumps_.emplace_back([this, client, server, left] { pump(server, client, left); });
    }
}

// Reads what `from` sends and writes it to `to` once it has been held for the delay. Neither
// side waits for the other: while `to` takes its data slowly, what `from` sends is read on, as a
// link holds what is on its way, up to the bound. The data stays where it was read, in a ring,
// and each side is served for as long as it takes or gives without waiting: the relay sleeps only
// when neither can go on, so that at no delay it passes the data on as fast as it comes.
void Relay::pump(int from, int to, std::shared_ptr<std::atomic<int>> left) {
    // The ends of what was read, in the ring's running count of bytes, and when each falls due.
    struct Mark {
        Clock::time_point due;
        std::uint64_t end;
    };
    std::deque<Mark> marks;
    // Taken as it is filled: a link that holds little never touches most of it.
    const std::unique_ptr<char[]> ring(new char[kHeld]);
    std::uint64_t read = 0, due = 0, written = 0;
    bool ended = false, failed = false;
    auto idle = Clock::now();
    while (!stop_ && !failed && !(ended && written == read)) {
        // All that was read is written: the next data goes to the start of the ring again, to
        // memory that is already in the cache.
        if (written == read)
            read = due = written = 0;
        bool moved = false;
        if (!ended && read - written < kHeld) {
            const std::size_t at = std::size_t(read % kHeld);
            const std::size_t room = std::min(kHeld - at, kHeld - std::size_t(read - written));
            const ssize_t n = ::recv(from, ring.get() + at, std::min(room, kPiece), MSG_DONTWAIT);
            if (n > 0) {
                read += std::uint64_t(n);
                marks.push_back({Clock::now() + delay_, read});
                moved = true;
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                ended = true;
                moved = true;
            }
        }
        const auto now = Clock::now();
        while (!marks.empty() && marks.front().due <= now) {
            due = marks.front().end;
            marks.pop_front();
        }
        bool blocked = false;
        if (due > written) {
            const std::size_t at = std::size_t(written % kHeld);
            const std::size_t size = std::min(std::size_t(due - written), kHeld - at);
            const ssize_t n = ::send(to, ring.get() + at, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                written += std::uint64_t(n);
                moved = true;
            } else if (errno == EAGAIN) {
                blocked = true;
            } else {
                failed = errno != EINTR;
                moved = true;
            }
        }
        if (moved) {
            idle = Clock::now();
            continue;
        }
        // With no delay a moment with nothing to do is waited out awake: a stream's next piece is
        // usually on its way, and a sleep and its wake-up would cost more than the piece takes
        // to come. A delayed link holds every piece far longer than a wake-up takes.
        if (delay_.count() == 0 && Clock::now() - idle < std::chrono::microseconds(200))
            continue;
        // Neither side can go on: wait for data to read, for room to write what is due, or
        // for the next piece to fall due.
        auto wait = std::chrono::microseconds(100000);
        if (due == written && !marks.empty())
            wait = std::min(wait, std::chrono::duration_cast<std::chrono::microseconds>(marks.front().due - now) +
                                      std::chrono::microseconds(1));
        const bool reading = !ended && read - written < kHeld;
        pollfd p[2] = {{reading ? from : -1, POLLIN, 0}, {blocked ? to : -1, POLLOUT, 0}};
        const timespec ts{time_t(wait.count() / 1000000), long(wait.count() % 1000000) * 1000};
        ::ppoll(p, 2, &ts, nullptr);
        if (p[1].revents & (POLLHUP | POLLERR))
            failed = true;
    }
    ::shutdown(to, SHUT_WR);
    ::shutdown(from, SHUT_RD);
    if (--*left == 0) {
        ::close(from);
        ::close(to);
        --live_;
    }
}

QString serverSocket(const QString& address) {
    const QUrl url(address);
    const QUrlQuery query(url);
    QString host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    if (host.isEmpty())
        host = url.host(QUrl::FullyDecoded);
    if (host.isEmpty())
        host = QStringLiteral("/var/run/postgresql");
    if (!host.startsWith(QLatin1Char('/')))
        return QString();
    QString port = query.queryItemValue(QStringLiteral("port"));
    if (port.isEmpty())
        port = url.port() > 0 ? QString::number(url.port()) : QStringLiteral("5432");
    return host + QStringLiteral("/.s.PGSQL.") + port;
}
