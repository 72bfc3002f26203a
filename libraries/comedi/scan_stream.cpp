/*
 * Reads raw bytes of a running command into a staging buffer and hands them out as volts in whole
 * scans. read loops over non-blocking reads and bounded waits until enough is staged, then deliver
 * converts the front of the buffer and moves the rest down. An overflow goes to overrun, which
 * saves the whole scans and restarts the command; two members carry its outcome into later reads.
 * Nothing here locks, so calls on one stream must not overlap.
 */
#include "scan_stream.h"

#include "result_mapping.h"

#include <vortaq/result_codes.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vortaq_comedi {
namespace {

using Clock = std::chrono::steady_clock;

// Rounded up, so that 0.3 ms left still waits 1 ms and does not count as expired. A passed
// deadline gives 0, and the upper bound keeps the value within int.
int millisecondsUntil(Clock::time_point deadline)
{
    using namespace std::chrono;
    const auto left = ceil<milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, 1'000'000'000));
}

} // namespace

ScanStream::ScanStream(DeviceFile &file, ScanCommand command, StreamLayout layout, Say say)
    : file_(file), command_(std::move(command)), layout_(std::move(layout)), say_(std::move(say))
{
}

ScanStream::Read ScanStream::read(std::uint32_t wanted, double *volts,
                                  std::chrono::nanoseconds timeout)
{
    // Tested ahead of the pending overrun: when the restart failed, that lasting code matters more
    // than the single overrun report.
    if (brokenCode_ != 0)
        return {brokenCode_, 0};
    if (overrunToReport_) {
        overrunToReport_ = false;
        return {vortaq::kOverrun, 0};
    }
    // With 2-byte samples and 8 channels a scan is 16 bytes, so 100 scans need 1600. Bytes kept
    // from an earlier read count towards this, and if they suffice the device is not read at all.
    const std::size_t need = std::size_t(wanted) * layout_.scanBytes();
    if (staging_.size() < need)
        staging_.resize(need);
    // Fixed once, so that partial reads and interrupted waits do not extend the time.
    const auto deadline = Clock::now() + timeout;
    while (staged_ < need) {
        const long got = file_.readBytes(staging_.data() + staged_, need - staged_);
        if (got > 0) {
            staged_ += std::size_t(got);
        } else if (got == -EAGAIN) {
            // Checked here too: a wait that keeps saying ready while reads find nothing must
            // not outlast the bound.
            const int left = millisecondsUntil(deadline);
            const int waited = left > 0 ? file_.waitReadable(left) : 0;
            if (waited == 0)
                return {vortaq::kTimeout, 0};
            if (waited < 0 && waited != -EINTR)
                return failure(waited);
        } else if (got == -EPIPE) {
            return overrun(wanted, volts);
        } else if (got == 0) {
            say_("the command ended by itself: another program may have cancelled it");
            return {vortaq::kNotReady, 0};
        } else if (got != -EINTR) {
            return failure(got);
        }
    }
    deliver(wanted, volts);
    return {vortaq::kOk, wanted};
}

// What was buffered before the overflow comes out first; a partial scan at its end is lost
// with the rest. Then the command starts again at once.
ScanStream::Read ScanStream::overrun(std::uint32_t wanted, double *volts)
{
    // With 70 bytes staged and 16 to a scan, 4 scans are delivered and 6 bytes dropped.
    const auto whole = std::uint32_t(std::min<std::size_t>(stagedScans(), wanted));
    if (whole > 0)
        deliver(whole, volts);
    // Has to follow deliver, which still needs the count. Starting from 0 also puts the new
    // command's first byte at the start of a scan; a leftover would shift every channel after it.
    staged_ = 0;
    file_.cancel(command_.command.subdev);
    command_.pointAtList();
    const int started = file_.startCommand(command_.command);
    if (started < 0) {
        brokenCode_ = resultOfErrno(started);
        say_("the command could not start again after an overrun: " + errnoText(started));
    }
    if (whole == 0)
        return {vortaq::kOverrun, 0};
    // The scans go out with kOk now, and the gap behind them is reported by the next read.
    overrunToReport_ = true;
    return {vortaq::kOk, whole};
}

ScanStream::Read ScanStream::failure(long negativeErrno)
{
    const int e = int(negativeErrno);
    if (e == -ENODEV)
        say_("the device is gone (unplugged or its driver unloaded)");
    else
        say_("reading the stream failed: " + errnoText(e));
    return {resultOfErrno(e), 0};
}

// Needs at least that many whole scans staged, and room at volts for scans times channels values,
// which are written channel by channel within each scan.
void ScanStream::deliver(std::uint32_t scans, double *volts)
{
    const std::size_t width = layout_.sampleBytes;
    const std::size_t channels = layout_.channels.size();
    const unsigned char *at = staging_.data();
    for (std::size_t s = 0; s < scans; ++s)
        for (std::size_t c = 0; c < channels; ++c, at += width)
            *volts++ = layout_.channels[c].volts(rawSampleAt(at, width));
    const std::size_t used = std::size_t(scans) * layout_.scanBytes();
    // The remainder can overlap its new place, which memmove allows and memcpy does not.
    std::memmove(staging_.data(), staging_.data() + used, staged_ - used);
    staged_ -= used;
}

} // namespace vortaq_comedi
