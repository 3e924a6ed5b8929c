#pragma once

namespace testdb {

// A network of the test's own: the calling thread enters a new network namespace, with only its
// loopback, for as long as the object lives; threads and sockets made meanwhile belong to it (a
// server's socket file is reached from any). Packets on it can be dropped, silently, as on a
// link that went dead. Making one needs the right to (root); usable() is false otherwise.
class OwnNetwork {
public:
    OwnNetwork();
    ~OwnNetwork();
    OwnNetwork(const OwnNetwork&) = delete;
    OwnNetwork& operator=(const OwnNetwork&) = delete;

    bool usable() const { return entered_; }
    // Every packet on the network is lost from now on (no error for either end), or passes again.
    void dropPackets(bool drop);

private:
    int home_ = -1;
    bool entered_ = false;
};

}  // namespace testdb
