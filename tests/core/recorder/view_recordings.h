#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Recordings written through the recorder's writer, with every stored sample kept for brute
// force, for the tests of the summary and the view.
namespace view_test {

struct Segment {
    std::uint64_t firstScan = 0;
    std::uint64_t scans = 0;
};

struct Written {
    int channels = 0;
    std::vector<std::uint64_t> index; // stream index of each recorded scan
    std::vector<float> volts;         // index.size() x channels
    float at(std::size_t scan, int channel) const
    {
        return volts[scan * std::size_t(channels) + std::size_t(channel)];
    }
};

// Writes `segments` (in stream order; the spaces between them entered as overruns) in reads of
// at most `perRead` scans: a slow wave per channel with spikes, quantised as a converter's.
Written writeRecording(const std::string &path, int channels, const std::vector<Segment> &segments,
                       std::uint64_t perRead = 1000);

// Turns a recording into the layout of version 1: no summary, no numeric start.
void makeVersion1(const std::string &path);

// A whole dataset of floats, row by row.
std::vector<float> readFloats(const std::string &path, const std::string &name);

struct Totals {
    std::uint64_t count = 0;
    double min = 0, max = 0, sum = 0, squares = 0;
};
// Brute force over the recorded scans of [first, end) of one channel.
Totals bruteForce(const Written &w, int channel, std::uint64_t first, std::uint64_t end);

} // namespace view_test
