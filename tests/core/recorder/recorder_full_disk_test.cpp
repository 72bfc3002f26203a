// The recorder on a disk that fills: the recording stops, and the file is closed holding exactly
// the scans of its last flush, so that it opens as an ordinary HDF5 file.
#include "recorder.h"
#include "recording_fixture.h"
#include "recording_reader.h"
#include "small_tmpfs.h"

#include <gtest/gtest.h>

#include <hdf5.h>

using namespace recorder_test;
using recorder::Recorder;
using recorder::RecorderOptions;
using recorder::RecorderStatus;
using recorder::RecordingReader;

namespace {

constexpr int kChannels = 3;
constexpr int kPerRead = 512;

struct DiskCase {
    const char *name;
    std::size_t kib;
    bool holdsScans; // room for a flush with scans before it fills
};

void PrintTo(const DiskCase &disk, std::ostream *out)
{
    *out << disk.name << " (" << disk.kib << " KiB)";
}

class RecorderOnAFullDisk : public ::testing::TestWithParam<DiskCase> {};

// A plain open reads the file afresh only when the library holds nothing of it open.
bool opensPlainly(const std::string &path)
{
    constexpr unsigned kFileObjects = H5F_OBJ_FILE | H5F_OBJ_DATASET | H5F_OBJ_GROUP | H5F_OBJ_ATTR;
    if (H5Fget_obj_count(H5F_OBJ_ALL, kFileObjects) != 0)
        return false;
    const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    return file >= 0 && H5Fclose(file) >= 0;
}

TEST_P(RecorderOnAFullDisk, StopsAndClosesTheFileWithEveryScanOfItsLastFlush)
{
    const SmallTmpfs disk(GetParam().kib * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.refusal();
    const std::string path = disk.file("run.h5");
    Recorder rec(
        RecorderOptions{.path = path, .info = {"libvortaq.so", "1.0"}, .flushSeconds = 0.05});
    ASSERT_TRUE(rec.start(runStart(kChannels, kPerRead)));
    ReadFeed feed(rec, kChannels, kPerRead);
    std::uint64_t next = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            feed.deliver(next, kPerRead);
            next += kPerRead;
            return rec.status().state == RecorderStatus::State::Failed;
        },
        std::chrono::seconds(60)));
    rec.stop();

    const RecorderStatus status = rec.status();
    EXPECT_NE(status.error.find(path + ": No space left on device"), std::string::npos)
        << status.error;
    EXPECT_NE(status.error.find("The file was closed and holds the " +
                                std::to_string(status.scansWritten) + " scans"),
              std::string::npos)
        << status.error;
    EXPECT_EQ(status.scansWritten > 0, GetParam().holdsScans) << status.scansWritten;
    EXPECT_TRUE(opensPlainly(path));

    RecordingReader file;
    ASSERT_TRUE(file.open(path)) << file.error();
    const std::uint64_t rows = file.scanRows();
    ASSERT_EQ(rows, status.scansWritten);
    // Every row is the scan its read says, with nothing after the last read.
    const std::vector<float> scans = file.scans(0, rows);
    std::uint64_t covered = 0;
    for (const recorder::layout::ReadRow &read : file.reads()) {
        ASSERT_EQ(read.row, covered);
        for (std::uint64_t s = 0; s < read.scans; ++s)
            for (int c = 0; c < kChannels; ++c)
                ASSERT_EQ(scans[(read.row + s) * kChannels + std::uint64_t(c)],
                          float(sampleOf(read.firstScan + s, c)))
                    << "row " << read.row + s << " channel " << c;
        covered += read.scans;
    }
    EXPECT_EQ(covered, rows);
}

// The first scan chunk is 256 KiB: the disk fills before the first flush that writes it, in
// the second chunk, or a few chunks on.
INSTANTIATE_TEST_SUITE_P(TmpfsSizes, RecorderOnAFullDisk,
                         ::testing::Values(DiskCase{"BeforeAnyScan", 160, false},
                                           DiskCase{"InTheSecondChunk", 400, true},
                                           DiskCase{"AfterSeveralChunks", 1536, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
