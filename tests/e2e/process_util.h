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
// Terminates a child and reaps it, killing it when it does not end in time.
void stop(pid_t pid);
// One line from a pipe without its newline; empty on time-out or end of file.
std::string readLine(int fd, std::chrono::milliseconds timeout);

} // namespace e2e
