#include "support/OwnNetwork.h"

#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testdb {
namespace {

// The loopback interface taken up or down: down, it loses what is sent on it and keeps the
// connections, which go on once it is up again.
bool setLoopback(bool up) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (ok) {
        request.ifr_flags = short(up ? request.ifr_flags | IFF_UP : request.ifr_flags & ~IFF_UP);
        ok = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    ::close(fd);
    return ok;
}

}  // namespace

OwnNetwork::OwnNetwork() {
    home_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (home_ < 0 || ::unshare(CLONE_NEWNET) != 0)
        return;
    entered_ = true;
    if (!setLoopback(true)) {
        ::setns(home_, CLONE_NEWNET);
        entered_ = false;
    }
}

OwnNetwork::~OwnNetwork() {
    if (entered_)
        ::setns(home_, CLONE_NEWNET);
    if (home_ >= 0)
        ::close(home_);
}

void OwnNetwork::dropPackets(bool drop) { setLoopback(!drop); }

}  // namespace testdb
