#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace recorder_test {

// A program run by a test: its output goes to a pipe, its errors to a file.
class ChildProcess {
public:
    struct Setup {
        std::vector<std::string> argv{};
        std::vector<std::string> env{}; // "NAME=value", added to the test's environment
        std::string stderrFile{};
        std::optional<long> fileSizeLimit{}; // RLIMIT_FSIZE in bytes, set before exec
        int traceFd = -1;                    // kept open in the child
    };

    explicit ChildProcess(const Setup &setup);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool started() const { return pid_ > 0; }
    // Waits until the program has written `count` output lines in all; false at end of output
    // or time-out.
    bool waitForLines(int count, std::chrono::milliseconds timeout);
    // What the program wrote and nobody read yet; call after its exit.
    std::string remainingOutput();
    // Waits for the exit; the exit code, 128 + signal, or -1 on time-out.
    int wait(std::chrono::milliseconds timeout);
    void kill(int signal);

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int lines_ = 0;
};

// A whole file's content, "" when it cannot be read.
std::string fileText(const std::string &path);

} // namespace recorder_test
