// Files that once crashed, hung or exhausted the reader (found by fuzzing, or by hand), kept in
// hostile/: each is refused with one line that names it, and leaves no CSV.
#include "csv_export.h"
#include "recording_fixture.h"
#include "recording_reader.h"
#include "recording_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> regressionFiles()
{
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(HOSTILE_RECORDINGS_DIR))
        if (entry.path().extension() == ".h5")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Everything the reader offers, as far as the file lets it; the fault it stopped at.
std::string faultOfReadingAll(const std::string &path)
{
    recorder::RecordingReader in;
    if (!in.open(path))
        return in.error();
    in.reads();
    in.gaps();
    in.inexact();
    for (const char *name : {"requested_rate_hz", "scans_per_read", "range_volts"})
        in.numberAttribute(name);
    const std::uint64_t rows = in.scanRows();
    in.scans(0, std::min<std::uint64_t>(rows, 65536));
    return in.error();
}

TEST(RegressionRecordings, EachIsRefusedWithOneLineNamingIt)
{
    const std::vector<fs::path> files = regressionFiles();
    ASSERT_FALSE(files.empty()) << "no regression files in " << HOSTILE_RECORDINGS_DIR;
    recorder_test::TempFolder folder;
    const std::string csv = folder.file("out.csv");
    for (const fs::path &file : files) {
        SCOPED_TRACE(file.filename().string());
        const recorder::CsvResult result = recorder::exportCsv(file.string(), csv);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(file.string()), std::string::npos) << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
        EXPECT_FALSE(fs::exists(csv));
        EXPECT_FALSE(fs::exists(recorder::partialCsvPath(csv)));
        const std::string fault = faultOfReadingAll(file.string());
        EXPECT_NE(fault.find(file.string()), std::string::npos) << fault;
        recorder::RecordingView view;
        EXPECT_FALSE(view.open(file.string()));
        EXPECT_NE(view.error().find(file.string()), std::string::npos) << view.error();
        EXPECT_EQ(view.error().find('\n'), std::string::npos) << view.error();
    }
}

} // namespace
