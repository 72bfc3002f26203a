// The recording reader, the recording view and the CSV export on any bytes: the bytes become a
// file on disk and are read the way --export-csv and a viewer read a recording.
#include "csv_export.h"
#include "recording_layout.h"
#include "recording_reader.h"
#include "recording_view.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// One file per fuzzing process, rewritten for every input and removed at the end.
class ScratchFile {
public:
    ScratchFile()
        : path_((std::filesystem::temp_directory_path() /
                 ("recording-fuzz-" + std::to_string(::getpid()) + ".h5"))
                    .string())
    {
    }
    ~ScratchFile() { std::remove(path_.c_str()); }
    const std::string &write(const std::uint8_t *data, std::size_t size) const
    {
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(data), std::streamsize(size));
        return path_;
    }

private:
    std::string path_;
};

void readEverything(const std::string &path)
{
    using namespace recorder::layout;
    recorder::RecordingReader in;
    if (!in.open(path))
        return;
    for (const char *name : {kRequestedRate, kScansPerRead, kRangeVolts, kInexactLimit})
        in.numberAttribute(name);
    in.gaps();
    in.inexact();
    const std::uint64_t rows = in.scanRows();
    in.scans(rows / 2, std::min<std::uint64_t>(rows - rows / 2, 4096));
}

// The view over the summary: the whole at a first-level zoom and at a coarse one, the
// statistics of a ragged span, a few samples.
void viewEverything(const std::string &path)
{
    recorder::RecordingView view;
    if (!view.open(path))
        return;
    std::vector<int> channels(std::size_t(view.channels()));
    for (std::size_t c = 0; c < channels.size(); ++c)
        channels[c] = int(c);
    const std::uint64_t first = view.firstScan(), end = view.endScan();
    view.columns(channels, first, end, 7);
    view.columns(channels, first, end, int(std::min<std::uint64_t>(1920, (end - first) / 70 + 1)));
    view.spanStatistics(first + (end - first) / 3, end - (end - first) / 5);
    view.samples(first, first + std::min<std::uint64_t>(end - first, 100));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The library's retries on a bad checksum sleep a few microseconds; without this each sleep
    // lasts the kernel's default slack of 50 us, and most mutated files have a bad checksum.
    prctl(PR_SET_TIMERSLACK, 1UL);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const ScratchFile scratch;
    const std::string &path = scratch.write(data, size);
    readEverything(path);
    viewEverything(path);
    // Written where nothing is kept: the CSV's text is not what is tried here. Whole or reduced
    // to intervals, by the input's length, so that each input opens the file twice, not three
    // times.
    const recorder::CsvOptions reduced{0.001, 0.5, 0.01};
    recorder::exportCsv(path, "/dev/null", size % 2 ? reduced : recorder::CsvOptions{});
    return 0;
}
