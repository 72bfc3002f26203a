#include "csv_export.h"

#include "recording_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace recorder {

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE *)>;

// What a print call wrote: none on a failure.
std::uint64_t counted(int printed)
{
    return printed > 0 ? std::uint64_t(printed) : 0;
}

// Min, max and mean of each channel over one interval.
class IntervalStats {
public:
    explicit IntervalStats(int channels) : min_(channels), max_(channels), sum_(channels) {}

    void add(const float *scan)
    {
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
    // The bytes written.
    std::uint64_t write(std::FILE *out, double seconds)
    {
        std::uint64_t bytes = counted(
            std::fprintf(out, "%.6f,%llu", seconds, static_cast<unsigned long long>(scans_)));
        for (std::size_t c = 0; c < min_.size(); ++c)
            bytes += counted(std::fprintf(out, ",%.9g,%.9g,%.9g", double(min_[c]), double(max_[c]),
                                          sum_[c] / double(scans_)));
        bytes += counted(std::fputc('\n', out) == EOF ? -1 : 1);
        scans_ = 0;
        return bytes;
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

    void header()
    {
        bytes_ += counted(std::fprintf(out_, "%s", interval_ ? "seconds,scans" : "seconds,scan"));
        for (int c = 0; c < channels_; ++c) {
            if (interval_)
                bytes_ += counted(std::fprintf(out_, ",ch%d_min,ch%d_max,ch%d_mean", c, c, c));
            else
                bytes_ += counted(std::fprintf(out_, ",ch%d", c));
        }
        newline();
    }

    void scan(std::uint64_t index, const float *volts)
    {
        const double seconds = double(index) / rate_;
        if (!interval_) {
            bytes_ += counted(
                std::fprintf(out_, "%.6f,%llu", seconds, static_cast<unsigned long long>(index)));
            for (int c = 0; c < channels_; ++c)
                bytes_ += counted(std::fprintf(out_, ",%.9g", double(volts[c])));
            newline();
            ++lines_;
            return;
        }
        // Counted in scans, so that intervals of a whole number of scans split exactly.
        // countable() has made sure that the count fits.
        const auto bin = static_cast<std::int64_t>(
            std::floor((double(index) - origin_ * rate_) / (*interval_ * rate_)));
        if (!stats_.empty() && bin != bin_)
            flushInterval();
        bin_ = bin;
        stats_.add(volts);
    }

    bool failed() const { return std::ferror(out_) != 0; }
    std::uint64_t lines() const { return lines_; }
    std::uint64_t bytes() const { return bytes_; }

    std::uint64_t finish()
    {
        if (interval_ && !stats_.empty())
            flushInterval();
        return lines_;
    }

private:
    void flushInterval()
    {
        bytes_ += stats_.write(out_, origin_ + double(bin_) * *interval_);
        ++lines_;
    }
    void newline() { bytes_ += counted(std::fputc('\n', out_) == EOF ? -1 : 1); }

    std::FILE *out_;
    double rate_;
    int channels_;
    double origin_;
    std::optional<double> interval_;
    IntervalStats stats_;
    std::int64_t bin_ = 0;
    std::uint64_t lines_ = 0;
    std::uint64_t bytes_ = 0;
};

constexpr std::uint64_t kBlockRows = 65536;

// Stream indexes [first, end) that the options select.
std::pair<std::uint64_t, std::uint64_t> selectedScans(const CsvOptions &options, double rate)
{
    const auto index = [rate](double seconds) {
        const double i = std::ceil(std::max(seconds, 0.0) * rate);
        return i >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max() : std::uint64_t(i);
    };
    if (options.scans)
        return *options.scans;
    return {options.fromSeconds ? index(*options.fromSeconds) : 0,
            options.toSeconds ? index(*options.toSeconds)
                              : std::numeric_limits<std::uint64_t>::max()};
}

// Whether intervals of `options` can be counted up to the recording's last scan: an interval of
// next to nothing would count beyond any integer.
bool countable(const CsvOptions &options, double rate, std::span<const layout::ReadRow> reads)
{
    if (!options.intervalSeconds || reads.empty())
        return true;
    const double end = double(reads.back().firstScan + reads.back().scans);
    return end / (*options.intervalSeconds * rate) < 1e18;
}

std::string shortNumber(double x)
{
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%g", x);
    return text.data();
}

CsvResult failed(const std::string &error)
{
    return {false, error, 0};
}

// The file that `out` names: beside it goes the partial file, so that the rename replaces that
// file, not a link to it.
std::string linkTarget(const std::string &out)
{
    std::error_code error;
    const std::filesystem::path path(out);
    return std::filesystem::is_symlink(path, error)
               ? std::filesystem::weakly_canonical(path, error).string()
               : out;
}

// Where the CSV goes: a regular file through a partial file that becomes it at the end, anything
// else (a pipe, a terminal) directly.
class CsvTarget {
public:
    explicit CsvTarget(const std::string &out) : out_(out)
    {
        struct stat st {};
        direct_ = ::stat(out.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
        path_ = direct_ ? out : partialCsvPath(out);
    }
    CsvTarget(const CsvTarget &) = delete;
    CsvTarget &operator=(const CsvTarget &) = delete;
    ~CsvTarget()
    {
        if (file_)
            std::fclose(file_);
        if (!direct_ && !committed_)
            std::remove(path_.c_str());
    }

    std::FILE *open()
    {
        file_ = std::fopen(path_.c_str(), "w");
        return file_;
    }
    // Closes and puts the file in place; false with errno set when any of it failed.
    bool commit()
    {
        std::FILE *file = std::exchange(file_, nullptr);
        bool ok = !std::ferror(file) && std::fflush(file) == 0;
        // Durable before the rename, so that no crash leaves a short file under the name.
        ok = (direct_ || ::fsync(fileno(file)) == 0 || errno == EINVAL) && ok;
        ok = std::fclose(file) == 0 && ok;
        if (ok && !direct_)
            ok = std::rename(path_.c_str(), finalPath().c_str()) == 0;
        committed_ = ok;
        return ok;
    }

private:
    std::string finalPath() const { return linkTarget(out_); }

    std::string out_;
    std::string path_;
    bool direct_ = false;
    bool committed_ = false;
    std::FILE *file_ = nullptr;
};

std::string writeFailure(const std::string &out)
{
    return "cannot write " + out + ": " + std::strerror(errno);
}

enum class ScansWritten { All, ReadFailed, Cancelled };

// The scans of `reads` in the stream indexes [first, end) and in the file, block by block.
// Stops early at a write error, which the file keeps.
ScansWritten writeScans(RecordingReader &in, std::span<const layout::ReadRow> reads,
                        std::pair<std::uint64_t, std::uint64_t> range, CsvWriter &csv,
                        const CsvOptions &options)
{
    const auto &progress = options.progress;
    const auto [first, end] = range;
    // The span the progress counts: the selected range within the recording's scans.
    const std::uint64_t spanFirst =
        reads.empty() ? first : std::max(first, reads.front().firstScan);
    const std::uint64_t spanEnd =
        reads.empty() ? first : std::min(end, reads.back().firstScan + reads.back().scans);
    const auto tell = [&](std::uint64_t index) {
        if (!progress)
            return;
        const double span = spanEnd > spanFirst ? double(spanEnd - spanFirst) : 1.0;
        const double done = index > spanFirst ? double(index - spanFirst) : 0.0;
        progress({csv.lines(), csv.bytes(), std::min(done / span, 1.0)});
    };
    const std::uint64_t rows = in.scanRows();
    const std::size_t width = std::size_t(in.channels());
    for (const layout::ReadRow &read : reads) {
        const std::uint64_t from = std::max(read.firstScan, first);
        const std::uint64_t to = std::min(read.firstScan + read.scans, end);
        for (std::uint64_t index = from; index < to;) {
            const std::uint64_t row = read.row + (index - read.firstScan);
            const std::uint64_t count =
                std::min({to - index, kBlockRows, rows - std::min(row, rows)});
            if (count == 0)
                break;
            const std::vector<float> block = in.scans(row, count);
            if (block.empty())
                return ScansWritten::ReadFailed;
            for (std::uint64_t k = 0; k < count; ++k)
                csv.scan(index + k, block.data() + k * width);
            index += count;
            if (csv.failed())
                return ScansWritten::All;
            tell(index);
            if (options.cancelled && options.cancelled())
                return ScansWritten::Cancelled;
        }
    }
    return ScansWritten::All;
}

} // namespace

std::string partialCsvPath(const std::string &out)
{
    return linkTarget(out) + "." + std::to_string(::getpid()) + ".part";
}

namespace {

// The recording opened and checked, ready to export; or the reason it is not.
struct OpenedRecording {
    RecordingReader in;
    std::vector<layout::ReadRow> reads;
};

std::optional<std::string> openRecording(OpenedRecording &r, const std::string &recording,
                                         const CsvOptions &options)
{
    if (options.intervalSeconds && !(*options.intervalSeconds > 0))
        return "the interval must be a positive number of seconds";
    if (!r.in.open(recording))
        return r.in.error();
    r.reads = r.in.reads();
    r.in.scanRows(); // a claim beyond the file is refused before any CSV is made
    if (r.in.failed())
        return r.in.error();
    if (!countable(options, r.in.clockRateHz(), r.reads))
        return "an interval of " + shortNumber(*options.intervalSeconds) +
               " s is too short for the scans of " + recording;
    return std::nullopt;
}

// Writes the CSV to `file`; the lines written, or the reason it failed.
CsvResult writeCsv(OpenedRecording &r, std::FILE *file, const std::string &name,
                   const CsvOptions &options)
{
    CsvWriter csv(file, r.in, options);
    csv.header();
    switch (writeScans(r.in, r.reads, selectedScans(options, r.in.clockRateHz()), csv, options)) {
    case ScansWritten::ReadFailed:
        return failed(r.in.error());
    case ScansWritten::Cancelled:
        return failed("cancelled");
    case ScansWritten::All:
        break;
    }
    const std::uint64_t lines = csv.finish();
    if (std::ferror(file))
        return failed(writeFailure(name));
    return {true, {}, lines};
}

} // namespace

CsvResult exportCsv(const std::string &recording, const std::string &out, const CsvOptions &options)
{
    OpenedRecording r;
    if (const auto error = openRecording(r, recording, options))
        return failed(*error);
    CsvTarget target(out);
    std::FILE *file = target.open();
    if (!file)
        return failed(writeFailure(out));
    const CsvResult result = writeCsv(r, file, out, options);
    if (result.ok && !target.commit())
        return failed(writeFailure(out));
    return result;
}

CsvResult exportCsv(const std::string &recording, std::FILE *out, const std::string &name,
                    const CsvOptions &options)
{
    OpenedRecording r;
    if (const auto error = openRecording(r, recording, options))
        return failed(*error);
    CsvResult result = writeCsv(r, out, name, options);
    if (result.ok && std::fflush(out) != 0)
        return failed(writeFailure(name));
    return result;
}

} // namespace recorder
