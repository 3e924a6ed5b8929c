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
    int connections = 0;
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const sockaddr_un a = address(target_.toLocal8Bit());
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (++connections > kMaxConnections || server < 0 ||
            ::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(client);
            if (server >= 0)
                ::close(server);
            continue;
        }
        // The second direction to end closes both sockets.
        auto left = std::make_shared<std::atomic<int>>(2);
        std::lock_guard lock(mutex_);
        pumps_.emplace_back([this, client, server, left] { pump(client, server, left); });
        pumps_.emplace_back([this, client, server, left] { pump(server, client, left); });
    }
}

// Reads what `from` sends and writes it to `to` once it has been held for the delay. Neither
// side waits for the other: while `to` takes its data slowly, what `from` sends is read on, as a
// link holds what is on its way, up to the bound.
void Relay::pump(int from, int to, std::shared_ptr<std::atomic<int>> left) {
    struct Piece {
        Clock::time_point due;
        std::vector<char> bytes;
    };
    std::deque<Piece> held;
    std::size_t heldBytes = 0, written = 0;  // written: of the first piece
    std::vector<char> buffer(kPiece);
    bool ended = false, failed = false;
    while (!stop_ && !failed && !(ended && held.empty())) {
        const auto now = Clock::now();
        const bool due = !held.empty() && held.front().due <= now;
        auto wait = std::chrono::microseconds(100000);
        if (!held.empty() && !due)
            wait = std::chrono::duration_cast<std::chrono::microseconds>(held.front().due - now);
        const bool reading = !ended && heldBytes < kHeld;
        pollfd p[2] = {{reading ? from : -1, POLLIN, 0}, {due ? to : -1, POLLOUT, 0}};
        const timespec ts{time_t(wait.count() / 1000000), long(wait.count() % 1000000) * 1000};
        if (::ppoll(p, 2, &ts, nullptr) <= 0)
            continue;
        // What is there is taken at once, and written while the other side takes it, so that
        // the relay costs few wake-ups.
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            while (heldBytes < kHeld) {
                const ssize_t n = ::recv(from, buffer.data(), buffer.size(), MSG_DONTWAIT);
                if (n > 0) {
                    held.push_back({Clock::now() + delay_, std::vector<char>(buffer.data(), buffer.data() + n)});
                    heldBytes += std::size_t(n);
                    continue;
                }
                if (n == 0 || (errno != EINTR && errno != EAGAIN))
                    ended = true;
                if (n == 0 || errno != EINTR)
                    break;
            }
        }
        if (p[1].revents & (POLLHUP | POLLERR))
            failed = true;
        else if (p[1].revents & POLLOUT)
            while (!held.empty() && held.front().due <= Clock::now()) {
                const std::vector<char>& bytes = held.front().bytes;
                const ssize_t n = ::send(to, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0) {
                    failed = errno != EINTR && errno != EAGAIN;
                    if (errno != EINTR)
                        break;
                    continue;
                }
                if ((written += std::size_t(n)) == bytes.size()) {
                    heldBytes -= bytes.size();
                    held.pop_front();
                    written = 0;
                }
            }
    }
    ::shutdown(to, SHUT_WR);
    ::shutdown(from, SHUT_RD);
    if (--*left == 0) {
        ::close(from);
        ::close(to);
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
