/*
 * Plays a comedi device out of a ScriptedBoard that the test fills in and inspects. A ScriptedFile
 * keeps little but a reference to that board, so a test can queue stream chunks, force errors or
 * change sizes while the code under test holds the file, and sees the effects at once. The board
 * therefore has to outlive the files made from it. Command tests take forced answers first and
 * then the rounding rule, and reads consume the stream from its front. ScriptedOpener hands out
 * such files by device index.
 */
#include "scripted_board.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vortaq_comedi::testing {
namespace {

// Rounds to the nearest whole microsecond, halves upward: 32550 becomes 33000, 500 becomes 1000
// and 499 becomes 0.
unsigned roundToMicroseconds(unsigned ns)
{
    return (ns + 500) / 1000 * 1000;
}

// The simulated board's test of stages 3 and 4: no convert minimum, both timers to whole
// microseconds, and a scan period no shorter than its conversions.
int roundingTest(comedi_cmd &c)
{
    // Kept because the command is adjusted in place, and the result depends on whether anything
    // changed.
    const comedi_cmd before = c;
    if (c.convert_src == TRIG_TIMER)
        c.convert_arg = roundToMicroseconds(c.convert_arg);
    // Uses the convert period rounded just above, so that step must come first. With three
    // conversions of 10000 ns the floor is 30000 ns, and a scan of 33000 ns stays as it is.
    if (c.scan_begin_src == TRIG_TIMER)
        c.scan_begin_arg =
            std::max(roundToMicroseconds(c.scan_begin_arg), c.convert_arg * c.scan_end_arg);
    // Answers 4 after a change, as comedi does for adjusted arguments, so the caller has to test
    // again. Rounded values stay unchanged in the second pass, which then answers 0.
    return std::memcmp(&before, &c, sizeof c) == 0 ? 0 : 4;
}

class ScriptedFile : public DeviceFile {
public:
    explicit ScriptedFile(ScriptedBoard &b) : b_(b) {}

    // The search includes `from` itself; a caller looking for the next match passes the last index
    // plus one.
    int findSubdevice(int type, unsigned from) override
    {
        for (unsigned s = from; s < b_.subdevices.size(); ++s)
            if (b_.subdevices[s].type == type)
                return int(s);
        return -1;
    }
    int readSubdevice() override { return readSubdevice_; }
    int setReadSubdevice(unsigned s) override
    {
        readSubdevice_ = int(s);
        return 0;
    }
    int subdeviceFlags(unsigned s) override { return sub(s).flags; }
    int channelCount(unsigned s) override { return int(sub(s).channels); }
    std::uint32_t maxData(unsigned s, unsigned) override { return sub(s).maxData; }
    std::vector<Range> ranges(unsigned s, unsigned) override { return sub(s).ranges; }
    std::optional<Polynomial> calibration(unsigned, unsigned, unsigned, bool) override
    {
        return std::nullopt;
    }
    // Replaces the whole command with the masks, not only its source fields.
    int commandSources(unsigned, comedi_cmd &c) override
    {
        c = b_.sources;
        return 0;
    }
    // Forced answers are used up one per call and leave the command untouched, even where the
    // stage says that it was adjusted.
    int testCommand(comedi_cmd &c) override
    {
        if (!b_.testStages.empty()) {
            const int stage = b_.testStages.front();
            b_.testStages.erase(b_.testStages.begin());
            return stage;
        }
        return roundingTest(c);
    }
    // The attempt is logged before the error is checked, so a failed start appears in the log but
    // not in `started`. startError is not cleared here: starts go on failing until the test resets
    // it.
    int startCommand(comedi_cmd &c) override
    {
        b_.log.push_back("command");
        if (b_.startError != 0)
            return b_.startError;
        b_.started.push_back(c);
        // The recorded command holds just a pointer to the caller's channel list, so the entries
        // are copied while that list is still alive.
        b_.startedChannels.assign(c.chanlist, c.chanlist + c.chanlist_len);
        return 0;
    }
    int cancel(unsigned) override
    {
        b_.log.push_back("cancel");
        return 0;
    }
    int bufferSize(unsigned) override { return b_.bufferBytes; }
    int maxBufferSize(unsigned) override { return b_.maxBufferBytes; }
    // Grants the size exactly as asked, without comparing it with maxBufferBytes.
    int setBufferSize(unsigned, unsigned bytes) override
    {
        b_.log.push_back("buffer " + std::to_string(bytes));
        b_.bufferBytes = int(bytes);
        return b_.bufferBytes;
    }
    // Returns at once and ignores the time given. Queued errors and ends of stream count as
    // readable too, so that the following read can deliver them.
    int waitReadable(int) override { return b_.stream.empty() ? b_.waitResult : 1; }
    long readBytes(void *to, std::size_t bytes) override;
    int writeData(unsigned, unsigned channel, unsigned range, std::uint32_t value) override
    {
        b_.log.push_back("write " + std::to_string(channel) + " range " + std::to_string(range));
        b_.written[channel] = value;
        return 0;
    }
    int configureLine(unsigned, unsigned line, bool output) override
    {
        b_.lineOutputs[line] = output;
        return 0;
    }
    // `bits` goes in and out: masked lines take the new value, and the full state is returned.
    // With 0xF0 held, mask 0x0F and bits 0x05 the result is 0xF5; a mask of 0 only reads.
    int lineBits(unsigned, unsigned writeMask, unsigned &bits) override
    {
        b_.digitalBits = (b_.digitalBits & ~writeMask) | (bits & writeMask);
        bits = b_.digitalBits;
        return 0;
    }

private:
    // at() throws for a subdevice the test did not describe, instead of reading past the list.
    ScriptedBoard::Subdevice &sub(unsigned s) { return b_.subdevices.at(s); }

    ScriptedBoard &b_;
    int readSubdevice_ = 0;
};

// Serves at most one chunk per call, so the test's chunk borders become short reads. If 20 bytes
// are asked of a 48-byte chunk, the other 28 stay at the front for the next call.
long ScriptedFile::readBytes(void *to, std::size_t bytes)
{
    if (b_.stream.empty())
        return -EAGAIN;
    ScriptedBoard::Chunk &chunk = b_.stream.front();
    if (chunk.error != 0) {
        // Copied first, because pop_front destroys the chunk that the reference names.
        const long e = chunk.error;
        b_.stream.pop_front();
        return e;
    }
    if (chunk.bytes.empty()) { // the end of the stream: read() gives 0
        b_.stream.pop_front();
        return 0;
    }
    const std::size_t n = std::min(bytes, chunk.bytes.size());
    std::memcpy(to, chunk.bytes.data(), n);
    chunk.bytes.erase(chunk.bytes.begin(), chunk.bytes.begin() + long(n));
    // A used-up chunk must go at once; left in the queue with no bytes, it would read as the end
    // of the stream.
    if (chunk.bytes.empty())
        b_.stream.pop_front();
    return long(n);
}

} // namespace

ScriptedBoard::ScriptedBoard()
{
    sources.start_src = TRIG_NOW;
    sources.scan_begin_src = TRIG_FOLLOW | TRIG_TIMER;
    sources.convert_src = TRIG_NOW | TRIG_TIMER;
    sources.scan_end_src = TRIG_COUNT;
    sources.stop_src = TRIG_COUNT | TRIG_NONE;
}

std::unique_ptr<DeviceFile> ScriptedBoard::file()
{
    return std::make_unique<ScriptedFile>(*this);
}

// Copies the samples in the host's byte order, which is little-endian only on such a host. An
// empty list gives a chunk that reads as the end of the stream.
ScriptedBoard::Chunk ScriptedBoard::samples16(const std::vector<std::uint16_t> &values)
{
    Chunk c;
    c.bytes.resize(values.size() * 2);
    std::memcpy(c.bytes.data(), values.data(), c.bytes.size());
    return c;
}

// A listed error wins over a board at the same index. Failed attempts are counted in `opens` too,
// and the path is filled in either way.
OpenResult ScriptedOpener::open(unsigned index)
{
    ++opens;
    OpenResult r;
    r.path = "/dev/comedi" + std::to_string(index);
    if (const auto e = errors.find(index); e != errors.end()) {
        r.error = -e->second;
        return r;
    }
    if (const auto b = boards.find(index); b != boards.end())
        r.file = b->second->file();
    else
        r.error = -ENOENT;
    return r;
}

} // namespace vortaq_comedi::testing
