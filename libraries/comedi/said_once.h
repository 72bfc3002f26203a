#pragma once

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace vortaq_comedi {

// Writes each distinct line once to a stream: what the result codes cannot say (which file,
// which permission), without repeating it at every poll.
class SaidOnce {
public:
    SaidOnce(std::FILE *stream, std::string prefix) : stream_(stream), prefix_(std::move(prefix)) {}
    void operator()(const std::string &line);

private:
    std::FILE *stream_;
    std::string prefix_;
    std::mutex mutex_;
    std::set<std::string> said_;
};

} // namespace vortaq_comedi
