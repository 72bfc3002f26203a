/*
 * Records runs fed by hand and reads the finished files back, comparing scans, reads, gaps,
 * attributes and inexact samples with what was delivered. A test starts a Recorder, pushes reads
 * into it through a ReadFeed, ends the recording and then opens the file with a RecordingReader.
 * The recorder writes apart from the thread that feeds it, so a test waits for the end, or for a
 * state, before it relies on the file. The last tests cover a file that cannot be created and one
 * that vanishes during the run.
 */
#include "recorder.h"
#include "recording_fixture.h"
#include "recording_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

using namespace recorder_test;
using recorder::Recorder;
using recorder::RecorderOptions;
using recorder::RecorderStatus;
using recorder::RecordingReader;
using recorder::layout::GapCause;

namespace {

constexpr int kChannels = 3;
constexpr int kPerRead = 100;

RecorderOptions optionsFor(const std::string &path)
{
    RecorderOptions options;
    options.path = path;
    options.info = {"/opt/lib/libvortaq.so.1", "1.2.3"};
    // A short flush interval, so that waits on the recorder's progress stay brief.
    options.flushSeconds = 0.05;
    return options;
}

// Every delivered scan of `feed`, in order, as the file must hold it.
std::vector<float> expectedScans(const ReadFeed &feed)
{
    // Channels are interleaved scan by scan and narrowed to float as in the file, so the
    // comparison can ask for equality.
    std::vector<float> scans;
    for (const acquisition::ReadEvent &read : feed.sent())
        for (std::uint32_t s = 0; s < read.scans; ++s)
            for (int c = 0; c < kChannels; ++c)
                scans.push_back(float(sampleOf(read.firstScan + s, c)));
    return scans;
}

// `path` is initialised from `folder`, so `folder` has to stay declared before it.
class RecorderFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string path = folder.file("run.h5");
};

TEST_F(RecorderFileTest, EveryDeliveredScanReadsBackInOrderAcrossReads)
{
    Recorder rec(optionsFor(path));
    ASSERT_TRUE(rec.start(runStart(kChannels, kPerRead)));
    ReadFeed feed(rec, kChannels, kPerRead);
    feed.deliver(0, 100);
    feed.deliver(100, 37);
    // Adds no scans, yet takes its place in the reads table with its code. The scans delivered are
    // 100 + 37 + 100 + 64 = 301.
    feed.fail(1460);
    feed.deliver(137, 100);
    feed.deliver(5000, 64); // after a loss the stream goes on further along
    // stop() comes before the file is opened for reading, and the status must then be Finished,
    // not merely free of an error.
    rec.stop();
    ASSERT_EQ(rec.status().state, RecorderStatus::State::Finished) << rec.status().error;

    RecordingReader file;
    ASSERT_TRUE(file.open(path)) << file.error();
    ASSERT_EQ(file.scanRows(), 301u);
    EXPECT_EQ(file.scans(0, 301), expectedScans(feed));

    const auto reads = file.reads();
    ASSERT_EQ(reads.size(), feed.sent().size());
    // Rows count stored scans and know nothing of gaps: the last read starts at scan 5000 but at
    // row 237.
    std::uint64_t row = 0;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const acquisition::ReadEvent &sent = feed.sent()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(reads[i].row, row);
        EXPECT_EQ(reads[i].firstScan, sent.firstScan);
        EXPECT_EQ(reads[i].scans, sent.scans);
        EXPECT_EQ(reads[i].code, sent.code);
        EXPECT_DOUBLE_EQ(reads[i].seconds, sent.seconds);
        EXPECT_EQ(reads[i].inexact, 0u);
        row += sent.scans;
    }
    EXPECT_EQ(rec.status().scansWritten, 301u);
    // The samples alone take 301 * 3 * 4 = 3612 bytes, and the tables and attributes come on top.
    EXPECT_GT(rec.status().bytesWritten, 301u * kChannels * sizeof(float));
}

TEST_F(RecorderFileTest, AttributesDescribeTheRun)
{
    const acquisition::RunStart start = runStart(kChannels, kPerRead);
    {
        // No stop() here: leaving the scope has to finish the file by itself, and a run without a
        // single read must still give a readable recording.
        Recorder rec(optionsFor(path));
        ASSERT_TRUE(rec.start(start));
    }
    RecordingReader file;
    ASSERT_TRUE(file.open(path)) << file.error();
    // The requested rate and the clock's rate differ in this run, so a mix-up of the two
    // attributes would show.
    EXPECT_EQ(file.numberAttribute("requested_rate_hz"), std::vector<double>{31000});
    EXPECT_EQ(file.numberAttribute("clock_rate_hz"), std::vector<double>{31250});
    EXPECT_EQ(file.numberAttribute("channel_count"), std::vector<double>{kChannels});
    EXPECT_EQ(file.numberAttribute("scans_per_read"), std::vector<double>{kPerRead});
    EXPECT_EQ(file.numberAttribute("range_volts"), (std::vector<double>{-10, 10}));
    EXPECT_EQ(textAttributeOf(path, "config_block_hex"),
              "00112233445566778899aabbccddeeff1021324354");
    EXPECT_EQ(textAttributeOf(path, "library_file"), "/opt/lib/libvortaq.so.1");
    EXPECT_EQ(textAttributeOf(path, "program_version"), "1.2.3");
    // The time is that of the test run, so only its form is checked: local time with milliseconds
    // and the offset from UTC.
    EXPECT_TRUE(
        std::regex_match(textAttributeOf(path, "start_time"),
                         std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)")))
        << textAttributeOf(path, "start_time");
}

// Holds the writer still until the pool is full, so that the drops happen at known reads, then
// lets it go on and checks how run losses and recording drops share one gap table.
TEST_F(RecorderFileTest, LossesOfTheRunAndRecordingDropsLandInTheGapTable)
{
    // Both are used by the hook and by the test, hence atomic, and are declared before the
    // recorder because the hook holds references to them until the recorder is gone.
    std::atomic<int> entered{0};
    std::atomic<bool> open{false};
    RecorderOptions options = optionsFor(path);
    options.queueSeconds = 0; // the smallest pool: four reads
    options.beforeEachWrite = [&] {
        ++entered;
        waitFor([&] { return open.load(); });
    };
    Recorder rec(options);
    ASSERT_TRUE(rec.start(runStart(kChannels, kPerRead)));
    ReadFeed feed(rec, kChannels, kPerRead);

    feed.deliver(0, 100);
    // From here on the writer sits in the hook until `open` is set, so none of the four slots
    // comes free: one is held by read 0 and the next three reads take the others.
    ASSERT_TRUE(waitFor([&] { return entered == 1; })); // the writer holds read 0
    const acquisition::Gap overrun{100, 900, 0.4, acquisition::GapCause::Overrun, true};
    // Scans 100 to 999 are lost, which is why the read that reports the gap starts at 1000.
    feed.deliver(1000, 100, {&overrun, 1});
    feed.deliver(1100, 100);
    feed.deliver(1200, 100);
    // The pool is full: these two are dropped, with a ramp break the first one revealed.
    const acquisition::Gap rampBreak{1300, 20, 1.0, acquisition::GapCause::RampBreak, false};
    // The read is dropped but the ramp break it carries must still reach the table, for nothing
    // later would report it again.
    feed.deliver(1320, 100, {&rampBreak, 1});
    feed.deliver(1420, 50);
    EXPECT_EQ(rec.status().droppedReads, 2u);
    EXPECT_EQ(rec.status().droppedScans, 150u);
    open = true;
    // A fourth entry into the hook means that earlier writes are done, so the next read can find a
    // free slot.
    ASSERT_TRUE(waitFor([&] { return entered >= 4; }));
    feed.deliver(1470, 100);
    // A loss known only as the run ends has no read to travel with, so runEnded() hands it over.
    const acquisition::Gap settled{1570, 300, 2.0, acquisition::GapCause::Overrun, false};
    rec.runEnded({&settled, 1});
    rec.waitFinished();
    ASSERT_EQ(rec.status().state, RecorderStatus::State::Finished) << rec.status().error;

    RecordingReader file;
    ASSERT_TRUE(file.open(path)) << file.error();
    const auto gaps = file.gaps();
    ASSERT_EQ(gaps.size(), 4u);
    struct Expected {
        std::uint64_t firstScan, count, row;
        GapCause cause;
        int exact;
    };
    // `row` is the number of scans stored before the gap: 100 after the first read, 400 after four
    // and 500 after the fifth. The dropped reads 1320..1419 and 1420..1469 adjoin and make one row
    // of 150 scans, at the same row 400 as the ramp break before them.
    const Expected expected[] = {{100, 900, 100, GapCause::Overrun, 1},
                                 {1300, 20, 400, GapCause::RampBreak, 0},
                                 {1320, 150, 400, GapCause::RecordingDrop, 1},
                                 {1570, 300, 500, GapCause::Overrun, 0}};
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gaps[i].firstScan, expected[i].firstScan);
        EXPECT_EQ(gaps[i].count, expected[i].count);
        EXPECT_EQ(gaps[i].row, expected[i].row);
        EXPECT_EQ(gaps[i].cause, expected[i].cause);
        EXPECT_EQ(gaps[i].exact, expected[i].exact);
    }
    EXPECT_EQ(rec.status().gaps, 4u);
    // The dropped reads are missing from the scans and the reads, nothing else is.
    ASSERT_EQ(file.scanRows(), 500u);
    const auto reads = file.reads();
    ASSERT_EQ(reads.size(), 5u);
    EXPECT_EQ(reads.back().firstScan, 1470u);
    // Row 400 holds scan 1470, straight after scan 1299 in row 399.
    EXPECT_EQ(file.scans(400, 1)[0], float(sampleOf(1470, 0)));
}

// Samples that change when narrowed to float32 are also kept as doubles in a table of their own,
// with their row and channel.
TEST_F(RecorderFileTest, SamplesThatFloat32CannotHoldAreCountedAndKeptExactly)
{
    Recorder rec(optionsFor(path));
    ASSERT_TRUE(rec.start(runStart(kChannels, kPerRead)));
    ReadFeed feed(rec, kChannels, kPerRead);
    feed.deliver(0, 10);
    // The index is scan * channels + channel within the next read. That read starts at row 10, so
    // its scan 1 comes back as row 11, channel 2.
    feed.overrideSample(1 * kChannels + 2, 0.1);
    // Too large for float32: the scans then hold infinity, and only the inexact table still has
    // the value.
    feed.overrideSample(4 * kChannels + 0, 1e300);
    // NaN stays NaN in float32 and must not be counted, though a plain check that the value equals
    // itself after the round trip would count it.
    feed.overrideSample(5 * kChannels + 1, std::numeric_limits<double>::quiet_NaN());
    feed.overrideSample(6 * kChannels + 1, 2.5); // exact in float32
    feed.deliver(10, 10);
    rec.stop();

    RecordingReader file;
    ASSERT_TRUE(file.open(path)) << file.error();
    const auto reads = file.reads();
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].inexact, 0u);
    EXPECT_EQ(reads[1].inexact, 2u);
    const auto inexact = file.inexact();
    ASSERT_EQ(inexact.size(), 2u);
    EXPECT_EQ(inexact[0].row, 11u);
    EXPECT_EQ(inexact[0].channel, 2u);
    EXPECT_EQ(inexact[0].value, 0.1);
    EXPECT_EQ(inexact[1].row, 14u);
    EXPECT_EQ(inexact[1].channel, 0u);
    EXPECT_EQ(inexact[1].value, 1e300);
    const auto scans = file.scans(10, 10);
    EXPECT_EQ(scans[1 * kChannels + 2], 0.1f);
    EXPECT_TRUE(std::isinf(scans[4 * kChannels + 0]));
    EXPECT_TRUE(std::isnan(scans[5 * kChannels + 1]));
    EXPECT_EQ(scans[6 * kChannels + 1], 2.5f);
    EXPECT_EQ(rec.status().inexactSamples, 2u);
}

// The folder "missing" does not exist, so start() fails. Reads that come afterwards are ignored
// and do not count as drops.
TEST_F(RecorderFileTest, AFileThatCannotBeCreatedFailsWithItsNameAndIgnoresReads)
{
    const std::string bad = folder.file("missing/run.h5");
    Recorder rec(optionsFor(bad));
    EXPECT_FALSE(rec.start(runStart(kChannels, kPerRead)));
    ReadFeed feed(rec, kChannels, kPerRead);
    feed.deliver(0, 10);
    rec.stop();
    const RecorderStatus status = rec.status();
    EXPECT_EQ(status.state, RecorderStatus::State::Failed);
    EXPECT_NE(status.error.find(bad), std::string::npos) << status.error;
    EXPECT_EQ(status.droppedReads, 0u);
}

TEST_F(RecorderFileTest, AFileRemovedWhileRecordingStopsTheRecordingNotTheFeed)
{
    Recorder rec(optionsFor(path));
    ASSERT_TRUE(rec.start(runStart(kChannels, kPerRead)));
    ReadFeed feed(rec, kChannels, kPerRead);
    feed.deliver(0, 100);
    // On POSIX systems an open file can be unlinked and still be written to without an error, so
    // the recorder has to notice by itself that the name is gone.
    std::filesystem::remove(path);
    std::uint64_t next = 100;
    // Each poll feeds another 100 scans, so the recorder stays busy until it sees the loss of its
    // file.
    EXPECT_TRUE(waitFor([&] {
        feed.deliver(next, 100);
        next += 100;
        return rec.status().state == RecorderStatus::State::Failed;
    }));
    feed.deliver(next, 100); // ignored, and harmless
    rec.stop();
    EXPECT_NE(rec.status().error.find("removed"), std::string::npos) << rec.status().error;
    EXPECT_EQ(rec.status().droppedReads, 0u);
}

} // namespace
