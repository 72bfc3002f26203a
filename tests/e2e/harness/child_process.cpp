/*
 * Runs one program per object, with its output in a pipe and its errors in a file. The constructor
 * forks and execChild prepares the child and replaces it. waitForLines and remainingOutput consume
 * the same pipe, so text read by the first is gone for the second. A successful wait reaps the
 * child and clears `pid_`, after which kill and the destructor send no signal to a pid that may
 * have been reused.
 */
#include "child_process.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace recorder_test {

namespace {

[[noreturn]] void execChild(const ChildProcess::Setup &setup, int out)
{
    // The duplicate does not inherit close-on-exec, so standard output survives the exec while the
    // pipe's original descriptors close.
    dup2(out, STDOUT_FILENO);
    const int err = open(setup.stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0)
        dup2(err, STDERR_FILENO);
    if (setup.traceFd >= 0)
        fcntl(setup.traceFd, F_SETFD, 0);
    if (setup.fileSizeLimit) {
        const rlimit limit{rlim_t(*setup.fileSizeLimit), rlim_t(*setup.fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a test that was killed
    std::vector<char *> args, envp;
    for (const std::string &a : setup.argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (char **e = environ; *e; ++e)
        envp.push_back(*e);
    for (const std::string &e : setup.env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    // execve does not search PATH, so argv[0] must be a path. Returning means failure, reported as
    // exit code 127.
    execve(args[0], args.data(), envp.data());
    _exit(127);
}

} // namespace

ChildProcess::ChildProcess(const Setup &setup)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0)
        execChild(setup, fds[1]);
    // With the write end still open here, the parent would never see end of output.
    close(fds[1]);
    out_ = fds[0];
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0)
        close(out_);
}

bool ChildProcess::waitForLines(int count, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // `lines_` is a running total: waiting for 2 and then for 5 waits for three more. One read may
    // take in further lines, which count towards the next call.
    while (lines_ < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        pollfd p{out_, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
            return false;
        char buffer[256];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        lines_ += int(std::count(buffer, buffer + n, '\n'));
    }
    return true;
}

std::string ChildProcess::remainingOutput()
{
    std::string text;
    char buffer[4096];
    pollfd p{out_, POLLIN, 0};
    // Polls without waiting. After the exit the closed pipe still counts as ready, and the read of
    // 0 bytes ends the loop.
    while (poll(&p, 1, 0) > 0) {
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    return text;
}

int ChildProcess::wait(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() > end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    // A child killed by signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ChildProcess::kill(int signal)
{
    if (pid_ > 0)
        ::kill(pid_, signal);
}

std::string fileText(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace recorder_test
