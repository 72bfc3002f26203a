#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace pg_test {

// A TCP link on 127.0.0.1 to a server's Unix socket, as a distant server's would be, that a test
// can cut at a chosen byte of what the client sent: both ends are closed there, mid-message if
// it falls so, with the server still up. Connections made while it is cut are closed at once.
class CuttableLink {
public:
    explicit CuttableLink(std::string unixSocket);
    ~CuttableLink();
    CuttableLink(const CuttableLink &) = delete;
    CuttableLink &operator=(const CuttableLink &) = delete;

    const std::string &refusal() const { return refusal_; }
    int port() const { return port_; }

    // Bytes the clients sent through the link since it was made or last mended.
    std::int64_t bytesToServer() const { return sent_; }
    // Cuts every connection once the clients have sent `bytes` in all (at once when they have).
    void cutAt(std::int64_t bytes) { cutAt_ = bytes; }
    // Uncut, counting from zero again.
    void mend();

    struct Pair {
        int client = -1;
        int server = -1;
    };

private:
    void run();
    // What the client sent, up to the cut; false when the pair is to be closed.
    bool forward(const Pair &p);

    std::string unixSocket_, refusal_;
    int listening_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<std::int64_t> sent_{0};
    std::atomic<std::int64_t> cutAt_{-1};
    std::atomic<bool> stop_{false};
    char buffer_[65536];
    std::thread thread_;
};

} // namespace pg_test
