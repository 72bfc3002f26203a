/*
 * Relays TCP connections on the loopback address to a Unix socket until the clients have sent a
 * chosen number of bytes. The constructor opens the listener and a wake pipe, then starts a thread
 * that polls them with both ends of each pair. Client bytes pass through forward(), which counts
 * them and finds the cut; server bytes go back uncounted. The test's thread and the relay share
 * only the atomic counters and flags, while the pairs belong to the relay thread.
 */
#include "cuttable_link.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <fcntl.h>
#include <vector>

namespace pg_test {
namespace {

// Gives a connected descriptor that the caller must close, or -1 with nothing left open. The
// zeroed address and the byte held back keep the path terminated.
int connectUnix(const std::string &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// A socket may take only part of the data, so this goes on from where the last write stopped. A
// size of 0 succeeds without writing, as happens when a cut lets nothing more through.
bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Resetting both ends to -1 marks the pair for removal in run().
void closePair(CuttableLink::Pair &p)
{
    ::close(p.client);
    ::close(p.server);
    p = {};
}

} // namespace

CuttableLink::CuttableLink(std::string unixSocket) : unixSocket_(std::move(unixSocket))
{
    listening_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    // The port is left at 0, so the system picks a free one and getsockname reads it back. If any
    // step fails, no thread starts and the port stays 0.
    if (listening_ < 0 || ::bind(listening_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::listen(listening_, 8) != 0 ||
        ::getsockname(listening_, reinterpret_cast<sockaddr *>(&a), &size) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        refusal_ = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
        return;
    }
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
}

CuttableLink::~CuttableLink()
{
    // The flag is set before the wake byte: poll waits without a time limit, and the woken thread
    // must find the flag set. Descriptors are closed only after the join, when nothing polls them.
    stop_ = true;
    if (thread_.joinable()) {
        const char c = 0;
        (void)!::write(wake_[1], &c, 1);
        thread_.join();
    }
    for (const int fd : {listening_, wake_[0], wake_[1]})
        if (fd >= 0)
            ::close(fd);
}

void CuttableLink::mend()
{
    cutAt_ = -1;
    sent_ = 0;
}

bool CuttableLink::forward(const Pair &p)
{
    const ssize_t n = ::read(p.client, buffer_, sizeof buffer_);
    if (n <= 0)
        return false;
    std::int64_t pass = n;
    // Read once, so that a change from the test's thread cannot come between the comparison and
    // the subtraction. With a cut at 1000, 900 sent and 300 read, 100 bytes pass and the pair
    // closes.
    const std::int64_t until = cutAt_;
    const bool cutNow = until >= 0 && sent_ + n >= until;
    if (cutNow)
        pass = std::max<std::int64_t>(until - sent_, 0); // the bytes before the cut go through
    const bool written = writeAll(p.server, buffer_, std::size_t(pass));
    sent_ += pass;
    return written && !cutNow;
}

void CuttableLink::run()
{
    std::vector<Pair> pairs;
    while (!stop_) {
        // Rebuilt each round: the listener is entry 0, the wake pipe entry 1, and pair i has its
        // client at 2 + 2i and its server at 3 + 2i.
        std::vector<pollfd> fds{{listening_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        for (const Pair &p : pairs)
            fds.insert(fds.end(), {{p.client, POLLIN, 0}, {p.server, POLLIN, 0}});
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        const bool cut = cutAt_ >= 0 && sent_ >= cutAt_;
        if (fds[0].revents & POLLIN) {
            Pair p{::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC), -1};
            p.server = cut ? -1 : connectUnix(unixSocket_);
            if (p.server >= 0)
                pairs.push_back(p);
            else
                ::close(p.client);
        }
        // A pair just accepted has no poll entry yet and waits for the next round; going by
        // pairs.size() would read past the end of `fds`.
        const std::size_t polled = (fds.size() - 2) / 2; // the pairs before this accept
        for (std::size_t i = 0; i < polled; ++i) {
            Pair &p = pairs[i];
            bool open = !cut;
            if (open && fds[2 + 2 * i].revents)
                open = forward(p);
            if (open && fds[3 + 2 * i].revents) {
                const ssize_t n = ::read(p.server, buffer_, sizeof buffer_);
                open = n > 0 && writeAll(p.client, buffer_, std::size_t(n));
            }
            if (!open)
                closePair(p);
        }
        // Removed only after the loop, since erasing inside it would shift later pairs away from
        // their poll entries.
        std::erase_if(pairs, [](const Pair &p) { return p.client < 0; });
    }
    for (Pair &p : pairs)
        closePair(p);
}

} // namespace pg_test
