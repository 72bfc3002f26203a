/*
 * Starts child processes, ends them and reads their output a line at a time. spawn() returns a pid
 * that the caller has to hand to stop() or reap itself, and a pipe end listed in keep lets the
 * child write what readLine() then reads.
 */
#include "process_util.h"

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
    std::vector<std::string> envStrings;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!env.contains(entry.substr(0, entry.find('='))))
            envStrings.push_back(entry);
    }
    for (const auto &[k, v] : env)
        envStrings.push_back(k + "=" + v);
    // These pointers lead into argv and envStrings, so both must stay unchanged until the exec.
    // Building them before fork() leaves the child nothing to allocate.
    std::vector<char *> args, envp;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (std::string &e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        // Clearing close-on-exec after the fork changes only the child's descriptors.
        for (int fd : keep)
            fcntl(fd, F_SETFD, 0);
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a test that was killed
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // 100 tries 20 ms apart give the child about two seconds before SIGKILL.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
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
        // A time-out and an interrupted poll both go back to the deadline check.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char c;
        // Reading single bytes leaves whatever follows the newline in the pipe for the next call.
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0)
            return {};
        if (c == '\n')
            return line;
        line += c;
    }
}

} // namespace e2e
