#pragma once

#include <atomic>
#include <string_view>

namespace vortaq {

// Writes trace lines to a file descriptor the library was handed; never opens a file.
class CallTrace {
public:
    static constexpr const char *kEnvironmentVariable = "VORTAQ_TRACE_FD";

    // Traces to `fd` when it is open; -1 traces nothing.
    explicit CallTrace(int fd = -1) { attach(fd); }

    // The descriptor named by VORTAQ_TRACE_FD, or -1 when unset or not a number.
    static int fdFromEnvironment();

    void attach(int fd);
    bool enabled() const { return fd_.load(std::memory_order_relaxed) >= 0; }
    // One write(2) for the line, so lines from several threads never interleave on a pipe. A
    // failing write detaches the trace.
    void write(std::string_view line);

private:
    std::atomic<int> fd_{-1};
};

} // namespace vortaq
