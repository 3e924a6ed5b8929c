#include "platform/db/LinkWatch.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace db {
namespace {

constexpr int kDefaultSilence = 20;
std::atomic<int> silenceSeconds{kDefaultSilence};
std::uint64_t latestAction = 0;

}  // namespace

void LinkTimes::setSilence(int seconds) { silenceSeconds = seconds > 0 ? std::min(seconds, 3600) : kDefaultSilence; }

int LinkTimes::silence() { return silenceSeconds; }

std::chrono::milliseconds LinkTimes::check() {
    return std::chrono::milliseconds(std::clamp(silence() * 250, 1000, 5000));
}

int LinkTimes::connect() { return std::clamp(silence() / 2, 2, 10); }

namespace {

// The TCP bounds of a session, the same on both of its ends: the first keepalive after half the
// silence, then one every eighth of it, four unanswered ending the link, and data unacknowledged
// for the whole silence ending it too. "%1" to "%4" in `form`: idle, interval, count, timeout.
QString withKeepalives(QString form) {
    const int s = LinkTimes::silence();
    return form.arg(std::max(1, s / 2)).arg(std::max(1, s / 8)).arg(4).arg(s * 1000);
}

}  // namespace

QString LinkTimes::clientOptions() {
    return QStringLiteral("connect_timeout=%1;").arg(connect()) +
           withKeepalives(QStringLiteral("keepalives=1;keepalives_idle=%1;keepalives_interval=%2;keepalives_count=%3;"
                                         "tcp_user_timeout=%4"));
}

std::chrono::milliseconds LinkTimes::lockWait() {
    // Half a second of margin is well above how late the watch may notice the answer.
    const int silence = LinkTimes::silence() * 1000;
    return std::chrono::milliseconds(std::max(silence - 500, silence / 2));
}

QString LinkTimes::serverSettings() {
    return withKeepalives(QStringLiteral("select pg_catalog.set_config('tcp_keepalives_idle', '%1', false), "
                                         "pg_catalog.set_config('tcp_keepalives_interval', '%2', false), "
                                         "pg_catalog.set_config('tcp_keepalives_count', '%3', false), "
                                         "pg_catalog.set_config('tcp_user_timeout', '%4', false), ")) +
           QStringLiteral("pg_catalog.set_config('lock_timeout', '%1', false)").arg(lockWait().count());
}

void setCurrentAction(std::uint64_t id) { latestAction = id; }

std::uint64_t currentAction() { return latestAction; }

LinkWatch::LinkWatch(PGconn* session) {
    // The watch asks the server the session is on, at the address it reached: not the first of a
    // list of hosts, and without looking a host name up again, which can hang as long as the
    // system's name lookup when the link that went is also the way to the name server.
    const std::string host = PQhost(session) ? PQhost(session) : "";
    const std::string address = PQhostaddr(session) ? PQhostaddr(session) : "";
    const std::string port = PQport(session) ? PQport(session) : "";
    if (PQconninfoOption* options = PQconninfo(session)) {
        for (const PQconninfoOption* o = options; o->keyword; ++o) {
            const std::string keyword = o->keyword;
            if (o->val && *o->val && keyword != "host" && keyword != "hostaddr" && keyword != "port") {
                keywords_.push_back(keyword);
                values_.emplace_back(o->val);
            }
        }
        PQconninfoFree(options);
    }
    for (const auto& [keyword, value] : {std::pair{"host", host}, std::pair{"hostaddr", address}, std::pair{"port", port}}) {
        if (!value.empty()) {
            keywords_.emplace_back(keyword);
            values_.push_back(value);
        }
    }
    pid_ = PQbackendPID(session);
    // A descriptor of our own: libpq closes its own when the session breaks, and the number may
    // then be given to another socket before the watch hears of it.
    const int fd = PQsocket(session);
    socket_ = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (socket_ >= 0 && wake_ >= 0)
        thread_ = std::thread([this] { run(); });
}

LinkWatch::~LinkWatch() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (wake_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    }
    if (thread_.joinable())
        thread_.join();
    if (socket_ >= 0)
        ::close(socket_);
    if (wake_ >= 0)
        ::close(wake_);
}

std::chrono::milliseconds LinkWatch::limit(Wait wait) {
    return wait == Wait::Alive ? LinkTimes::check() : std::chrono::milliseconds(LinkTimes::silence() * 1000);
}

void LinkWatch::begin(Wait wait) {
    std::lock_guard lock(mutex_);
    waiting_ = true;
    ++round_;
    wait_ = wait;
    since_ = Clock::now();
    mark_ = progress_.load(std::memory_order_relaxed);
    // The thread sleeps until the end of an earlier wait, which is never earlier than this one's
    // unless this one is shorter.
    if (parked_ || since_ + limit(wait) < wakes_)
        changed_.notify_one();
}

void LinkWatch::end() {
    std::lock_guard lock(mutex_);
    waiting_ = false;
    ++round_;
}

void LinkWatch::run() {
    std::unique_lock lock(mutex_);
    std::uint64_t shut = 0;  // the wait in which the socket was shut down
    while (!stop_) {
        if (!waiting_ || round_ == shut) {
            parked_ = true;
            changed_.wait(lock);
            parked_ = false;
            continue;
        }
        // Rows handed over are counted, not timed: a look every quarter of the wait tells when
        // they stopped closely enough.
        const std::chrono::milliseconds most = limit(wait_);
        heard();
        if (Clock::now() < since_ + most) {
            wakes_ = std::min(since_ + most, Clock::now() + most / 4);
            changed_.wait_until(lock, wakes_);
            continue;
        }
        const std::uint64_t round = round_;
        Verdict verdict = Verdict::Stuck;
        if (wait_ == Wait::Answer) {
            lock.unlock();
            verdict = ask(Clock::now() + LinkTimes::check());
            lock.lock();
            if (stop_ || round_ != round)
                continue;
            heard();
            if (verdict == Verdict::Working)
                since_ = Clock::now();
            if (Clock::now() < since_ + most)
                continue;
        }
        Cut none = Cut::None;
        cut_.compare_exchange_strong(none, verdict == Verdict::Unreachable ? Cut::Unreachable : Cut::SessionStuck);
        // The waiting call sees the end of its connection and returns; the socket stays ours.
        ::shutdown(socket_, SHUT_RDWR);
        shut = round;
    }
}

void LinkWatch::heard() {
    const Clock::time_point now = Clock::now();
    const std::uint64_t rows = progress_.load(std::memory_order_relaxed);
    if (rows != mark_) {
        mark_ = rows;
        since_ = now;
        return;
    }
    // Bytes that came in over TCP, read or not. The kernel counts in its own ticks: what came
    // just before the wait began may look a few milliseconds later.
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(socket_, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 && size >= sizeof info) {
        const Clock::time_point came = now - std::chrono::milliseconds(info.tcpi_last_data_recv);
        if (came > since_ + std::chrono::milliseconds(100))
            since_ = came;
    }
    // An answer, or the end of the connection, waiting to be read (any socket).
    pollfd p{socket_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0)
        since_ = now;
}

bool LinkWatch::waitFor(int fd, short events, Clock::time_point deadline) const {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (fd < 0 || left <= 0)
            return false;
        pollfd fds[2] = {{fd, events, 0}, {wake_, POLLIN, 0}};
        const int n = ::poll(fds, 2, int(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || fds[1].revents != 0)
            return false;
        if (n > 0)
            return true;
    }
}

LinkWatch::Verdict LinkWatch::ask(Clock::time_point deadline) {
    std::vector<const char*> keywords, values;
    for (std::size_t i = 0; i < keywords_.size(); ++i) {
        keywords.push_back(keywords_[i].c_str());
        values.push_back(values_[i].c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* c = PQconnectStartParams(keywords.data(), values.data(), 0);
    const struct Finish {
        PGconn* c;
        ~Finish() { PQfinish(c); }
    } finish{c};
    if (!c || PQstatus(c) == CONNECTION_BAD)
        return Verdict::Unreachable;
    for (PostgresPollingStatusType s = PGRES_POLLING_WRITING; s != PGRES_POLLING_OK; s = PQconnectPoll(c)) {
        if (s == PGRES_POLLING_FAILED || !waitFor(PQsocket(c), s == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline))
            return Verdict::Unreachable;
    }

    // The server is there. What does it say the session is doing?
    const std::string pid = std::to_string(pid_);
    const char* const parameters[] = {pid.c_str()};
    if (PQsetnonblocking(c, 1) != 0 ||
        !PQsendQueryParams(c, "select state, wait_event from pg_catalog.pg_stat_activity where pid = $1", 1, nullptr,
                           parameters, nullptr, nullptr, 0))
        return Verdict::Unreachable;
    for (int left = PQflush(c); left != 0; left = PQflush(c)) {
        if (left < 0 || !waitFor(PQsocket(c), POLLOUT | POLLIN, deadline) || !PQconsumeInput(c))
            return Verdict::Unreachable;
    }
    while (PQisBusy(c)) {
        if (!waitFor(PQsocket(c), POLLIN, deadline) || !PQconsumeInput(c))
            return Verdict::Unreachable;
    }
    PGresult* r = PQgetResult(c);
    Verdict verdict = Verdict::Working;  // a server that refuses the question is there
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
        if (PQntuples(r) == 0) {
            verdict = Verdict::Stuck;  // the session is gone
        } else {
            const std::string state = PQgetvalue(r, 0, 0);
            const std::string event = PQgetvalue(r, 0, 1);
            // Waiting for the program, or to send to it, while the program waits for the server:
            // the bytes are held on the way. Idle: it has answered, or never heard the question.
            if (state.rfind("idle", 0) == 0 || (state == "active" && (event == "ClientRead" || event == "ClientWrite")))
                verdict = Verdict::Stuck;
        }
    }
    PQclear(r);
    return verdict;
}

}  // namespace db
