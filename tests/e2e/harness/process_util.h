#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// Starts `argv` (found on PATH) with the current environment plus `env`, keeping the file
// descriptors `keep` open in the child; -1 when it cannot start.
pid_t spawn(const std::vector<std::string> &argv, const std::map<std::string, std::string> &env,
            const std::vector<int> &keep);

// A child to start: the current environment with `env` added or replaced and `unset` removed;
// `stdoutFd` and `stderrFd`, when set, become its standard output and error.
struct Launch {
    std::vector<std::string> argv;
    std::map<std::string, std::string> env;
    std::vector<std::string> unset;
    std::vector<int> keep;
    int stdoutFd = -1;
    int stderrFd = -1;
};
pid_t spawn(const Launch &launch);

// How a child ended: its exit code, or the signal that ended it.
struct Ending {
    bool ended = false; // false: still running when the time was up (it is killed then)
    int exitCode = -1;
    int signal = 0;
    bool coreDumped = false;
};
Ending waitForEnd(pid_t pid, std::chrono::milliseconds timeout);

// Runs a child to its end, collecting what it writes to standard output and error.
struct Finished : Ending {
    std::string out;
    std::string err;
};
Finished runToEnd(Launch launch, std::chrono::milliseconds timeout);

// Everything readable now from a non-blocking descriptor, appended to `into`; false at end of
// file.
bool drain(int fd, std::string &into);
// Terminates a child and reaps it, killing it when it does not end in time.
void stop(pid_t pid);
// One line from a pipe without its newline; empty on time-out or end of file.
std::string readLine(int fd, std::chrono::milliseconds timeout);

} // namespace e2e
