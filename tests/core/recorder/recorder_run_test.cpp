// The recorder as a listener of the acquisition core, with the recording fake as the device:
// the file opens at the start, holds what the library delivered and closes at the end.
#include "acquisition_run.h"
#include "fake_counter.h"
#include "fake_device.h"
#include "recorder.h"
#include "recording_fixture.h"
#include "recording_reader.h"

#include <gtest/gtest.h>

using namespace recorder_test;

namespace {

constexpr int kChannels = 3;
constexpr std::uint32_t kScansPerRead = 50;

// Drives the whole path: the fake device answers reads, the run passes them to its listener and
// the recorder writes them to the file, which is then read back.
TEST(RecorderInARun, RecordsWhatTheLibraryDeliveredFromStartToEnd)
{
    TempFolder folder;
    const std::string path = folder.file("run.h5");
    FakeDevice device;
    FakeCounter counter;
    std::uint64_t nextScan = 0;
    std::vector<std::uint32_t> answers{50, 20, 0, 50}; // scans per read; 0: a time-out
    std::size_t answer = 0;
    // Plays the library: fills `n` interleaved scans and numbers them on from the last read.
    // `answers` is indexed without a check, so there must not be more reads than answers.
    device.onRead = [&](std::uint32_t *scans, double *volts) -> device::Result {
        const std::uint32_t n = answers[answer++];
        for (std::uint32_t s = 0; s < n; ++s)
            for (int c = 0; c < kChannels; ++c)
                volts[s * kChannels + std::uint32_t(c)] = sampleOf(nextScan + s, c);
        nextScan += n;
        *scans = n;
        return n ? device::kSuccess : device::kTimeout;
    };
    acquisition::AcquisitionRun run(device, counter);
    recorder::Recorder rec({.path = path, .info = {"fake", "0"}});
    // The recorder opens its file when the run starts, so it has to be listening before start().
    run.addListener(rec);
    ASSERT_TRUE(acquisition::AcquisitionRun::isStarted(run.start({1000, 50, kChannels, 0, 0})));
    EXPECT_EQ(rec.status().state, recorder::RecorderStatus::State::Recording);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // Moves the fake clock on by 0.05 s, the time 50 scans take at 1000 Hz. After four reads
        // it stands at 0.2 s, the time expected of the last read below.
        counter.ticks += counter.hz / 20;
        run.read();
    }
    run.end();
    // The file is complete only once the recorder has finished, which may come after end()
    // returns.
    rec.waitFinished();
    ASSERT_EQ(rec.status().state, recorder::RecorderStatus::State::Finished) << rec.status().error;

    recorder::RecordingReader file;
    ASSERT_TRUE(file.open(path)) << file.error();
    ASSERT_EQ(file.scanRows(), 120u);
    const std::vector<float> scans = file.scans(0, 120);
    for (std::uint64_t s = 0; s < 120; ++s)
        for (int c = 0; c < kChannels; ++c)
            ASSERT_EQ(scans[s * kChannels + std::uint64_t(c)], float(sampleOf(s, c))) << s;
    const auto reads = file.reads();
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(reads[2].code, device::kTimeout);
    // 50 + 20 scans came before it: the time-out between has its own row in the reads table but
    // moves neither the scan number nor the file row.
    EXPECT_EQ(reads[3].firstScan, 70u);
    EXPECT_EQ(reads[3].row, 70u);
    EXPECT_DOUBLE_EQ(reads[3].seconds, 0.2);
    EXPECT_EQ(file.numberAttribute("requested_rate_hz"), std::vector<double>{1000});
}

} // namespace
