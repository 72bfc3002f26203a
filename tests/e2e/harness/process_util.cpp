/*
 * Starts child processes, collects their output and makes sure they are reaped. Both spawn
 * overloads end in the one taking a Launch; runToEnd builds on it with two pipes, drain and
 * waitForEnd, which falls back on stop when time runs out. Pipes are created close-on-exec, so a
 * child keeps only the descriptors named in `keep` and those duplicated onto its output and error.
 */
#include "process_util.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace e2e {

pid_t spawn(const std::vector<std::string> &argv, const std::map<std::string, std::string> &env,
            const std::vector<int> &keep)
{
    return spawn(Launch{argv, env, {}, keep});
}

pid_t spawn(const Launch &launch)
{
    std::vector<std::string> envStrings;
    // Inherited entries that `env` replaces are left out, so a name does not occur twice with
    // different values.
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!launch.env.contains(name) &&
            std::find(launch.unset.begin(), launch.unset.end(), name) == launch.unset.end())
            envStrings.push_back(entry);
    }
    for (const auto &[k, v] : launch.env)
        envStrings.push_back(k + "=" + v);
    // Built before the fork, because allocating in the child could deadlock if another thread held
    // the allocator's lock. The pointers refer to strings in `launch` and `envStrings`, which must
    // not change before the exec.
    std::vector<char *> args, envp;
    for (const std::string &a : launch.argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (std::string &e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        for (int fd : launch.keep)
            fcntl(fd, F_SETFD, 0);
        if (launch.stdoutFd >= 0)
            dup2(launch.stdoutFd, 1);
        if (launch.stderrFd >= 0)
            dup2(launch.stderrFd, 2);
        // A process group of its own keeps terminal signals such as Ctrl-C, sent to the test's
        // group, away from the child.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a test that was killed
        // The program is looked up on the PATH of the test process, not one given in `env`. A
        // failed exec appears as exit code 127; -1 from spawn means that the fork failed.
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid)
{
    // Zero or a negative pid would make kill address whole groups of processes.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // Allows about 2 seconds, 100 times 20 ms, before SIGKILL.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

Ending waitForEnd(pid_t pid, std::chrono::milliseconds timeout)
{
    Ending ending;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (pid > 0) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ending.ended = true;
            if (WIFEXITED(status))
                ending.exitCode = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) {
                ending.signal = WTERMSIG(status);
                ending.coreDumped = WCOREDUMP(status);
            }
            return ending;
        }
        // On time-out stop reaps the child, but its status is not recorded: `ended` stays false
        // and the exit code -1. A pid of -1 gives the same result at once.
        if (std::chrono::steady_clock::now() >= end) {
            stop(pid);
            return ending;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ending;
}

bool drain(int fd, std::string &into)
{
    char buffer[4096];
    ssize_t n;
    // An empty pipe makes read return -1, so the result is true; only end of file returns 0 and
    // gives false.
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        into.append(buffer, static_cast<std::size_t>(n));
    return n != 0;
}

Finished runToEnd(Launch launch, std::chrono::milliseconds timeout)
{
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return {};
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return {};
    }
    launch.stdoutFd = out[1];
    launch.stderrFd = err[1];
    const pid_t pid = spawn(launch);
    // End of file arrives only when no write end is left open, including the parent's.
    close(out[1]);
    close(err[1]);
    // drain reads until nothing is left and would block here on a descriptor in blocking mode.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    Finished finished;
    // Read while it runs, so a child that writes much never blocks on a full pipe.
    const auto end = std::chrono::steady_clock::now() + timeout;
    bool outOpen = true, errOpen = true;
    while ((outOpen || errOpen) && std::chrono::steady_clock::now() < end) {
        // The 50 ms limit lets the loop check the deadline even when the child is silent.
        pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (poll(p, 2, 50) < 0 && errno != EINTR)
            break;
        if (outOpen && p[0].revents)
            outOpen = drain(out[0], finished.out);
        if (errOpen && p[1].revents)
            errOpen = drain(err[0], finished.err);
    }
    // A child whose output has ended, or whose time is up, gets 2 more seconds to exit before it
    // is stopped.
    static_cast<Ending &>(finished) = waitForEnd(pid, std::chrono::milliseconds(2000));
    close(out[0]);
    close(err[0]);
    return finished;
}

std::string readLine(int fd, std::chrono::milliseconds timeout)
{
    std::string line;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return {};
        pollfd p{fd, POLLIN, 0};
        // A time-out or an interrupted poll goes back to the clock check, which decides whether to
        // give up.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char c;
        // Reading byte by byte leaves what follows the newline in the pipe for the next reader. A
        // partial line at end of file is dropped.
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0)
            return {};
        if (c == '\n')
            return line;
        line += c;
    }
}

} // namespace e2e
