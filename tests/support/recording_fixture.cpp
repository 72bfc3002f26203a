/*
 * Feeds a read listener with made-up acquisition data and offers helpers to check what was
 * recorded. Sample values are a pure function of scan and channel, so a test can work out what a
 * file should hold without keeping the data. ReadFeed numbers its reads in sequence, good and
 * failed alike, and keeps those it has sent.
 */
#include "recording_fixture.h"

#include "h5_handle.h"
#include "h5_types.h"

#include <cstdlib>
#include <regex>
#include <thread>

namespace recorder_test {

double sampleOf(std::uint64_t scan, int channel)
{
    // Codes run from -32768 to 32767, giving values from -10 to just under 10. Scan 0 of channel 1
    // has code 4099 - 32768 = -28669, about -8.75. As 7 is odd, a channel goes through all 65536
    // codes before it repeats.
    const auto code = std::int64_t((scan * 7 + std::uint64_t(channel) * 4099) % 65536) - 32768;
    return double(code) * 20.0 / 65536.0;
}

acquisition::RunStart runStart(int channels, int perRead)
{
    acquisition::RunStart start;
    start.settings.rateHz = 31000;
    start.settings.channelCount = channels;
    start.settings.scansPerRead = perRead;
    // Differs from the rate asked for, so that a test can tell which of the two was used.
    start.realRateHz = 31250;
    for (std::size_t i = 0; i < start.configBlock.size(); ++i)
        start.configBlock[i] = std::uint8_t(i * 17);
    start.wallClock = std::chrono::system_clock::now();
    return start;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "recorder-XXXXXX").string();
    // Creates the folder under a unique name and writes that name into the pattern.
    path_ = mkdtemp(pattern.data());
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

ReadFeed::ReadFeed(acquisition::ReadListener &listener, int channels, int perRead)
    : listener_(listener), channels_(channels), perRead_(perRead),
      samples_(std::size_t(channels) * std::size_t(perRead))
{
}

// Sends one good read of `scans` scans, which must not exceed perRead as the buffer is sized for
// that. Places after the last scan hold zeros.
void ReadFeed::deliver(std::uint64_t firstScan, std::uint32_t scans,
                       std::span<const acquisition::Gap> gaps)
{
    std::fill(samples_.begin(), samples_.end(), 0.0);
    for (std::uint32_t s = 0; s < scans; ++s)
        for (int c = 0; c < channels_; ++c)
            samples_[s * std::size_t(channels_) + std::size_t(c)] = sampleOf(firstScan + s, c);
    // The index is flat, scan times channels plus channel. Overrides hold for a single read.
    for (const auto &[index, value] : overrides_)
        samples_[index] = value;
    overrides_.clear();
    acquisition::ReadEvent read;
    read.index = nextIndex_++;
    read.code = 0;
    read.scansAsked = std::uint32_t(perRead_);
    read.scansReported = scans;
    read.scans = scans;
    read.channelCount = channels_;
    read.samples = samples_;
    read.firstScan = firstScan;
    // Pretends that reads come 0.2 s apart: index 0 is at 0.2 s, index 2 at 0.6 s.
    read.seconds = 0.2 * double(read.index + 1);
    listener_.readDone(read, gaps);
    // Added after the listener returns, so during the callback the list ends with the read before.
    sent_.push_back(read);
}

void ReadFeed::fail(std::uint32_t code)
{
    acquisition::ReadEvent read;
    read.index = nextIndex_++;
    read.code = code;
    read.scansAsked = std::uint32_t(perRead_);
    read.channelCount = channels_;
    read.samples = samples_;
    // Placed where the last read ended: one that began at scan 1000 with 500 scans gives 1500.
    read.firstScan = sent_.empty() ? 0 : sent_.back().firstScan + sent_.back().scans;
    read.seconds = 0.2 * double(read.index + 1);
    listener_.readDone(read, {});
    sent_.push_back(read);
}

// Checks before looking at the clock, so the condition is tried at least once even with a zero
// timeout. It runs on the calling thread, about every 5 ms.
bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string textAttributeOf(const std::string &path, const char *name)
{
    using namespace recorder;
    // A file or attribute that is not there is an ordinary answer here, returned as an empty text,
    // so HDF5 should not print its error stack.
    silenceH5Errors();
    // The SWMR flag lets the file be read while a recorder still has it open for writing.
    const H5File file(H5Fopen(path.c_str(), H5F_ACC_RDONLY | H5F_ACC_SWMR_READ, H5P_DEFAULT));
    const H5Attr attr(H5Aopen(file.get(), name, H5P_DEFAULT));
    const H5Type type = utf8StringType();
    char *value = nullptr;
    if (!attr.valid() || H5Aread(attr.get(), type.get(), &value) < 0 || !value)
        return {};
    std::string text = value;
    // HDF5 allocated the string, so it must be freed by HDF5's own function, after the copy.
    H5free_memory(value);
    return text;
}

// Takes the number from a text such as "Duration: 12.5 s", giving 12.5, or -1 when there is none.
double twinRunSeconds(const std::string &summary)
{
    std::smatch said;
    return std::regex_search(summary, said, std::regex("Duration: +([0-9.]+) s"))
               ? std::stod(said[1].str())
               : -1.0;
}

} // namespace recorder_test
