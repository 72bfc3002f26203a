/*
 * Carries out what the test steps ask of the device: a stream of scans, or a single call on an
 * analog output or port A. A stream is started, read in a loop until the caller's take function
 * returns false, then ended, and its health is copied out. Unwanted device codes become
 * FixtureError and a stop by the user becomes Cancelled; both leave by unwinding, so a guard ends
 * a stream that is still running.
 */
#include "bench.h"

#include "result_lines.h"
#include "result_meaning.h"

#include <algorithm>

namespace board_test {
namespace {

constexpr std::uint32_t kPortAMask = 0xFF;
constexpr int kReadsBeforePace = 2; // the first reads catch up with the start

// Ends the run however the step leaves it.
struct RunGuard {
    acquisition::AcquisitionRun &run;
    ~RunGuard()
    {
        // stream() ends the run itself on the normal path, so this keeps end() from being called
        // on a run that has already stopped.
        if (run.running())
            run.end();
    }
};

} // namespace

QString codeText(device::Result code)
{
    return QStringLiteral("%1 (%2)").arg(code).arg(QLatin1String(device::resultMeaning(code)));
}

Bench::Bench(device::DeviceLibrary &device, const PerfCounter &counter,
             std::function<bool()> cancelled, Progress &progress)
    : device_(device), counter_(counter), cancelled_(std::move(cancelled)), progress_(progress)
{
}

void Bench::checkCancelled() const
{
    // An empty function means the test cannot be cancelled; calling it would throw
    // std::bad_function_call.
    if (cancelled_ && cancelled_())
        throw Cancelled{};
}

void Bench::expectSuccess(device::Result code, const char *call)
{
    if (code != device::kSuccess)
        throw FixtureError(
            QStringLiteral("%1 gave %2").arg(QLatin1String(call), codeText(code)).toStdString());
}

device::Result Bench::findDevices()
{
    return device_.GetDevices();
}

Bench::Stream Bench::stream(double rateHz, int channels, std::uint32_t scansPerRead,
                            std::optional<int> rampChannel, const Take &take,
                            const std::function<void(double)> &started)
{
    checkCancelled();
    acquisition::AcquisitionRun run(device_, counter_);
    run.setRampChannel(rampChannel);
    const acquisition::RunSettings settings{rateHz, std::int32_t(scansPerRead), channels, 0, 0};
    const device::Result code = run.start(settings);
    if (!acquisition::AcquisitionRun::isStarted(code))
        throw FixtureError(
            QStringLiteral("the ring start gave %1").arg(codeText(code)).toStdString());
    RunGuard guard{run};
    Stream out;
    out.realRateHz = run.runStart().realRateHz;
    if (started)
        started(out.realRateHz);
    double previous = 0;
    for (;;) {
        checkCancelled();
        const acquisition::ReadEvent &read = run.read();
        // read.seconds counts from one fixed start, so the pace is the difference: 0.4 s then 0.6
        // s gives 200 ms.
        const double ms = (read.seconds - previous) * 1000;
        previous = read.seconds;
        if (read.index >= kReadsBeforePace && !acquisition::isCaughtUp(ms))
            ++out.readsNotCaughtUp;
        // Success, a timeout and code 111 keep the loop going, and scans that came with them still
        // reach take below.
        if (read.code != device::kSuccess && read.code != device::kTimeout && read.code != 111)
            throw FixtureError(
                QStringLiteral("a read gave %1").arg(codeText(read.code)).toStdString());
        // A read without scans skips take, so it cannot end the stream; the cancel check at the
        // top of the loop still can.
        if (read.scans > 0 && !take(read.delivered(), read))
            break;
    }
    run.end();
    out.health = run.health();
    return out;
}

void Bench::setOutput(int output, int counts)
{
    checkCancelled();
    // Clamping comes before the narrowing cast, which would otherwise wrap: 70000 is sent as
    // 65535, not as 4464.
    expectSuccess(device_.DACDirect(device::TargetDevice, std::uint32_t(output),
                                    std::uint16_t(std::clamp(counts, 0, 65535))),
                  "DACDirect");
}

// Unlike setOutput and writePortA, this does not look for a cancel first.
void Bench::configurePortA(bool output, std::uint32_t levels)
{
    const std::uint8_t mask = output ? 0x01 : 0x00;
    expectSuccess(
        device_.DIO_ConfigureMasked(device::TargetDevice, &mask, nullptr, &levels, 0, 0, 0),
        "DIO_ConfigureMasked");
}

void Bench::writePortA(std::uint32_t levels)
{
    checkCancelled();
    expectSuccess(device_.DIO_WriteAll(device::TargetDevice, &levels), "DIO_WriteAll");
}

std::uint32_t Bench::readPortA()
{
    std::uint32_t levels = 0;
    expectSuccess(device_.DIO_ReadAll(device::TargetDevice, &levels), "DIO_ReadAll");
    // Bits above the low eight are dropped, so callers can narrow the result to a byte without
    // loss.
    return levels & kPortAMask;
}

} // namespace board_test
