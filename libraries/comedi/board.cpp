/*
 * Runs the analog input, digital lines and DAC of one opened comedi device. The constructor picks
 * the subdevices once, and later calls work on those choices. A start passes from argument checks
 * through the sample layout and a settled command to the kernel buffer, and leaves a Run that
 * reads draw from until endRing drops it. Negative returns from the device file become result
 * codes through resultOfErrno.
 */
#include "board.h"

#include "range_choice.h"
#include "result_mapping.h"

#include <vortaq/call_arguments.h>
#include <vortaq/config_block.h>
#include <vortaq/port_masks.h>
#include <vortaq/result_codes.h>
#include <vortaq/scales.h>

#include <cmath>
#include <cstring>

namespace vortaq_comedi {

using namespace vortaq;

namespace {

// Negative flags are an error, and the sign must be tested first because a negative number has
// high bits set that would pass for flags. A subdevice with only the general command flag counts
// as input unless it is marked for writing.
bool streamsInput(int flags)
{
    return flags >= 0 &&
           ((flags & SDF_CMD_READ) || ((flags & SDF_CMD) && !(flags & SDF_CMD_WRITE)));
}

// Each search resumes one past the last hit, so an analog input that cannot stream is passed over
// instead of ending the search.
std::optional<unsigned> firstStreamingInput(DeviceFile &file)
{
    for (int s = file.findSubdevice(COMEDI_SUBD_AI, 0); s >= 0;
         s = file.findSubdevice(COMEDI_SUBD_AI, unsigned(s) + 1))
        if (streamsInput(file.subdeviceFlags(unsigned(s))))
            return unsigned(s);
    return std::nullopt;
}

std::optional<unsigned> first(DeviceFile &file, int type)
{
    const int s = file.findSubdevice(type, 0);
    return s >= 0 ? std::optional<unsigned>(unsigned(s)) : std::nullopt;
}

// The pointer tests come first because the later terms dereference them. The comparison length
// includes the terminating zero, 7 bytes for ":NONE:", so a longer name with that beginning is
// refused. isfinite rejects a NaN or infinite rate.
bool validStart(const RingStart &s)
{
    return s.config && s.configSize && s.streamFile && s.clockHz && *s.configSize == kBlockSize &&
           std::strncmp(s.streamFile, kNoStreamFile, sizeof kNoStreamFile) == 0 &&
           std::isfinite(*s.clockHz) && *s.clockHz > 0;
}

} // namespace

// What must outlive the start call: the stream, the block's channel byte that reads are held to,
// the most scans one read may ask, and the buffer size to put back at the end.
struct Board::Run {
    ScanStream stream;
    std::uint8_t channelByte;
    std::uint64_t capacityScans;
    unsigned subdevice;
    int previousBufferBytes;
};

Board::Board(std::unique_ptr<DeviceFile> file, std::string path, Say say)
    : file_(std::move(file)), path_(std::move(path)), say_(std::move(say)),
      input_(firstStreamingInput(*file_)), output_(first(*file_, COMEDI_SUBD_AO)),
      digital_(first(*file_, COMEDI_SUBD_DIO))
{
}

// The run has to end while file_ is still open, since endRing cancels the command and restores the
// buffer size through it.
Board::~Board()
{
    if (run_)
        endRing(nullptr);
}

// The order of the checks decides the code when several things are wrong: a bad argument gives 87
// even during a run, and a run gives 170 before the channels are held against the board.
std::uint32_t Board::startRing(const RingStart &start)
{
    if (!validStart(start))
        return kInvalidParameter;
    const auto channels = channelRangeOf(start.config);
    if (!channels)
        return kInvalidParameter;
    if (run_)
        return kBusy;
    if (!input_) {
        say("has no analog input that streams");
        return kNotSupported;
    }
    // Testing the last channel is enough, as channelRangeOf has ensured first <= last. Channel
    // byte 0x73 scans 3 to 7 and so needs at least 8 channels.
    const int count = file_->channelCount(*input_);
    if (count <= 0 || channels->last >= unsigned(count))
        return kInvalidParameter;
    return startCommand(start, channels->first, channels->last);
}

// Fills layout.channels and packedChannels in step, both in scan order, so that entry i of each is
// channel first + i. The converted volts depend on that match.
std::optional<StreamLayout> Board::layoutFor(unsigned first, unsigned last,
                                             std::vector<unsigned> &packedChannels)
{
    const int flags = file_->subdeviceFlags(*input_);
    const unsigned reference = analogReference(flags);
    StreamLayout layout;
    for (unsigned c = first; c <= last; ++c) {
        const std::uint32_t maxData = file_->maxData(*input_, c);
        const auto bytes = sampleBytes(flags, maxData);
        // One sample size holds for the whole scan, so each channel after the first must agree
        // with the one before it.
        if (!bytes || (c > first && *bytes != layout.sampleBytes)) {
            say("channel " + std::to_string(c) +
                " has samples of a size this library does not know");
            return std::nullopt;
        }
        layout.sampleBytes = *bytes;
        const std::vector<Range> ranges = file_->ranges(*input_, c);
        const auto range = inputRangeFor10V(ranges);
        if (!range)
            return std::nullopt;
        std::optional<Polynomial> calibration;
        // A missing calibration does not stop the start; the channel goes into the layout without
        // a polynomial.
        if (flags & SDF_SOFT_CALIBRATED) {
            calibration = file_->calibration(*input_, c, *range, true);
            if (!calibration)
                say("has no software calibration file: volts come uncalibrated");
        }
        layout.channels.emplace_back(ranges[*range], maxData, calibration);
        packedChannels.push_back(CR_PACK(c, *range, reference));
    }
    return layout;
}

// Nothing is stored in run_ or written to *clockHz until the command is running, so a failed start
// leaves the board without a run and the caller's rate as it was.
std::uint32_t Board::startCommand(const RingStart &start, unsigned first, unsigned last)
{
    std::vector<unsigned> packedChannels;
    auto layout = layoutFor(first, last, packedChannels);
    if (!layout)
        return kInvalidParameter;
    comedi_cmd sources{};
    if (const int r = file_->commandSources(*input_, sources); r < 0)
        return resultOfErrno(r);
    auto command = buildCommand({*input_, packedChannels, *start.clockHz}, sources);
    if (!command)
        return kInvalidParameter;
    // The rate is read further down from the settled command, so the caller learns the rate the
    // device will use, not the one asked for.
    if (const std::uint32_t code = settleCommand(*file_, *command); code != kOk)
        return code;
    if (file_->readSubdevice() != int(*input_))
        if (const int r = file_->setReadSubdevice(*input_); r < 0)
            return resultOfErrno(r);
    const double realHz = command->realRateHz();
    // Taken now because the layout is moved into the stream just below.
    const std::size_t scanBytes = layout->scanBytes();
    // The buffer size is recorded here, before setBuffer changes it. The capacity of 0 is a
    // placeholder that setBuffer fills in.
    auto run = std::make_unique<Run>(Run{
        ScanStream(*file_, *command, std::move(*layout), [this](const std::string &s) { say(s); }),
        start.config[kChannelByte], 0, *input_, file_->bufferSize(*input_)});
    if (const std::uint32_t code = setBuffer(start.ringBytes, scanBytes, *run); code != kOk)
        return code;
    // A command that does not start leaves no run for endRing to clean up, so the old buffer size
    // is put back here.
    if (const int r = file_->startCommand(command->command); r < 0) {
        if (run->previousBufferBytes > 0)
            file_->setBufferSize(*input_, unsigned(run->previousBufferBytes));
        return resultOfErrno(r);
    }
    run_ = std::move(run);
    *start.clockHz = realHz;
    return kOk;
}

// The ring's bytes become the kernel's buffer, as far as its maximum allows.
std::uint32_t Board::setBuffer(std::uint32_t ringBytes, std::size_t scanBytes, Run &run)
{
    const int most = file_->maxBufferSize(*input_);
    std::uint64_t bytes = ringBytes;
    if (most > 0)
        bytes = std::min<std::uint64_t>(bytes, unsigned(most));
    // A buffer smaller than one scan could never deliver anything.
    if (bytes < scanBytes)
        return kInvalidParameter;
    const int set = file_->setBufferSize(*input_, unsigned(bytes));
    if (set < 0)
        return resultOfErrno(set);
    // The capacity follows the size the driver reports back, not the size requested. With 65536
    // bytes and 16 channels of 2 bytes, a scan takes 32 bytes and the ring holds 2048 scans.
    run.capacityScans = std::uint64_t(set) / scanBytes;
    return run.capacityScans > 0 ? kOk : kInvalidParameter;
}

std::uint32_t Board::readData(const std::uint8_t *config, std::uint32_t *scans, double *volts,
                              double timeoutSeconds)
{
    // The time-out test is written as a negated range so that NaN, which fails both comparisons,
    // is refused too.
    if (!config || !scans || (!volts && *scans != 0) ||
        !(timeoutSeconds >= 0 && timeoutSeconds <= kMaxTimeoutSeconds))
        return kInvalidParameter;
    if (!run_)
        return kNotReady;
    if (config[kChannelByte] != run_->channelByte || *scans > run_->capacityScans)
        return kInvalidParameter;
    // Returns before the stream is touched, so a read of no scans neither waits nor consumes
    // anything.
    if (*scans == 0)
        return kOk;
    // 0.25 s becomes 250000000 ns; the upper limit of 86400 s gives 8.64e13 ns, well within 64
    // bits.
    const auto timeout = std::chrono::nanoseconds(std::llround(timeoutSeconds * 1e9));
    const ScanStream::Read read = run_->stream.read(*scans, volts, timeout);
    *scans = read.scans;
    return read.code;
}

// The run is dropped even when the cancel fails; the failure is kept in cancelled and returned
// only after the buffer size is restored and *ioStatus written.
std::uint32_t Board::endRing(std::uint32_t *ioStatus)
{
    if (!run_)
        return kNotReady;
    const int cancelled = file_->cancel(run_->subdevice);
    if (run_->previousBufferBytes > 0) // a size set here would stay for the next program
        file_->setBufferSize(run_->subdevice, unsigned(run_->previousBufferBytes));
    run_.reset();
    if (ioStatus)
        *ioStatus = 0;
    return cancelled < 0 ? resultOfErrno(cancelled) : kOk;
}

// Bit n set for each line of the digital subdevice that the four 8-line ports reach.
std::uint32_t Board::digitalLines() const
{
    const int n = file_->channelCount(*digital_);
    if (n <= 0)
        return 0;
    // 32 lines need their own case because shifting a 32-bit value by 32 is undefined. With 24
    // lines the result is 0x00FFFFFF.
    return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
}

std::uint32_t Board::configureDigital(std::uint8_t outputMask, const std::uint32_t *data)
{
    if (!digital_) {
        say("has no digital I/O");
        return kNotSupported;
    }
    const std::uint32_t lines = digitalLines();
    for (unsigned p = 0; p < kPorts; ++p)
        if ((outputMask >> p & 1u) && !(lines >> (p * kPortLines) & 1u))
            return kInvalidParameter; // a port the board does not have
    // The latches are set before the directions, so a port that turns into an output starts with
    // the requested levels.
    if (data)
        if (const std::uint32_t code = writeDigital(*data); code != kOk)
            return code;
    for (unsigned line = 0; line < 32 && (lines >> line & 1u); ++line) {
        const bool output = outputMask >> (line / kPortLines) & 1u;
        if (const int r = file_->configureLine(*digital_, line, output); r < 0)
            return resultOfErrno(r);
    }
    return kOk;
}

std::uint32_t Board::writeDigital(std::uint32_t data)
{
    if (!digital_) {
        say("has no digital I/O");
        return kNotSupported;
    }
    // lineBits takes the bits by reference and hands levels back through them, hence a local
    // variable.
    unsigned bits = data;
    const int r = file_->lineBits(*digital_, digitalLines(), bits);
    return r < 0 ? resultOfErrno(r) : kOk;
}

std::uint32_t Board::readDigital(std::uint32_t *data)
{
    if (!digital_) {
        say("has no digital I/O");
        return kNotSupported;
    }
    unsigned bits = 0;
    // The write mask of 0 leaves the latches alone and only fetches the levels; lines the board
    // lacks then read as 0.
    if (const int r = file_->lineBits(*digital_, 0, bits); r < 0)
        return resultOfErrno(r);
    *data = bits & digitalLines();
    return kOk;
}

std::uint32_t Board::writeDac(std::uint32_t channel, std::uint16_t counts)
{
    if (!output_) {
        say("has no analog output");
        return kNotSupported;
    }
    const int count = file_->channelCount(*output_);
    if (channel > 1 || count <= 0 || channel >= unsigned(count))
        return kInvalidParameter;
    // The range is looked up per channel, and a channel without a fitting one gives 50, not 87.
    const std::vector<Range> ranges = file_->ranges(*output_, channel);
    const auto range = outputRangeFor5V(ranges);
    if (!range)
        return kNotSupported;
    std::optional<Polynomial> calibration;
    if (file_->subdeviceFlags(*output_) & SDF_SOFT_CALIBRATED)
        calibration = file_->calibration(*output_, channel, *range, false);
    // Counts go through volts because the board's own resolution and range may differ from the
    // interface's 16 bits: 13107 counts are 1 V, which rawForVolts turns into the board's raw
    // value.
    const double volts = dacVolts(counts);
    const std::uint32_t raw =
        rawForVolts(volts, ranges[*range], file_->maxData(*output_, channel), calibration);
    const int r = file_->writeData(*output_, channel, *range, raw);
    return r < 0 ? resultOfErrno(r) : kOk;
}

} // namespace vortaq_comedi
