// Every argument error of the nine calls: its code, and that the call changed nothing.
#include "ring_helpers.h"
#include "virtual_clock.h"

#include <vortaq/result_codes.h>

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>
#include <string>

namespace vortaq::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Valid arguments for every call; a case spoils one of them.
struct Args {
    // The fields hold values rather than pointers, apart from the stream name, so the adapters
    // below can pass their addresses and a write by the model shows up in the struct.
    uint32_t device = kSelector;
    Block block = blockFor(0, 2);
    uint32_t size = 21;
    const char *stream = ":NONE:";
    double rate = 30722;
    uint32_t ringBytes = kProgramRingBytes;
    // Separate from `block`, so a case can spoil the channels of a read without touching those of
    // a start.
    Block readBlock = blockFor(0, 2);
    uint32_t scans = 10;
    // Room for 10 scans of 3 channels and more. The filler 99.0 lies outside the board's volts, so
    // a stray write would be seen.
    std::vector<double> volts = std::vector<double>(64, 99.0);
    double timeout = 0.4;
    uint8_t mask = 0x0F;
    uint32_t word = 0x12345678;
    uint32_t channel = 0;
    // An arbitrary nonzero mark that shows whether a refused end wrote its status.
    uint32_t ioStatus = 77;
};

// Bit for bit, so that a NaN argument equals itself.
bool same(const Args &a, const Args &b)
{
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    // The stream is compared by pointer, which is enough because a copy of Args shares it. The
    // volts use plain ==, so they must not hold NaN.
    return a.device == b.device && a.block == b.block && a.size == b.size && a.stream == b.stream &&
           bits(a.rate) == bits(b.rate) && a.ringBytes == b.ringBytes &&
           a.readBlock == b.readBlock && a.scans == b.scans && a.volts == b.volts &&
           bits(a.timeout) == bits(b.timeout) && a.mask == b.mask && a.word == b.word &&
           a.channel == b.channel && a.ioStatus == b.ioStatus;
}

// This and the functions below give the calls one common signature, so that a table row can name
// any of them. Arguments that the model may write are passed by address straight from Args.
uint32_t start(DeviceModel &m, Args &a)
{
    return m.startRing(a.device, a.block.data(), &a.size, a.stream, &a.rate, a.ringBytes, 0);
}
uint32_t read(DeviceModel &m, Args &a)
{
    return m.readData(a.device, a.readBlock.data(), &a.scans, a.volts.data(), a.timeout);
}
uint32_t end(DeviceModel &m, Args &a)
{
    return m.endRing(a.device, &a.ioStatus);
}
uint32_t configure(DeviceModel &m, Args &a)
{
    return m.configureDigital(a.device, &a.mask, nullptr, &a.word, 0, 0, 0);
}
uint32_t writeWord(DeviceModel &m, Args &a)
{
    return m.writeDigital(a.device, &a.word);
}
uint32_t readWord(DeviceModel &m, Args &a)
{
    return m.readDigital(a.device, &a.word);
}
uint32_t dac(DeviceModel &m, Args &a)
{
    return m.writeDac(a.device, a.channel, 1000);
}
uint32_t close(DeviceModel &m, Args &a)
{
    return m.closeDevice(a.device);
}

using Call = std::function<uint32_t(DeviceModel &, Args &)>;
using Spoil = std::function<void(Args &)>;

// Whether a ring runs before the call. Cases pick the state in which nothing but the spoiled
// argument can be refused: a read without a run gives kNotReady and a start during one gives
// kBusy.
enum class Run { Off, On };

// A row is applied in a fixed order: bring the model to `run`, spoil a fresh set of valid
// arguments, make the call and compare the code.
struct ErrorCase {
    std::string name;
    Run run;
    Spoil spoil;
    // One of the adapters, or a lambda where a pointer itself must be null or a reserved argument
    // set, which Args cannot express.
    Call call;
    uint32_t code;
};

// For rows whose error lies in the call itself or in the state of the run, not in an argument's
// value.
void keep(Args &) {}

// Besides the codes, the rows fix the order of the checks: selector first, then arguments, then
// the state of the run. Most limits lie next to a value that kAccepted shows to be valid. For the
// longest read, 0x4000000 bytes / 2 / 3 gives 11184810 whole scans, and one more is refused.
const ErrorCase kCases[] = {
    // Selectors: only index 0 and the first-device selector answer; checked before anything.
    {"CloseIndexOne", Run::On, [](Args &a) { a.device = 1; }, close, kNoSuchDevice},
    {"CloseIndex31", Run::On, [](Args &a) { a.device = 31; }, close, kNoSuchDevice},
    {"StartSelectorMinusOne", Run::Off, [](Args &a) { a.device = 0xFFFFFFFF; }, start,
     kNoSuchDevice},
    {"StartSelectorBeforeNulls", Run::Off, keep,
     [](DeviceModel &m, Args &) {
         // The nulls are wrong as well, so the result shows which check comes first; a dereference
         // before the selector check would crash here.
         return m.startRing(2, nullptr, nullptr, nullptr, nullptr, 0, 0);
     },
     kNoSuchDevice},
    {"ReadSelectorTwo", Run::On, [](Args &a) { a.device = 2; }, read, kNoSuchDevice},
    {"EndSelectorMinusTwo", Run::On, [](Args &a) { a.device = 0xFFFFFFFE; }, end, kNoSuchDevice},
    {"ConfigureSelectorOne", Run::Off, [](Args &a) { a.device = 1; }, configure, kNoSuchDevice},
    {"WriteAllSelectorOne", Run::Off, [](Args &a) { a.device = 1; }, writeWord, kNoSuchDevice},
    {"ReadAllSelectorOne", Run::Off, [](Args &a) { a.device = 1; }, readWord, kNoSuchDevice},
    {"DacSelectorOne", Run::Off, [](Args &a) { a.device = 1; }, dac, kNoSuchDevice},

    // Ring start.
    {"StartNullBlock", Run::Off, keep,
     [](DeviceModel &m, Args &a) {
         return m.startRing(a.device, nullptr, &a.size, a.stream, &a.rate, a.ringBytes, 0);
     },
     kInvalidParameter},
    {"StartNullSize", Run::Off, keep,
     [](DeviceModel &m, Args &a) {
         return m.startRing(a.device, a.block.data(), nullptr, a.stream, &a.rate, a.ringBytes, 0);
     },
     kInvalidParameter},
    {"StartNullStream", Run::Off, [](Args &a) { a.stream = nullptr; }, start, kInvalidParameter},
    {"StartNullRate", Run::Off, keep,
     [](DeviceModel &m, Args &a) {
         return m.startRing(a.device, a.block.data(), &a.size, a.stream, nullptr, a.ringBytes, 0);
     },
     kInvalidParameter},
    {"StartSize20", Run::Off, [](Args &a) { a.size = 20; }, start, kInvalidParameter},
    {"StartSize22", Run::Off, [](Args &a) { a.size = 22; }, start, kInvalidParameter},
    {"StartStreamToFile", Run::Off, [](Args &a) { a.stream = "capture.bin"; }, start,
     kInvalidParameter},
    {"StartStreamEmpty", Run::Off, [](Args &a) { a.stream = ""; }, start, kInvalidParameter},
    {"StartStreamLowerCase", Run::Off, [](Args &a) { a.stream = ":none:"; }, start,
     kInvalidParameter},
    {"StartStreamLonger", Run::Off, [](Args &a) { a.stream = ":NONE:x"; }, start,
     kInvalidParameter},
    {"StartRateZero", Run::Off, [](Args &a) { a.rate = 0; }, start, kInvalidParameter},
    {"StartRateNegative", Run::Off, [](Args &a) { a.rate = -30722; }, start, kInvalidParameter},
    {"StartRateNaN", Run::Off, [](Args &a) { a.rate = kNaN; }, start, kInvalidParameter},
    {"StartRateInfinite", Run::Off, [](Args &a) { a.rate = kInfinity; }, start, kInvalidParameter},
    {"StartRateBelowSlowestDivisor", Run::Off, [](Args &a) { a.rate = 0.002; }, start,
     kInvalidParameter},
    {"StartRateOverLimit16Channels", Run::Off,
     [](Args &a) {
         // 16 * 31251 is 500016 samples per second, just over the total of 500000 that all scanned
         // channels share.
         a.block = blockFor(0, 15);
         a.rate = 31251;
     },
     start, kInvalidParameter},
    {"StartRateJustOverLimitOneChannel", Run::Off,
     [](Args &a) {
         // With one channel the limit is 500000 Hz. The half Hz above it would be lost if the rate
         // were cut to an integer before the comparison.
         a.block = blockFor(4, 4);
         a.rate = 500000.5;
     },
     start, kInvalidParameter},
    {"StartFirstChannelAfterLast", Run::Off, [](Args &a) { a.block[18] = 0x12; }, start,
     kInvalidParameter},
    {"StartScannedChannelRangeZero", Run::Off, [](Args &a) { a.block[1] = 0; }, start,
     kInvalidParameter},
    {"StartScannedChannelRangeTwo", Run::Off, [](Args &a) { a.block[2] = 2; }, start,
     kInvalidParameter},
    {"StartRingZeroBytes", Run::Off, [](Args &a) { a.ringBytes = 0; }, start, kInvalidParameter},
    {"StartRingSmallerThanAScan", Run::Off, [](Args &a) { a.ringBytes = 5; }, start,
     kInvalidParameter},
    {"StartWhileRunning", Run::On, keep, start, kBusy},
    {"StartWhileRunningBadArgumentsFirst", Run::On, [](Args &a) { a.rate = -1; }, start,
     kInvalidParameter},

    // Reads.
    {"ReadNullBlock", Run::On, keep,
     [](DeviceModel &m, Args &a) {
         // The three null cases for reads run with a ring going, so kNotReady cannot take the
         // place of the expected code.
         return m.readData(a.device, nullptr, &a.scans, a.volts.data(), a.timeout);
     },
     kInvalidParameter},
    {"ReadNullScans", Run::On, keep,
     [](DeviceModel &m, Args &a) {
         return m.readData(a.device, a.readBlock.data(), nullptr, a.volts.data(), a.timeout);
     },
     kInvalidParameter},
    {"ReadNullVolts", Run::On, keep,
     [](DeviceModel &m, Args &a) {
         // Ten scans are asked for here, so the missing buffer matters.
         return m.readData(a.device, a.readBlock.data(), &a.scans, nullptr, a.timeout);
     },
     kInvalidParameter},
    {"ReadTimeoutNegative", Run::On, [](Args &a) { a.timeout = -0.001; }, read, kInvalidParameter},
    {"ReadTimeoutNaN", Run::On, [](Args &a) { a.timeout = kNaN; }, read, kInvalidParameter},
    {"ReadTimeoutInfinite", Run::On, [](Args &a) { a.timeout = kInfinity; }, read,
     kInvalidParameter},
    {"ReadTimeoutOverADay", Run::On, [](Args &a) { a.timeout = 86400.5; }, read, kInvalidParameter},
    {"ReadOtherChannelsThanTheRun", Run::On, [](Args &a) { a.readBlock = blockFor(0, 15); }, read,
     kInvalidParameter},
    {"ReadMoreThanTheRingHolds", Run::On, [](Args &a) { a.scans = 0x4000000 / 2 / 3 + 1; }, read,
     kInvalidParameter},
    {"ReadWithoutRun", Run::Off, keep, read, kNotReady},
    {"ReadWithoutRunNullScansFirst", Run::Off, keep,
     [](DeviceModel &m, Args &a) {
         // Both the null and the missing run are wrong, and the argument has to be reported before
         // the state.
         return m.readData(a.device, a.readBlock.data(), nullptr, a.volts.data(), a.timeout);
     },
     kInvalidParameter},

    // End.
    {"EndWithoutRun", Run::Off, keep, end, kNotReady},

    // Digital ports.
    {"ConfigureNullMask", Run::Off, keep,
     [](DeviceModel &m, Args &a) {
         return m.configureDigital(a.device, nullptr, nullptr, &a.word, 0, 0, 0);
     },
     kInvalidParameter},
    {"ConfigureMaskBeyondFourPorts", Run::Off, [](Args &a) { a.mask = 0x10; }, configure,
     kInvalidParameter},
    {"ConfigureMaskAllBits", Run::Off, [](Args &a) { a.mask = 0xFF; }, configure,
     kInvalidParameter},
    {"ConfigureReservedPointer", Run::Off, keep,
     [](DeviceModel &m, Args &a) {
         // The second pointer must be null; a valid address is passed to show that it is refused
         // for being there at all.
         return m.configureDigital(a.device, &a.mask, &a.word, &a.word, 0, 0, 0);
     },
     kInvalidParameter},
    {"ConfigureReserved1", Run::Off, keep,
     [](DeviceModel &m, Args &a) {
         // The three trailing arguments must be 0. Each is set alone in its own row, so a check
         // that skips one of them is noticed.
         return m.configureDigital(a.device, &a.mask, nullptr, &a.word, 1, 0, 0);
     },
     kInvalidParameter},
    {"ConfigureReserved2", Run::Off, keep,
     [](DeviceModel &m, Args &a) {
         return m.configureDigital(a.device, &a.mask, nullptr, &a.word, 0, 1, 0);
     },
     kInvalidParameter},
    {"ConfigureReserved3", Run::Off, keep,
     [](DeviceModel &m, Args &a) {
         return m.configureDigital(a.device, &a.mask, nullptr, &a.word, 0, 0, 1);
     },
     kInvalidParameter},
    {"WriteAllNull", Run::Off, keep,
     [](DeviceModel &m, Args &a) { return m.writeDigital(a.device, nullptr); }, kInvalidParameter},
    {"ReadAllNull", Run::Off, keep,
     [](DeviceModel &m, Args &a) { return m.readDigital(a.device, nullptr); }, kInvalidParameter},

    // DACs.
    {"DacChannelTwo", Run::Off, [](Args &a) { a.channel = 2; }, dac, kInvalidParameter},
    {"DacChannelMax", Run::Off, [](Args &a) { a.channel = 0xFFFFFFFF; }, dac, kInvalidParameter},
};

// GoogleTest finds this by its name and argument type and prints the case's name on failure
// instead of the raw bytes of the struct.
void PrintTo(const ErrorCase &c, std::ostream *out)
{
    *out << c.name;
}

// Covers the run, the outputs and the DACs. It does not show how many scans have been read, which
// is why the test below also reads one.
bool sameState(const ModelState &a, const ModelState &b)
{
    return a.running == b.running && a.realHz == b.realHz && a.outputMask == b.outputMask &&
           a.latches == b.latches && a.dacCounts[0] == b.dacCounts[0] &&
           a.dacCounts[1] == b.dacCounts[1];
}

// The model is built on the clock, so the clock is declared first and destroyed last.
class ArgumentErrorTest : public ::testing::TestWithParam<ErrorCase> {
protected:
    VirtualClock clock;
    DeviceModel model{clock};
};

// Checks three things beyond the code: the model's state, the caller's arguments, and the position
// in the stream of a running ring.
TEST_P(ArgumentErrorTest, GivesItsCodeAndChangesNothing)
{
    const ErrorCase &c = GetParam();
    // Kept apart from Args, so the read at the end uses a valid block whatever the case has
    // spoiled.
    Block running = blockFor(0, 2);
    if (c.run == Run::On) {
        ASSERT_EQ(startRing(model, running, 30722).code, kOk);
    }
    // Taken after the optional start, so that the start itself does not count as a change.
    const ModelState before = model.state();
    Args args;
    c.spoil(args);
    // Copied after spoiling and before the call, so the comparison sees only what the call wrote.
    const Args spoiled = args;

    EXPECT_EQ(c.call(model, args), c.code);

    EXPECT_TRUE(sameState(model.state(), before));
    EXPECT_TRUE(same(args, spoiled)) << "an argument was written";
    if (c.run == Run::On) {
        // The first scan after the start must still be waiting. If the refused call had taken one,
        // channel 2 would be past step 0 of its sawtooth.
        const Read next = readScans(model, running, 1, 3);
        ASSERT_EQ(next.code, kOk);
        EXPECT_EQ(sawtoothStep(next.volts[2]), 0) << "a scan was consumed";
    }
}

// The names become parts of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Calls, ArgumentErrorTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return info.param.name; });

// The edges that are still valid.
struct AcceptedCase {
    std::string name;
    // Moves the valid arguments to an edge that must still be accepted.
    Spoil adjust;
};

// The counterparts of the refused starts: a ring of 6 bytes holds exactly one scan of three
// channels, while 5 bytes are too few. Byte 3 of the block may be 0 because channel 3 is not
// scanned; the same value in byte 1 is refused.
const AcceptedCase kAccepted[] = {
    {"Rate31250With16Channels",
     [](Args &a) {
         // 16 * 31250 is exactly 500000 samples per second, so the limit itself is allowed.
         a.block = blockFor(0, 15);
         a.rate = 31250;
     }},
    {"Rate500kWithOneChannel",
     [](Args &a) {
         a.block = blockFor(7, 7);
         a.rate = 500000;
     }},
    {"SlowestDivisor", [](Args &a) { a.rate = 0.0024; }},
    {"RingOfOneScan", [](Args &a) { a.ringBytes = 6; }},
    {"UnscannedChannelOtherRange", [](Args &a) { a.block[3] = 0; }},
    {"OtherBlockBytesIgnored",
     [](Args &a) {
         // Byte 18 is left alone, since it carries the scanned channels; the bytes changed around
         // it must have no effect on the start.
         a.block[16] = 9;
         a.block[17] = 0;
         a.block[19] = 0xFF;
         a.block[20] = 3;
     }},
    {"LastChannelOnly", [](Args &a) { a.block = blockFor(15, 15); }},
    {"SelectorIndexZero", [](Args &a) { a.device = 0; }},
};

void PrintTo(const AcceptedCase &c, std::ostream *out)
{
    *out << c.name;
}

class AcceptedStartTest : public ::testing::TestWithParam<AcceptedCase> {};

// Each case gets a fresh model, so a start cannot be refused as busy because of an earlier one.
TEST_P(AcceptedStartTest, Starts)
{
    VirtualClock clock;
    DeviceModel model(clock);
    Args args;
    GetParam().adjust(args);
    EXPECT_EQ(start(model, args), kOk);
    EXPECT_TRUE(model.state().running);
}

INSTANTIATE_TEST_SUITE_P(Edges, AcceptedStartTest, ::testing::ValuesIn(kAccepted),
                         [](const auto &info) { return info.param.name; });

} // namespace
} // namespace vortaq::testing
