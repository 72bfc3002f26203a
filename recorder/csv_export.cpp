/*
 * Exports a recording as CSV, with one line per scan or, when an interval is given, one line per
 * interval with each channel's minimum, maximum and mean. exportCsv() checks the options and the
 * recording, then goes through the table of reads, loads their scans in blocks and hands them one
 * by one to CsvWriter. The writer gathers one interval at a time and writes it when a scan of
 * another interval arrives. finish() writes the last one, so it has to run before the file is
 * closed.
 */
#include "csv_export.h"

#include "recording_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace recorder {

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE *)>;

// Min, max and mean of each channel over one interval.
class IntervalStats {
public:
    explicit IntervalStats(int channels) : min_(channels), max_(channels), sum_(channels) {}

    void add(const float *scan)
    {
        // The first scan of an interval supplies the starting minimum and maximum. write()
        // therefore only has to set the count to zero, and the values left from the interval
        // before are overwritten here.
        if (scans_ == 0) {
            std::copy_n(scan, min_.size(), min_.begin());
            std::copy_n(scan, max_.size(), max_.begin());
            std::fill(sum_.begin(), sum_.end(), 0.0);
        }
        for (std::size_t c = 0; c < min_.size(); ++c) {
            min_[c] = std::min(min_[c], scan[c]);
            max_[c] = std::max(max_[c], scan[c]);
            sum_[c] += scan[c];
        }
        ++scans_;
    }
    bool empty() const { return scans_ == 0; }
    // Needs at least one scan, since the mean divides by the count; both paths to it check empty()
    // first. Nine significant digits are enough to get the same float back.
    void write(std::FILE *out, double seconds)
    {
        std::fprintf(out, "%.6f,%llu", seconds, static_cast<unsigned long long>(scans_));
        for (std::size_t c = 0; c < min_.size(); ++c)
            std::fprintf(out, ",%.9g,%.9g,%.9g", double(min_[c]), double(max_[c]),
                         sum_[c] / double(scans_));
        std::fputc('\n', out);
        scans_ = 0;
    }

private:
    std::vector<float> min_, max_;
    std::vector<double> sum_;
    std::uint64_t scans_ = 0;
};

class CsvWriter {
public:
    CsvWriter(std::FILE *out, const RecordingReader &in, const CsvOptions &options)
        : out_(out), rate_(in.clockRateHz()), channels_(in.channels()),
          origin_(options.fromSeconds.value_or(0)), interval_(options.intervalSeconds),
          stats_(in.channels())
    {
    }

    // The columns must keep the order in which scan() and IntervalStats::write() print them. The
    // second is the scan's stream index, or with intervals the number of scans in the line.
    void header()
    {
        std::fputs(interval_ ? "seconds,scans" : "seconds,scan", out_);
        for (int c = 0; c < channels_; ++c) {
            if (interval_)
                std::fprintf(out_, ",ch%d_min,ch%d_max,ch%d_mean", c, c, c);
            else
                std::fprintf(out_, ",ch%d", c);
        }
        std::fputc('\n', out_);
    }

    void scan(std::uint64_t index, const float *volts)
    {
        // Time comes from the stream index, so lost scans show as a jump in time and do not shift
        // what follows: index 2500 at 1000 Hz is 2.500000 s.
        const double seconds = double(index) / rate_;
        if (!interval_) {
            std::fprintf(out_, "%.6f,%llu", seconds, static_cast<unsigned long long>(index));
            for (int c = 0; c < channels_; ++c)
                std::fprintf(out_, ",%.9g", double(volts[c]));
            std::fputc('\n', out_);
            ++lines_;
            return;
        }
        // Counted in scans, so that intervals of a whole number of scans split exactly.
        const auto bin = static_cast<std::int64_t>(
            std::floor((double(index) - origin_ * rate_) / (*interval_ * rate_)));
        // An interval without scans gets no line. The flush comes before bin_ changes because it
        // works out the line's start time from the old value.
        if (!stats_.empty() && bin != bin_)
            flushInterval();
        bin_ = bin;
        stats_.add(volts);
    }

    // No later scan closes the last interval, so it is written here. The count returned leaves out
    // the header.
    std::uint64_t finish()
    {
        if (interval_ && !stats_.empty())
            flushInterval();
        return lines_;
    }

private:
    void flushInterval()
    {
        // The time is the interval's start. At 1000 Hz, from 2 s in steps of 0.5 s, index 2600
        // gives (2600 - 2000) / 500 = 1.2, so bin 1, and its line says 2.5 s.
        stats_.write(out_, origin_ + double(bin_) * *interval_);
        ++lines_;
    }

    std::FILE *out_;
    double rate_;
    int channels_;
    double origin_;
    std::optional<double> interval_;
    IntervalStats stats_;
    std::int64_t bin_ = 0;
    std::uint64_t lines_ = 0;
};

// Limits the memory one block takes: with 8 channels, 65536 rows of 4-byte floats are 2 MiB.
constexpr std::uint64_t kBlockRows = 65536;

// Stream indexes [first, end) that the options select.
std::pair<std::uint64_t, std::uint64_t> selectedScans(const CsvOptions &options, double rate)
{
    // Rounds up to the first scan at or after the time: at 1000 Hz, 0.0015 s gives index 2. With
    // the end left out, two ranges that meet at one time share no scan. Negative times count as 0,
    // and the cap keeps large ones within what the integer can hold.
    const auto index = [rate](double seconds) {
        const double i = std::ceil(std::max(seconds, 0.0) * rate);
        return i >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max() : std::uint64_t(i);
    };
    return {options.fromSeconds ? index(*options.fromSeconds) : 0,
            options.toSeconds ? index(*options.toSeconds)
                              : std::numeric_limits<std::uint64_t>::max()};
}

CsvResult failed(const std::string &error)
{
    return {false, error, 0};
}

} // namespace

CsvResult exportCsv(const std::string &recording, const std::string &out, const CsvOptions &options)
{
    // Written as a negation so that NaN is refused as well.
    if (options.intervalSeconds && !(*options.intervalSeconds > 0))
        return failed("the interval must be a positive number of seconds");
    RecordingReader in;
    if (!in.open(recording))
        return failed(in.error());
    if (!(in.clockRateHz() > 0) || in.channels() <= 0)
        return failed(recording + " has no clock rate or no channels");
    // Opening for writing empties an existing file, so it waits until the recording has passed its
    // checks.
    FilePtr file(std::fopen(out.c_str(), "w"), &std::fclose);
    if (!file)
        return failed("cannot write " + out + ": " + std::strerror(errno));
    CsvWriter csv(file.get(), in, options);
    csv.header();
    const auto [first, end] = selectedScans(options, in.clockRateHz());
    const std::uint64_t rows = in.scanRows();
    const std::size_t width = std::size_t(in.channels());
    for (const layout::ReadRow &read : in.reads()) {
        // The part of this read's scans that lies in the range and in the file.
        const std::uint64_t from = std::max(read.firstScan, first);
        const std::uint64_t to = std::min(read.firstScan + read.scans, end);
        for (std::uint64_t index = from; index < to;) {
            // Stream indexes skip lost scans but rows do not. If a read starts at scan 5000 and
            // row 4200, index 5300 is row 4500.
            const std::uint64_t row = read.row + (index - read.firstScan);
            // The inner min keeps the subtraction from wrapping when the row lies past the end.
            // The count is then 0 and the rest of this read is left out.
            const std::uint64_t count =
                std::min({to - index, kBlockRows, rows - std::min(row, rows)});
            if (count == 0)
                break;
            const std::vector<float> block = in.scans(row, count);
            // At least one row of at least one channel was asked for, so an empty block can only
            // be a failed read.
            if (block.empty())
                return failed("cannot read the scans of " + recording);
            for (std::uint64_t k = 0; k < count; ++k)
                csv.scan(index + k, block.data() + k * width);
            index += count;
        }
    }
    const std::uint64_t lines = csv.finish();
    // Buffered text may reach the disk only on closing, so a full disk can show up as late as
    // fclose(). release() prevents a second close; after an earlier write error the pointer still
    // closes the file.
    if (std::ferror(file.get()) || std::fclose(file.release()) != 0)
        return failed("cannot write " + out + ": " + std::strerror(errno));
    return {true, {}, lines};
}

} // namespace recorder
