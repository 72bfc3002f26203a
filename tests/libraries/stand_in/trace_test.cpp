// Trace lines and their delivery through a descriptor.
#include "call_trace.h"
#include "trace_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <string>
#include <unistd.h>

namespace vortaq {
namespace {

// Pins the whole line format: the name, then key=value fields in call order, the result after an
// arrow and a closing newline. Hex width follows the type, so the 32-bit 0xF7 prints as eight
// digits and the 8-bit 0x0F as two. Pointer arguments print the value they point to.
TEST(TraceLineTest, FormatsEachKindOfValue)
{
    const uint32_t word = 0xF7;
    const uint8_t mask = 0x0F;
    const double rate = 30722;
    const uint8_t block[] = {0x01, 0xF0, 0x00};
    const std::string line = TraceLine("F")
                                 .hex("device", 0xFFFFFFFD)
                                 .hex("data", &word)
                                 .hex("mask", &mask)
                                 .dec("count", uint64_t{42})
                                 .real("rate", &rate)
                                 .real("real", 1e7 / 325)
                                 .bytes("block", block, 3)
                                 .text("stream", ":NONE:")
                                 .result(0)
                                 .finish();
    EXPECT_EQ(line, "F device=0xfffffffd data=0x000000f7 mask=0x0f count=42 rate=30722 "
                    "real=30769.23076923077 block=01f000 stream=:NONE: -> 0\n");
}

// The casts pick the overload under test, since a bare nullptr would fit several pointer types.
// Each one must print null and not dereference its argument. An injected result is marked as such
// after its code.
TEST(TraceLineTest, NullPointersShowAsNull)
{
    const std::string line = TraceLine("F")
                                 .hex("data", static_cast<const uint32_t *>(nullptr))
                                 .hex("mask", static_cast<const uint8_t *>(nullptr))
                                 .dec("scans", static_cast<const uint32_t *>(nullptr))
                                 .real("rate", static_cast<const double *>(nullptr))
                                 .text("stream", nullptr)
                                 .injected(1460)
                                 .finish();
    EXPECT_EQ(line, "F data=null mask=null scans=null rate=null stream=null -> 1460 injected\n");
}

// A space or newline inside a value would break up the fields or the line, so both become a
// question mark. The 40-character name is cut to 32, which bounds what one field adds to the line.
TEST(TraceLineTest, TextIsCutAndUnprintableBytesMasked)
{
    EXPECT_EQ(TraceLine("F").text("s", "a b\nc").finish(), "F s=a?b?c\n");
    const std::string longName(40, 'x');
    EXPECT_EQ(TraceLine("F").text("s", longName.c_str()).finish(),
              "F s=" + std::string(32, 'x') + "\n");
}

TEST(TraceLineTest, RangesShowFirstAndLast)
{
    // A range may also follow the result, as extra detail about it. The second case uses the
    // largest unsigned 64-bit value, which must not turn negative or lose digits.
    EXPECT_EQ(TraceLine("F").result(111).range("discarded", 24576, 55344).finish(),
              "F -> 111 discarded=24576..55344\n");
    EXPECT_EQ(TraceLine("F").range("r", 0, 18446744073709551615u).finish(),
              "F r=0..18446744073709551615\n");
}

TEST(TraceLineTest, RealsReadBackExactly)
{
    for (const double v : {0.1, 1e7 / 27778, 0.0, -2.5}) {
        const std::string line = TraceLine("F").real("v", v).finish();
        // The offset 4 skips "F v=", and strtod stops at the newline. The comparison is exact on
        // purpose: the printed digits must be enough to restore the same double.
        EXPECT_EQ(std::strtod(line.c_str() + 4, nullptr), v) << line;
    }
}

// Owns both ends of a pipe, so a test can hand the write end to a CallTrace and read back what
// arrived, or drop the reader early.
class Pipe {
public:
    // Non-blocking mode lets drain() finish: once the pipe is empty, read fails at once instead of
    // waiting for a write end that is still open.
    Pipe() { EXPECT_EQ(pipe2(fds_, O_CLOEXEC | O_NONBLOCK), 0); }
    ~Pipe()
    {
        closeReadEnd();
        ::close(fds_[1]);
    }
    int writeEnd() const { return fds_[1]; }
    void closeReadEnd()
    {
        if (fds_[0] >= 0)
            ::close(fds_[0]);
        // Marks the end as closed, so the destructor's second call does nothing. Closing the same
        // number twice could hit an unrelated descriptor that had since been given it.
        fds_[0] = -1;
    }
    std::string drain()
    {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

private:
    int fds_[2] = {-1, -1};
};

TEST(CallTraceTest, WritesLinesToTheDescriptor)
{
    Pipe pipe;
    CallTrace trace(pipe.writeEnd());
    ASSERT_TRUE(trace.enabled());
    trace.write("GetDevices -> 1\n");
    trace.write("DIO_ReadAll device=0xfffffffd -> 0 levels=0xffffff00\n");
    EXPECT_EQ(pipe.drain(),
              "GetDevices -> 1\nDIO_ReadAll device=0xfffffffd -> 0 levels=0xffffff00\n");
}

TEST(CallTraceTest, ClosedDescriptorTracesNothing)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ::close(fds[0]);
    ::close(fds[1]);
    // The number was valid a moment ago but is closed now, so the check has to ask the system
    // about the descriptor and not just test for a negative value.
    EXPECT_FALSE(CallTrace(fds[1]).enabled());
    EXPECT_FALSE(CallTrace(-1).enabled());
}

TEST(CallTraceTest, AReaderThatWentAwayStopsTheTraceWithoutSignal)
{
    Pipe pipe;
    CallTrace trace(pipe.writeEnd());
    // The trace is built while the reader still exists and starts enabled; only the write that
    // follows can discover that the reader has gone.
    pipe.closeReadEnd();
    trace.write("lost\n"); // would end the test process by SIGPIPE if it were let through
    EXPECT_FALSE(trace.enabled());
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE that was merely blocked during the write would still be pending here and would
    // strike once unblocked, so it must have been consumed as well.
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST(CallTraceTest, DescriptorComesFromTheEnvironment)
{
    // The whole value must be a plain decimal number that fits an int. Trailing letters, a leading
    // space, a sign and the overflowing 99999999999 all give -1, while 0 is a valid descriptor.
    const struct {
        const char *value;
        int fd;
    } cases[] = {{"7", 7},   {"0", 0},   {"", -1},   {"x", -1},
                 {"7x", -1}, {"-1", -1}, {" 7", -1}, {"99999999999", -1}};
    for (const auto &c : cases) {
        setenv(CallTrace::kEnvironmentVariable, c.value, 1);
        EXPECT_EQ(CallTrace::fdFromEnvironment(), c.fd) << '"' << c.value << '"';
    }
    // An unset variable gives -1 just as an empty one does. Removing it also keeps the last value
    // from reaching later tests in this process.
    unsetenv(CallTrace::kEnvironmentVariable);
    EXPECT_EQ(CallTrace::fdFromEnvironment(), -1);
}

} // namespace
} // namespace vortaq
