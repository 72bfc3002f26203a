// Reads of a running command: whole scans, bytes kept across reads, the overrun and the
// restart, and the system's errors.
#include "block.h"
#include "board.h"
#include "scripted_board.h"

#include <vortaq/result_codes.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

namespace vortaq_comedi::testing {
namespace {

using namespace vortaq;
// With 16-bit samples a scan takes 6 bytes, the unit behind the byte counts in the tests below.
constexpr unsigned kChannels = 3;

// A board streaming channels 0..2 at 1 kHz, started.
struct Streaming : ::testing::Test {
    // The order of the members matters: the board's file refers to `b` and its callback writes to
    // `said`, so both are built before `board` and destroyed after it.
    ScriptedBoard b;
    std::vector<std::string> said;
    Board board{b.file(), "/dev/comedi0", [this](const std::string &s) { said.push_back(s); }};
    std::array<std::uint8_t, 21> block = blockFor(0, kChannels - 1);

    // The first start happens here, so `started` already holds one command when a test body
    // begins; a restart makes it two.
    void SetUp() override
    {
        std::uint32_t size = 21;
        double hz = 1000;
        ASSERT_EQ(board.startRing({block.data(), &size, ":NONE:", &hz, 1 << 16}), kOk);
    }

    // Scans numbered from `first`: channel c of scan s holds code 100 * s + c.
    static std::vector<std::uint16_t> scans(unsigned first, unsigned count)
    {
        std::vector<std::uint16_t> v;
        // Scan 40 holds 4000, 4001 and 4002, so a lost or shifted sample changes the values. The
        // codes fit in 16 bits up to scan 655.
        for (unsigned s = first; s < first + count; ++s)
            for (unsigned c = 0; c < kChannels; ++c)
                v.push_back(std::uint16_t(100 * s + c));
        return v;
    }

    // Computes the volts apart from SampleConverter. The results are exact in a double, so the
    // tests can compare whole vectors for equality.
    static double volts(std::uint16_t code) { return -10.0 + code * 20.0 / 65536; }

    struct Result {
        std::uint32_t code;
        std::uint32_t scans;
        std::vector<double> volts;
    };
    // Sends the number of scans wanted and takes back the number delivered through the same
    // variable, then cuts the volts to that length.
    Result read(std::uint32_t wanted, double timeout = 0.4)
    {
        // Filled with NaN, which equals nothing, so a scan that is counted but not written fails
        // the comparison.
        std::vector<double> v(std::size_t(wanted) * kChannels, NAN);
        std::uint32_t n = wanted;
        const std::uint32_t code = board.readData(block.data(), &n, v.data(), timeout);
        v.resize(std::size_t(n) * kChannels);
        return {code, n, v};
    }

    // The volts of the scans, as a read must deliver them.
    static std::vector<double> expected(unsigned first, unsigned count)
    {
        std::vector<double> v;
        for (std::uint16_t code : scans(first, count))
            v.push_back(volts(code));
        return v;
    }
};

// Chunks that cut scans and samples anywhere still give whole scans, in order.
struct SplitCase {
    const char *name;
    std::vector<std::size_t> cuts; // chunk sizes in bytes of 8 scans (48 bytes)
};

class PartialScans : public Streaming, public ::testing::WithParamInterface<SplitCase> {};

// Each chunk becomes at least one short read. A first chunk of 4 bytes ends inside scan 0, and one
// of 1 byte ends inside its first sample, yet the four reads of two scans must join up without a
// gap.
TEST_P(PartialScans, AreCarriedToTheNextRead)
{
    const auto all = ScriptedBoard::samples16(scans(0, 8)).bytes;
    std::size_t at = 0;
    for (std::size_t cut : GetParam().cuts) {
        b.stream.push_back({{all.begin() + long(at), all.begin() + long(at + cut)}});
        at += cut;
    }
    // Guards the table: cuts that add up to less than 48 bytes would leave the last read waiting
    // for scans that never come.
    ASSERT_EQ(at, all.size());
    for (unsigned r = 0; r < 4; ++r) {
        const Result got = read(2);
        ASSERT_EQ(got.code, kOk) << "read " << r;
        ASSERT_EQ(got.scans, 2u);
        EXPECT_EQ(got.volts, expected(2 * r, 2)) << "read " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartialScans,
    ::testing::Values(SplitCase{"whole", {48}}, SplitCase{"scan_by_scan", {6, 6, 6, 6, 6, 6, 6, 6}},
                      SplitCase{"mid_scan", {4, 10, 20, 14}},
                      SplitCase{"mid_sample", {1, 13, 7, 27}},
                      SplitCase{"byte_by_byte", std::vector<std::size_t>(48, 1)}),
    [](const auto &info) { return std::string(info.param.name); });

// Two whole scans have arrived, but three were asked for, so the read gives none and keeps all 16
// bytes. The second read needs only the last 2 bytes to return the three scans from scan 0 on.
TEST_F(Streaming, ATimeOutConsumesNothingAndKeepsWhatCameForTheNextRead)
{
    auto part = ScriptedBoard::samples16(scans(0, 3));
    part.bytes.resize(16); // two scans and a part of the third
    b.stream.push_back(part);
    const Result first = read(3, 0.01);
    EXPECT_EQ(first.code, kTimeout);
    EXPECT_EQ(first.scans, 0u);
    auto rest = ScriptedBoard::samples16(scans(0, 3));
    // Drops the 16 bytes already sent and leaves the final sample of scan 2.
    rest.bytes.erase(rest.bytes.begin(), rest.bytes.begin() + 16);
    b.stream.push_back(rest);
    const Result second = read(3);
    ASSERT_EQ(second.code, kOk);
    EXPECT_EQ(second.volts, expected(0, 3));
}

// The wait reports ready while each read answers -EAGAIN, so only a time check in the read loop
// itself can end this.
TEST_F(Streaming, AWaitThatKeepsSayingReadyStillEndsAtTheBound)
{
    b.waitResult = 1; // ready, yet every read finds nothing
    const Result got = read(3, 0.02);
    EXPECT_EQ(got.code, kTimeout);
    EXPECT_EQ(got.scans, 0u);
}

// The overrun is reported one read late, so that scans gathered before it are not lost. The cut
// scan's 4 bytes must be dropped, or they would shift each sample of the new run.
TEST_F(Streaming, AnOverrunGivesTheBufferedScansThenOneOverrunThenFreshScans)
{
    b.stream.push_back(ScriptedBoard::samples16(scans(0, 5)));
    auto partial = ScriptedBoard::samples16(scans(5, 1));
    partial.bytes.resize(4); // the scan the full buffer cut short
    b.stream.push_back(partial);
    b.stream.push_back(ScriptedBoard::error(EPIPE));
    // Eight scans are asked for, and the five that exist come back with kOk rather than a timeout.
    const Result buffered = read(8);
    ASSERT_EQ(buffered.code, kOk);
    EXPECT_EQ(buffered.scans, 5u);
    EXPECT_EQ(buffered.volts, expected(0, 5));
    EXPECT_EQ(b.started.size(), 2u) << "a new command at once";
    // The log must end in "cancel" and then "command": the old command is cancelled before the new
    // one starts.
    EXPECT_EQ(b.log.end()[-2], "cancel");

    // Queued before the overrun is reported, to show that the reporting read takes nothing from
    // the new run.
    b.stream.push_back(ScriptedBoard::samples16(scans(40, 8)));
    const Result overrun = read(8);
    EXPECT_EQ(overrun.code, kOverrun);
    EXPECT_EQ(overrun.scans, 0u);
    const Result fresh = read(8);
    ASSERT_EQ(fresh.code, kOk);
    EXPECT_EQ(fresh.volts, expected(40, 8)) << "no byte of the cut scan is left over";
    EXPECT_EQ(b.started.size(), 2u);
}

// There are no scans to hand over first, so the code is not put off; the restart has still been
// made by the time the read returns.
TEST_F(Streaming, AnOverrunWithNothingBufferedIsReportedByThatRead)
{
    b.stream.push_back(ScriptedBoard::error(EPIPE));
    const Result overrun = read(4);
    EXPECT_EQ(overrun.code, kOverrun);
    EXPECT_EQ(b.started.size(), 2u);
    b.stream.push_back(ScriptedBoard::samples16(scans(9, 4)));
    EXPECT_EQ(read(4).code, kOk);
}

// The first start succeeded in SetUp and only the restart fails. The overrun is still reported
// once, and after that the failure's own code stays, with nothing queued in the stream.
TEST_F(Streaming, ARestartThatFailsIsReportedByEveryReadAfter)
{
    b.startError = -ENODEV;
    b.stream.push_back(ScriptedBoard::error(EPIPE));
    EXPECT_EQ(read(4).code, kOverrun);
    EXPECT_EQ(read(4).code, kNoSuchDevice);
    EXPECT_EQ(read(4).code, kNoSuchDevice);
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.back().find("could not start again"), std::string::npos) << said.back();
}

struct ErrorCase {
    const char *name;
    // A positive errno value; ScriptedBoard::error() negates it as the file interface expects.
    int error;
    std::uint32_t code;
    const char *said; // a part of the line said, or empty for none
};

class ReadErrors : public Streaming, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ReadErrors, GiveACodeAndALine)
{
    b.stream.push_back(ScriptedBoard::error(GetParam().error));
    const Result got = read(2);
    EXPECT_EQ(got.code, GetParam().code);
    EXPECT_EQ(got.scans, 0u);
    if (*GetParam().said) {
        ASSERT_FALSE(said.empty());
        EXPECT_NE(said.back().find(GetParam().said), std::string::npos) << said.back();
        // rfind with position 0 matches only at the start, so this checks that the line begins
        // with the device path.
        EXPECT_EQ(said.back().rfind("/dev/comedi0: ", 0), 0u) << said.back();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadErrors,
    ::testing::Values(ErrorCase{"unplugged", ENODEV, kNoSuchDevice, "gone"},
                      ErrorCase{"io_error", EIO, kNoSuchDevice, "Input/output error"},
                      ErrorCase{"bad_address", EFAULT, kInvalidParameter, "Bad address"}),
    [](const auto &info) { return std::string(info.param.name); });

// The interrupted read is tried again within the same call, so the caller sees only the scans.
TEST_F(Streaming, ASignalDuringTheReadIsNoFailure)
{
    b.stream.push_back(ScriptedBoard::error(EINTR));
    b.stream.push_back(ScriptedBoard::samples16(scans(0, 2)));
    const Result got = read(2);
    EXPECT_EQ(got.code, kOk);
    EXPECT_EQ(got.volts, expected(0, 2));
}

TEST_F(Streaming, ACommandEndedElsewhereMeansNoRun)
{
    // No bytes and no error is how the script marks an end of stream, unlike an empty queue, which
    // means no data yet.
    b.stream.push_back({{}, 0}); // read() returns 0: end of the stream
    EXPECT_EQ(read(2).code, kNotReady);
}

// The stream is empty throughout, so a bad argument that slipped through would show up as a
// timeout instead of the expected code.
TEST_F(Streaming, AReadMustRepeatTheChannelsAndFitTheBuffer)
{
    std::uint32_t n = 2;
    std::vector<double> v(64);
    auto other = blockFor(0, 1);
    EXPECT_EQ(board.readData(other.data(), &n, v.data(), 0.1), kInvalidParameter);
    // 65536 / 6 gives 10922 whole scans, so 10923 can never be in the buffer together.
    n = 65536 / 6 + 1; // one more scan than the buffer holds
    std::vector<double> big(std::size_t(n) * kChannels);
    EXPECT_EQ(board.readData(block.data(), &n, big.data(), 0.1), kInvalidParameter);
    n = 0;
    // Zero scans succeed even without a place for the volts, since nothing is written.
    EXPECT_EQ(board.readData(block.data(), &n, nullptr, 0.1), kOk);
    n = 1;
    EXPECT_EQ(board.readData(block.data(), &n, v.data(), -1), kInvalidParameter);
    EXPECT_EQ(board.readData(block.data(), &n, v.data(), NAN), kInvalidParameter);
}

} // namespace
} // namespace vortaq_comedi::testing
