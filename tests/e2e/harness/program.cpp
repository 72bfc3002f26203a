/*
 * Starts the program under test as a child process on a given desktop and listens to it through
 * pipes. The constructors all end in the one taking a DisplayEnvironment, which gives the child
 * the write ends and keeps the read ends. The trace pipe is read when trace() or waitForTrace() is
 * called, not in the background.
 */
#include "process_util.h"
#include "x_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace {

DisplayEnvironment xEnvironment(const Desktop &desktop)
{
    return {{{"DISPLAY", desktop.display()},
             {"DBUS_SESSION_BUS_ADDRESS", desktop.busAddress()},
             {"QT_QPA_PLATFORM", "xcb"}},
            {}};
}

} // namespace

Program::Program(const Desktop &desktop, const ProgramOptions &options)
    : Program(xEnvironment(desktop), options)
{
}

Program::Program(const DisplayEnvironment &display, const ProgramOptions &options)
{
    int fds[2];
    // Without a trace pipe nothing is spawned: pid_ stays -1 and running() is false.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    traceFd_ = fds[0];
    // An empty pipe must end the read loop in trace(), not block it until the next line.
    fcntl(traceFd_, F_SETFL, O_NONBLOCK);
    Launch launch;
    launch.argv = {options.executable.empty() ? std::string(RING_ETEST_EXE) : options.executable};
    launch.argv.insert(launch.argv.end(), options.arguments.begin(), options.arguments.end());
    launch.env = display.set;
    // Inserting into a map keeps an existing key, so the desktop's values win over these two, and
    // these over options.env.
    launch.env.insert(
        {{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}, {"VORTAQ_TRACE_FD", std::to_string(fds[1])}});
    launch.env.insert(options.env.begin(), options.env.end());
    launch.unset = display.unset;
    launch.keep = {fds[1]};
    int err[2] = {-1, -1};
    if (options.captureStderr && pipe2(err, O_CLOEXEC) == 0) {
        stderrFd_ = err[0];
        fcntl(stderrFd_, F_SETFL, O_NONBLOCK);
        launch.stderrFd = err[1];
    }
    pid_ = spawn(launch);
    // While the parent held a write end, the pipe would never report end of file.
    close(fds[1]);
    if (err[1] >= 0)
        close(err[1]);
}

Program::Program(const Desktop &desktop, const std::vector<std::string> &args,
                 const std::map<std::string, std::string> &env)
    : Program(desktop, [&] {
          ProgramOptions options;
          options.arguments = args;
          options.env = env;
          return options;
      }())
{
}

Program::~Program()
{
    stop(pid_);
    if (traceFd_ >= 0)
        close(traceFd_);
    if (stderrFd_ >= 0)
        close(stderrFd_);
}

std::optional<int> Program::waitForExit(Millis timeout)
{
    const Ending ending = waitForEnd(pid_, timeout);
    if (!ending.ended)
        return std::nullopt;
    // The system may give a reaped pid to another process, so it must not be used again.
    pid_ = -1; // reaped
    signal_ = ending.signal;
    return ending.exitCode;
}

const std::string &Program::stderrText()
{
    if (stderrFd_ >= 0)
        drain(stderrFd_, stderr_);
    return stderr_;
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
        // partial_ carries an unfinished line to the next read: "ab\ncd" followed by "e\n" gives
        // the lines "ab" and "cde".
        partial_.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0, end;
        while ((end = partial_.find('\n', start)) != std::string::npos) {
            lines_.push_back(partial_.substr(start, end - start));
            start = end + 1;
        }
        partial_.erase(0, start);
    }
    return lines_;
}

std::optional<std::string>
Program::waitForTrace(const std::function<bool(const std::string &)> &match, Millis timeout)
{
    std::optional<std::string> found;
    // Kept across polls so that each line is matched once; starting at 0 lets lines that arrived
    // before the call count too.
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
