// The device indexes, the ring start's codes, the kernel buffer, port A and the DACs.
#include "block.h"
#include "board_table.h"
#include "result_mapping.h"
#include "scripted_board.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <list>

namespace vortaq_comedi::testing {
namespace {

using namespace vortaq;

// Runs the comedi back end against scripted boards instead of device files. A test adds boards to
// the opener by index, sets what they offer or how they fail, then calls through
// BoardTable::onBoard, which finds the board and hands it to a lambda, or returns a code of its
// own when there is none. Checks look at that code, at the state and log the scripted board kept,
// and at the messages collected in said. The members' order matters: opener, owned and said are
// declared before the table that uses them, so they are destroyed after it.
struct Table : ::testing::Test {
    ScriptedOpener opener;
    std::list<ScriptedBoard> owned; // outlives the table, whose boards end their runs

    // The opener keeps a pointer to the board and the test a reference. Both stay valid as more
    // boards are added because a std::list never moves its elements; a vector could.
    ScriptedBoard &add(unsigned index)
    {
        opener.boards[index] = &owned.emplace_back();
        return owned.back();
    }

    std::vector<std::string> said;
    BoardTable table{opener, [this](const std::string &s) { said.push_back(s); }};
    std::array<std::uint8_t, 21> block = blockFor(0, 2);

    // Starts a ring on channels 0 to 2 unless the test has changed block. size is the block's
    // length, 21 bytes, and has to match for the start to be accepted.
    std::uint32_t start(std::uint32_t device, double hz = 1000, std::uint32_t ring = 1 << 16)
    {
        std::uint32_t size = 21;
        return table.onBoard(device, [&](Board &board) {
            return board.startRing({block.data(), &size, ":NONE:", &hz, ring});
        });
    }
    std::uint32_t end(std::uint32_t device)
    {
        return table.onBoard(device, [](Board &board) { return board.endRing(nullptr); });
    }
};

TEST_F(Table, DevicesAreTheFilesThatOpenAndStreamAnalogInput)
{
    add(0);
    add(3).subdevices = {{COMEDI_SUBD_AO, SDF_WRITABLE, 2}};
    add(31);
    opener.errors = {{5, EACCES}, {6, ENODEV}};
    // Board 3 opens but has only an analog output, so its bit stays clear.
    EXPECT_EQ(table.devices(), (1u << 0) | (1u << 31));
    ASSERT_EQ(said.size(), 2u) << "a missing file is no news; one that will not open is";
    // rfind from position 0 tests how the message starts. The next check needs a hint after it:
    // find minds case, so the capital in "Permission denied" does not satisfy it.
    EXPECT_EQ(said[0].rfind("/dev/comedi5: cannot open: Permission denied; ", 0), 0u) << said[0];
    EXPECT_NE(said[0].find("permission"), std::string::npos);
    EXPECT_NE(said[1].find("/dev/comedi6"), std::string::npos);
    const int opens = opener.opens;
    EXPECT_EQ(table.devices(), (1u << 0) | (1u << 31));
    // 32 indexes less the open files 0, 3 and 31 leave 29 tries. Board 3 stays open too, though it
    // is not reported as a device.
    EXPECT_EQ(opener.opens - opens, 29) << "the three boards stay open between calls";
}

TEST_F(Table, TheFirstDeviceFoundIsTheLowestThatStreams)
{
    add(1).subdevices = {{COMEDI_SUBD_AO, SDF_WRITABLE, 2}};
    ScriptedBoard &streaming = add(4);
    // The selector passes over board 1, which has no analog input, and settles on 4. That start(4)
    // is then busy shows that both ways lead to one board.
    EXPECT_EQ(start(BoardTable::kFirstDeviceSelector), kOk);
    EXPECT_EQ(streaming.started.size(), 1u);
    EXPECT_EQ(start(4), kBusy) << "the same board";
    EXPECT_EQ(start(1), kNotSupported) << "no analog input";
    EXPECT_EQ(start(2), kNoSuchDevice);
    // One past the last index, 31.
    EXPECT_EQ(start(32), kNoSuchDevice);
}

TEST_F(Table, NoDeviceAtAllForTheFirstDeviceFound)
{
    EXPECT_EQ(start(BoardTable::kFirstDeviceSelector), kNoSuchDevice);
    EXPECT_EQ(table.closeDevice(BoardTable::kFirstDeviceSelector), kNoSuchDevice);
    EXPECT_EQ(table.devices(), 0u);
}

TEST_F(Table, ClosingEndsTheRunAndRestoresTheBuffer)
{
    ScriptedBoard &b = add(0);
    b.bufferBytes = 4096;
    ASSERT_EQ(start(0), kOk);
    EXPECT_EQ(table.closeDevice(0), kOk);
    // The order counts: comedi refuses to resize the buffer of a subdevice that is still busy, so
    // the cancel has to come before the old size is put back.
    EXPECT_EQ(b.log.end()[-2], "cancel");
    EXPECT_EQ(b.log.back(), "buffer 4096");
    EXPECT_EQ(table.closeDevice(7), kNoSuchDevice);
    EXPECT_EQ(table.closeDevice(0), kOk) << "the file is there, open or not";
    EXPECT_EQ(start(0), kOk) << "opened again";
}

TEST_F(Table, TheRingBecomesTheKernelBufferUpToItsMaximum)
{
    ScriptedBoard &b = add(0);
    b.bufferBytes = 8192;
    b.maxBufferBytes = 1 << 20;
    // Asks for 64 MiB where the board allows 1 MiB: the ring is cut to the maximum and the start
    // still succeeds.
    ASSERT_EQ(start(0, 1000, 64u << 20), kOk);
    EXPECT_EQ(b.bufferBytes, 1 << 20);
    ASSERT_EQ(end(0), kOk);
    EXPECT_EQ(b.bufferBytes, 8192) << "the next program finds the size it had";
    ASSERT_EQ(start(0, 1000, 60000), kOk);
    EXPECT_EQ(b.bufferBytes, 60000);
    EXPECT_EQ(end(0), kOk);
    EXPECT_EQ(end(0), kNotReady);
}

// One start: the first and last channel scanned, both included, the ring in bytes and the code
// expected. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct StartCase {
    const char *name;
    unsigned first, last;
    std::uint32_t ring;
    std::uint32_t code;
};

// Table is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class StartCodes : public Table, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartCodes, AreTheStandInsMeanings)
{
    ScriptedBoard &b = add(0); // eight channels, as the simulated board
    block = blockFor(GetParam().first, GetParam().last);
    EXPECT_EQ(start(0, 1000, GetParam().ring), GetParam().code);
    // A refused start must not have reached the board.
    EXPECT_EQ(b.started.size(), GetParam().code == kOk ? 1u : 0u);
}

// The board's channels are 0 to 7, so a last channel of 8 is one too many. A scan of eight 16-bit
// samples takes 16 bytes, so a ring of 15 is one byte short.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartCodes,
    ::testing::Values(StartCase{"eight_channels", 0, 7, 1 << 16, kOk},
                      StartCase{"nine_channels", 0, 8, 1 << 16, kInvalidParameter},
                      StartCase{"channels_4_to_6", 4, 6, 1 << 16, kOk},
                      StartCase{"ring_smaller_than_a_scan", 0, 7, 15, kInvalidParameter}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Table, BadArgumentsOfTheStartAreInvalid)
{
    ScriptedBoard &b = add(0);
    std::uint32_t size = 21, wrongSize = 20;
    double hz = 1000, zero = 0;
    // Each call below spoils one argument and keeps the others good, so the code can only come
    // from that one.
    auto startWith = [&](const std::uint8_t *config, std::uint32_t *sz, const char *stream,
                         double *rate) {
        return table.onBoard(0, [&](Board &board) {
            return board.startRing({config, sz, stream, rate, 1 << 16});
        });
    };
    EXPECT_EQ(startWith(nullptr, &size, ":NONE:", &hz), kInvalidParameter);
    EXPECT_EQ(startWith(block.data(), &wrongSize, ":NONE:", &hz), kInvalidParameter);
    EXPECT_EQ(startWith(block.data(), &size, "run.dat", &hz), kInvalidParameter);
    EXPECT_EQ(startWith(block.data(), &size, ":NONE:", &zero), kInvalidParameter);
    auto otherRange = block;
    // Only channel 1 differs; the other scanned channels keep code 1. One bad channel is enough to
    // refuse the whole block.
    otherRange[1] = 2;
    EXPECT_EQ(startWith(otherRange.data(), &size, ":NONE:", &hz), kInvalidParameter);
    EXPECT_TRUE(b.started.empty());
}

TEST_F(Table, ABoardThatRejectsTheCommandOrIsBusyElsewhere)
{
    // Four boards, four reasons: 0 fails the command test, 1 passes it but is busy when started, 2
    // has no +-10 V range for the block's channels, and 3 has samples too wide for their format.
    add(0).testStages = {1};
    ScriptedBoard &busy = add(1);
    busy.startError = -EBUSY;
    add(2).subdevices[0].ranges = {{-5, 5, UNIT_volt}};
    add(3).subdevices[0].maxData = 0x3FFFF; // 18 bits in 16-bit samples
    EXPECT_EQ(start(0), kInvalidParameter);
    EXPECT_EQ(start(1), kBusy);
    EXPECT_EQ(busy.bufferBytes, 65536) << "the buffer size is put back";
    EXPECT_EQ(start(2), kInvalidParameter);
    EXPECT_EQ(start(3), kInvalidParameter);
    ASSERT_FALSE(said.empty());
    // said.back() is board 3's message only because that board is started last.
    EXPECT_NE(said.back().find("size this library does not know"), std::string::npos);
}

TEST_F(Table, ThirtyTwoBitSamplesStream)
{
    ScriptedBoard &b = add(0);
    // SDF_LSAMPL marks samples of four bytes instead of two, which is why each value below is
    // added as four bytes in the machine's own order.
    b.subdevices[0].flags |= SDF_LSAMPL;
    b.subdevices[0].maxData = 0xFFFFFF;
    ASSERT_EQ(start(0), kOk);
    ScriptedBoard::Chunk chunk;
    for (std::uint32_t v : {0x000000u, 0x800000u, 0xFFFFFFu}) {
        const auto *p = reinterpret_cast<const unsigned char *>(&v);
        chunk.bytes.insert(chunk.bytes.end(), p, p + 4);
    }
    b.stream.push_back(chunk);
    // Counts scans, not samples: one scan of channels 0 to 2 fills the three volts.
    std::uint32_t n = 1;
    double volts[3];
    ASSERT_EQ(table.onBoard(
                  0, [&](Board &board) { return board.readData(block.data(), &n, volts, 0.1); }),
              kOk);
    EXPECT_DOUBLE_EQ(volts[0], -10.0);
    EXPECT_DOUBLE_EQ(volts[1], 0.0);
    // The full scale is divided by maxData + 1, here 2^24, so the highest count ends one step
    // below +10 V and 0x800000 is exactly 0 V.
    EXPECT_DOUBLE_EQ(volts[2], 10.0 - 20.0 / 16777216.0);
}

TEST_F(Table, WithoutOutputsOrDigitalLinesThoseCallsAreNotSupported)
{
    add(0); // analog input only
    std::uint32_t data = 0;
    EXPECT_EQ(table.onBoard(0, [](Board &x) { return x.writeDac(0, 100); }), kNotSupported);
    EXPECT_EQ(table.onBoard(0, [](Board &x) { return x.configureDigital(1, nullptr); }),
              kNotSupported);
    EXPECT_EQ(table.onBoard(0, [](Board &x) { return x.writeDigital(1); }), kNotSupported);
    EXPECT_EQ(table.onBoard(0, [&](Board &x) { return x.readDigital(&data); }), kNotSupported);
    ASSERT_FALSE(said.empty());
    // The last call was a digital one, so the last message is about digital I/O.
    EXPECT_NE(said.back().find("has no digital I/O"), std::string::npos);
}

TEST_F(Table, DacCountsAreZeroToFiveVoltsOnTheRangeThatCoversThem)
{
    ScriptedBoard &b = add(0);
    // Both ranges cover 0 to 5 V; the narrower one, index 1, is expected, as it gives finer steps.
    b.subdevices.push_back(
        {COMEDI_SUBD_AO, SDF_WRITABLE, 8, 0xFFFF, {{-10, 10, UNIT_volt}, {-5, 5, UNIT_volt}}});
    EXPECT_EQ(table.onBoard(0, [](Board &x) { return x.writeDac(0, 65535); }), kOk);
    EXPECT_EQ(b.written[0], 65535u) << "5 V at the top of +-5 V";
    EXPECT_EQ(b.log.back(), "write 0 range 1");
    EXPECT_EQ(table.onBoard(0, [](Board &x) { return x.writeDac(1, 0); }), kOk);
    // The caller's 0 to 65535 spans 0 to 5 V, but the board's spans -5 to 5 V, so the caller's 0
    // lands at half scale, 32768.
    EXPECT_EQ(b.written[1], 32768u) << "0 V in the middle";
    // Refused although the subdevice has eight channels.
    EXPECT_EQ(table.onBoard(0, [](Board &x) { return x.writeDac(2, 0); }), kInvalidParameter);
}

TEST_F(Table, PortAIsTheFirstEightLinesOfTheDigitalSubdevice)
{
    ScriptedBoard &b = add(0);
    b.subdevices.push_back({COMEDI_SUBD_DIO, SDF_READABLE | SDF_WRITABLE, 24, 1, {}});
    const std::uint32_t latches = 0xA5;
    ASSERT_EQ(table.onBoard(0, [&](Board &x) { return x.configureDigital(0x01, &latches); }), kOk);
    for (unsigned line = 0; line < 24; ++line)
        EXPECT_EQ(b.lineOutputs[line], line < 8) << line;
    EXPECT_EQ(b.digitalBits, 0xA5u);
    ASSERT_EQ(table.onBoard(0, [](Board &x) { return x.writeDigital(0xFFFFFF3C); }), kOk);
    // 0xFFFFFF3C loses its top eight bits, as there are 24 lines.
    EXPECT_EQ(b.digitalBits, 0xFFFF3Cu) << "only the lines the board has";
    std::uint32_t read = 0;
    ASSERT_EQ(table.onBoard(0, [&](Board &x) { return x.readDigital(&read); }), kOk);
    EXPECT_EQ(read, 0xFFFF3Cu);
    EXPECT_EQ(table.onBoard(0, [](Board &x) { return x.configureDigital(0x08, nullptr); }),
              kInvalidParameter)
        << "port D: the board has no lines 24 to 31";
    // A mask of 0 turns port A back to input; null latches are accepted.
    ASSERT_EQ(table.onBoard(0, [](Board &x) { return x.configureDigital(0x00, nullptr); }), kOk);
    EXPECT_FALSE(b.lineOutputs[0]);
}

struct ErrnoCase {
    int error;
    std::uint32_t code;
};

class ErrnoToCode : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoToCode, MapsToTheInterfacesResult)
{
    // The table holds positive errno values; resultOfErrno takes them negated, as startError is
    // above.
    EXPECT_EQ(resultOfErrno(-GetParam().error), GetParam().code) << GetParam().error;
}

// Several errors share a code: by the code alone a caller cannot tell a file it may not open
// (EACCES) from a missing one (ENOENT).
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrnoToCode,
    ::testing::Values(ErrnoCase{EBUSY, kBusy}, ErrnoCase{EINVAL, kInvalidParameter},
                      ErrnoCase{EFAULT, kInvalidParameter}, ErrnoCase{EPIPE, kOverrun},
                      ErrnoCase{ETIMEDOUT, kTimeout}, ErrnoCase{ENODEV, kNoSuchDevice},
                      ErrnoCase{ENOENT, kNoSuchDevice}, ErrnoCase{EACCES, kNoSuchDevice},
                      ErrnoCase{EIO, kNoSuchDevice}, ErrnoCase{ENOTTY, kNotSupported},
                      ErrnoCase{EOPNOTSUPP, kNotSupported}));

} // namespace
} // namespace vortaq_comedi::testing
