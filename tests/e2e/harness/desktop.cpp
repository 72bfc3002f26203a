/*
 * Brings up a private X server and a D-Bus session bus for the tests. Each server writes its
 * display number or address to a pipe once it is ready, so readLine both fetches the value and
 * waits for the start. The destructor stops them in reverse order.
 */
#include "process_util.h"
#include "x_session.h"

#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace e2e {

Desktop::Desktop(QSize screen)
{
    int xfd[2];
    if (pipe2(xfd, O_CLOEXEC) != 0)
        return;
    xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(xfd[1]), "-screen", "0",
                   std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24",
                   "-nolisten", "tcp", "-nocursor"},
                  {}, {xfd[1]});
    // Only the child holds the write end now, so a server that dies ends the read early.
    close(xfd[1]);
    const std::string number = readLine(xfd[0], Millis(10000));
    close(xfd[0]);
    if (number.empty()) {
        stop(xvfb_);
        xvfb_ = -1;
        return;
    }
    display_ = ":" + number;

    // The session bus activates the accessibility bus on demand; it needs the display.
    int bfd[2];
    if (pipe2(bfd, O_CLOEXEC) != 0)
        return;
    bus_ =
        spawn({"dbus-daemon", "--session", "--nofork", "--print-address=" + std::to_string(bfd[1])},
              {{"DISPLAY", display_}}, {bfd[1]});
    close(bfd[1]);
    busAddress_ = readLine(bfd[0], Millis(10000));
    close(bfd[0]);
}

Desktop::~Desktop()
{
    stop(bus_);
    stop(xvfb_);
}

// The condition is tested before the clock, so it runs at least once even with a zero time-out.
bool waitUntil(const std::function<bool()> &condition, Millis timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(Millis(20));
    }
    return true;
}

} // namespace e2e
