/*
 * Makes recordings with a computable signal and gives tests the means to check them independently.
 * Samples go through the real writer while the same values are kept in memory with their stream
 * indexes; the brute-force totals come from that copy, never from the file. Other helpers read a
 * dataset back or rewrite a finished recording in place as an older layout.
 */
#include "view_recordings.h"

#include "h5_handle.h"
#include "recording_fixture.h"
#include "recording_layout.h"
#include "recording_writer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace view_test {

namespace {

// Depends only on scan and channel, so runs are repeatable. The waves stay within 6.5 V, so a
// spike is the extreme of its surroundings; the channel's shift of 131 scans keeps spikes apart:
// channel 0 has one at scan 997, channel 1 at 866.
double signal(std::uint64_t scan, int channel)
{
    double v =
        6.0 * std::sin(double(scan) * 0.0007 * (channel + 1)) + 0.5 * std::sin(double(scan) * 0.31);
    if ((scan + std::uint64_t(channel) * 131) % 997 == 0)
        v = (scan / 997) % 2 ? 9.7 : -9.9; // spikes a decimation would miss
    // Rounding to whole converter steps makes each value exact as a float, so the copy kept in
    // memory loses nothing.
    return std::round(v / (20.0 / 65536.0)) * (20.0 / 65536.0);
}

} // namespace

// Segments must ascend without overlap, since the index is searched as a sorted list, and
// `perRead` must be above zero or the read loop never advances. Failures of the writer are thrown
// with its own error text.
Written writeRecording(const std::string &path, int channels, const std::vector<Segment> &segments,
                       std::uint64_t perRead)
{
    recorder::keepH5FromClosingAtExit();
    recorder::RecordingWriter writer;
    if (!writer.create(path, recorder_test::runStart(channels, int(perRead)), {}))
        throw std::runtime_error(writer.file().error());
    Written w;
    w.channels = channels;
    // Starting at the first segment keeps a recording that begins late from opening with a gap.
    std::uint64_t streamEnd = segments.empty() ? 0 : segments.front().firstScan;
    for (const Segment &seg : segments) {
        for (std::uint64_t k = 0; k < seg.scans; k += perRead) {
            recorder::QueuedRead read;
            read.firstScan = seg.firstScan + k;
            read.scans = std::uint32_t(std::min(perRead, seg.scans - k));
            read.seconds = double(read.firstScan) / 31250;
            // True only at the first read of a segment that follows a space: after scans 0 to 99,
            // a read at 130 enters a gap of 30 scans from 100.
            if (read.firstScan > streamEnd)
                read.gaps.push_back({streamEnd, read.firstScan - streamEnd, 0, read.seconds,
                                     recorder::layout::GapCause::Overrun, 1});
            for (std::uint64_t s = 0; s < read.scans; ++s) {
                w.index.push_back(read.firstScan + s);
                for (int c = 0; c < channels; ++c) {
                    read.samples.push_back(signal(read.firstScan + s, c));
                    w.volts.push_back(float(read.samples.back()));
                }
            }
            writer.add(read);
            // In batches, as the recorder's writer does, flushed now and then.
            const std::uint64_t n = k / perRead;
            // Writes after every 16th read of a segment, and every 128th passes true. The count
            // restarts with each segment, so reads of a short one wait for a later write or the
            // final one.
            if (n % 16 == 15 && !writer.write(n % 128 == 127))
                throw std::runtime_error(writer.file().error());
            streamEnd = read.firstScan + read.scans;
        }
    }
    if (!writer.write(true) || !writer.close())
        throw std::runtime_error(writer.file().error());
    return w;
}

// The recording must already be closed by its writer, as it is once writeRecording returns.
void makeVersion1(const std::string &path)
{
    using namespace recorder;
    const H5File file(H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT));
    H5Ldelete(file.get(), layout::kSummary, H5P_DEFAULT);
    H5Adelete(file.get(), layout::kStartUnixMs);
    H5Adelete(file.get(), layout::kStartUtcOffset);
    const H5Attr version(H5Aopen(file.get(), layout::kLayoutVersionAttr, H5P_DEFAULT));
    const std::int32_t one = 1;
    if (H5Awrite(version.get(), H5T_NATIVE_INT32, &one) < 0)
        throw std::runtime_error("cannot set the layout version of " + path);
}

std::vector<float> readFloats(const std::string &path, const std::string &name)
{
    using namespace recorder;
    const H5File file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT));
    const H5Dataset set(H5Dopen2(file.get(), name.c_str(), H5P_DEFAULT));
    const H5Space space(H5Dget_space(set.get()));
    std::vector<float> values(std::size_t(H5Sget_simple_extent_npoints(space.get())));
    // An empty dataset, as from a recording shorter than one block, gives an empty vector without
    // a read.
    if (!values.empty() &&
        H5Dread(set.get(), H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) < 0)
        throw std::runtime_error("cannot read " + name);
    return values;
}

// Turns stream indexes into positions among the recorded scans, so gaps add nothing. With scans 0
// to 99 and then 130 onwards, [64, 128) covers positions 64 to 99, a count of 36; a range inside a
// gap gives count 0.
Totals bruteForce(const Written &w, int channel, std::uint64_t first, std::uint64_t end)
{
    Totals t;
    const auto a = std::lower_bound(w.index.begin(), w.index.end(), first) - w.index.begin();
    const auto b = std::lower_bound(w.index.begin(), w.index.end(), end) - w.index.begin();
    for (auto i = a; i < b; ++i) {
        const double v = w.at(std::size_t(i), channel);
        // The first sample sets both extremes; comparing it with the initial 0 would be wrong
        // where all samples have one sign.
        t.min = t.count ? std::min(t.min, v) : v;
        t.max = t.count ? std::max(t.max, v) : v;
        t.sum += v;
        t.squares += v * v;
        ++t.count;
    }
    return t;
}

} // namespace view_test
