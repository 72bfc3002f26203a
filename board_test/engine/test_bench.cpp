/*
 * Gives the steps one way to reach the device, turning refused calls into FixtureError and a
 * user's stop into Cancelled. A stream starts a run, reports the real rate, then hands over each
 * read until the callback has enough. The run is ended on each way out, whether by return or by
 * exception. Output and port calls go straight to the device library, and their result codes are
 * checked.
 */
#include "test_bench.h"

#include "result_code_text.h"

#include <vortaq/port_masks.h>
#include <vortaq/scales.h>

#include <algorithm>

namespace board_test {
namespace {

// Ends the run however the step leaves it.
struct RunGuard {
    acquisition::AcquisitionRun &run;
    ~RunGuard()
    {
        // The normal path has already ended the run, so the check avoids ending it twice.
        if (run.running())
            run.end();
    }
};

} // namespace

Bench::Bench(device::DeviceLibrary &device, const PerfCounter &counter,
             std::function<bool()> cancelled, Progress &progress)
    : device_(device), counter_(counter), cancelled_(std::move(cancelled)), progress_(progress)
{
}

void Bench::checkCancelled() const
{
    // An empty function means the test cannot be cancelled.
    if (cancelled_ && cancelled_())
        throw Cancelled{};
}

void Bench::expectSuccess(device::Result code, const char *call)
{
    if (code != device::kSuccess)
        throw FixtureError(QStringLiteral("%1 gave %2")
                               .arg(QLatin1String(call), device::resultCodeText(code))
                               .toStdString());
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
        throw FixtureError(QStringLiteral("the ring start gave %1")
                               .arg(device::resultCodeText(code))
                               .toStdString());
    // Made only after a successful start, and before started is called, since that callback may
    // throw.
    RunGuard guard{run};
    Stream out;
    out.realRateHz = run.runStart().realRateHz;
    if (started)
        started(out.realRateHz);
    for (;;) {
        // Checked on each turn, so the user can still stop a stream whose reads keep timing out.
        checkCancelled();
        const acquisition::ReadEvent &read = run.read();
        // Timeouts and overruns do not end the stream: the loop reads again, and any scans that
        // came with them are still handed on.
        if (read.code != device::kSuccess && read.code != device::kTimeout &&
            read.code != device::kOverrun)
            throw FixtureError(QStringLiteral("a read gave %1")
                                   .arg(device::resultCodeText(read.code))
                                   .toStdString());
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
    // Without the clamp the cast to 16 bits would wrap: -1 would become 65535, the far end of the
    // range.
    expectSuccess(
        device_.DACDirect(device::TargetDevice, std::uint32_t(output),
                          std::uint16_t(std::clamp(counts, 0, int(vortaq::kDacMaxCounts)))),
        "DACDirect");
}

void Bench::configurePortA(bool output, std::uint32_t levels)
{
    const std::uint8_t mask = output ? vortaq::kPortAOutputMask : 0x00;
    // No cancel check here, so the port can still be configured after the user has stopped the
    // test.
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
    // Keeps only the bits of port A, as the call reads the levels of all lines into one word.
    return levels & vortaq::kPortABits;
}

} // namespace board_test
