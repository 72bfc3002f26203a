/*
 * Runs the tested program on a given desktop and collects the lines it writes to a trace pipe. The
 * constructor passes the pipe's write end to the child by number in VORTAQ_TRACE_FD. No thread
 * reads the other end: lines arrive only when trace() is called, directly or through
 * waitForTrace(), and a child that fills the pipe blocks until then.
 */
#include "process_util.h"
#include "x_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

Program::Program(const Desktop &desktop, const std::vector<std::string> &args,
                 const std::map<std::string, std::string> &env)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    traceFd_ = fds[0];
    // With the pipe empty, read() has to fail at once so that the loop in trace() ends.
    fcntl(traceFd_, F_SETFL, O_NONBLOCK);
    std::vector<std::string> argv{RING_ETEST_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::map<std::string, std::string> environment{
        {"DISPLAY", desktop.display()},
        {"DBUS_SESSION_BUS_ADDRESS", desktop.busAddress()},
        {"QT_QPA_PLATFORM", "xcb"},
        {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
        {"VORTAQ_TRACE_FD", std::to_string(fds[1])}};
    // insert() keeps keys already present, so the five values above win over the same names in
    // env.
    environment.insert(env.begin(), env.end());
    pid_ = spawn(argv, environment, {fds[1]});
    // With this copy closed, the pipe reaches end of file once the child's side is gone.
    close(fds[1]);
}

Program::~Program()
{
    stop(pid_);
    if (traceFd_ >= 0)
        close(traceFd_);
}

bool Program::running()
{
    return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0;
}

const std::vector<std::string> &Program::trace()
{
    char buffer[65536];
    ssize_t n;
    while (traceFd_ >= 0 && (n = read(traceFd_, buffer, sizeof buffer)) > 0) {
        partial_.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0, end;
        while ((end = partial_.find('\n', start)) != std::string::npos) {
            lines_.push_back(partial_.substr(start, end - start));
            start = end + 1;
        }
        // The unfinished tail waits for the next read: "ab\ncd" yields the line "ab" and keeps
        // "cd".
        partial_.erase(0, start);
    }
    return lines_;
}

std::optional<std::string>
Program::waitForTrace(const std::function<bool(const std::string &)> &match, Millis timeout)
{
    std::optional<std::string> found;
    // Kept across polls so each line is matched once; starting at 0 lets lines traced before this
    // call match too.
    std::size_t checked = 0;
    waitUntil(
        [&] {
            const auto &lines = trace();
            for (; checked < lines.size(); ++checked)
                if (match(lines[checked])) {
                    found = lines[checked];
                    return true;
                }
            return false;
        },
        timeout);
    return found;
}

} // namespace e2e
