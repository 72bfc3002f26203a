#pragma once

#include "read_listener.h"
#include "recorder.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace recorder_test {

// A quantised sample of a 16-bit converter at +-10 V, distinct for every scan and channel.
double sampleOf(std::uint64_t scan, int channel);

// A run of `channels` channels and `perRead` scans per read at 31250 Hz.
acquisition::RunStart runStart(int channels, int perRead);

// A fresh folder for one test's files, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string file(const std::string &name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Builds reads the way the acquisition core hands them on: delivered scans from `firstScan`.
class ReadFeed {
public:
    ReadFeed(acquisition::ReadListener &listener, int channels, int perRead);
    // A successful read of `scans` scans starting at stream index `firstScan`.
    void deliver(std::uint64_t firstScan, std::uint32_t scans,
                 std::span<const acquisition::Gap> gaps = {});
    // A read that failed with `code` and delivered nothing.
    void fail(std::uint32_t code);
    // Replaces one sample of the next delivered read.
    void overrideSample(std::size_t index, double value) { overrides_.push_back({index, value}); }
    const std::vector<acquisition::ReadEvent> &sent() const { return sent_; }

private:
    acquisition::ReadListener &listener_;
    int channels_;
    int perRead_;
    std::vector<double> samples_;
    std::vector<std::pair<std::size_t, double>> overrides_;
    std::vector<acquisition::ReadEvent> sent_; // samples spans not kept valid
    std::uint64_t nextIndex_ = 0;
};

// A text attribute of the root of a file the test wrote itself. The recording reader reads no
// text: the HDF5 library trusts the lengths that a file's global heap claims.
std::string textAttributeOf(const std::string &path, const char *name);

// Waits, without a fixed sleep, until `done` holds or `timeout` passes.
bool waitFor(const std::function<bool()> &done,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The run's duration in seconds as the twin's summary table gives it; -1 when it gives none.
double twinRunSeconds(const std::string &summary);

} // namespace recorder_test
