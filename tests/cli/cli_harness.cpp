/*
 * Runs the command-line program inside the test process on a fake device and a fake clock. run()
 * turns the harness's public settings into the program's environment, and the device's reads come
 * back to read(). There a running index picks the injected result codes and ramp skips, and run()
 * compares it with the stop limit. The index and the ramp carry over from one run() to the next,
 * so a test that counts from zero needs a fresh harness.
 */
#include "cli_harness.h"

#include "cli_program.h"

double rampVolts(std::uint16_t code)
{
    // Code 0 is -10 V, 32768 is 0 V and 65535 just under +10 V.
    return double(code) * 20.0 / 65536.0 - 10.0;
}

CliHarness::CliHarness()
{
    device.results["GetDevices"] = 1;
    device.onRead = [this](std::uint32_t *scans, double *volts) { return read(scans, volts); };
}

int CliHarness::run(QStringList arguments)
{
    arguments.prepend(QStringLiteral("ring-etest-cli"));
    cli::Environment env{device,
                         counter,
                         out,
                         err,
                         withProgress ? &progress : nullptr,
                         [this] { return stopAfterReads && readIndex_ >= stopAfterReads; },
                         QStringLiteral("9.8.7"),
                         QStringLiteral("/opt/lib/libvortaq.so")};
    env.boardNames = [this] { return boardNames; };
    if (holdRecordingWriter) {
        env.beforeEachRecordedWrite = [this] { writerGate_.wait(); };
        device.onEnd = [this] { writerGate_.open(); };
    }
    return cli::runProgram(arguments, env);
}

int CliHarness::channels() const
{
    // Searched from the newest call, so a restart with other channels counts. The upper four bits
    // hold the last channel: 0x20 gives 3 channels.
    for (auto it = device.calls.rbegin(); it != device.calls.rend(); ++it)
        if (it->name == "ADC_FullStartRing")
            return (it->config.at(18) >> 4) + 1;
    return 0;
}

device::Result CliHarness::read(std::uint32_t *scans, double *volts)
{
    const std::uint64_t index = readIndex_++;
    counter.ticks += ticksPerRead ? ticksPerRead : counter.hz / 5;
    // An injected code returns after index and clock have moved on but before the ramp does.
    if (const auto it = readCodes.find(index); it != readCodes.end())
        return it->second;
    // The 16-bit sum wraps, as the ramp itself does: 65535 and a skip of 1 give 0.
    if (const auto it = rampSkips.find(index); it != rampSkips.end())
        rampCode_ = std::uint16_t(rampCode_ + it->second);
    const int n = channels();
    if (n <= 2)
        return device::kSuccess;
    for (std::uint32_t s = 0; s < *scans; ++s)
        volts[s * std::uint32_t(n) + 2] = rampVolts(rampCode_++);
    return device::kSuccess;
}
