// Runs the library through its exported functions on real time at the start-up values and
// reports the process CPU time it costs.
//   stand_in_cpu_run [seconds=10] [rate=30722] [channels=16] [scans_per_read=2]
#include <vortaq/call_arguments.h>
#include <vortaq/result_codes.h>
#include <vortaq/vortaq.h>

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Names the device in all three library calls below, so the start, the reads and the stop address
// the same one.
constexpr uint32_t kFirstDevice = vortaq::kFirstDeviceSelector;

struct Cpu {
    double user;
    double system;
    double total() const { return user + system; }
};

// RUSAGE_SELF adds up all threads of the process, so work done on threads the library may run is
// counted along with the calls made here.
Cpu cpuUsed()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// std::atof gives 0 for text that is not a number. For channels and scans per read, main's range
// check then turns that 0 away.
double argument(int argc, char **argv, int index, double fallback)
{
    return argc > index ? std::atof(argv[index]) : fallback;
}

struct Counts {
    long ok = 0;
    long timeouts = 0;
    long other = 0;
};

} // namespace

int main(int argc, char **argv)
{
    const double seconds = argument(argc, argv, 1, 10);
    double rate = argument(argc, argv, 2, 30722);
    const auto channels = static_cast<unsigned>(argument(argc, argv, 3, 16));
    const auto scansPerRead = static_cast<uint32_t>(argument(argc, argv, 4, 2));
    if (channels < 1 || channels > 16 || scansPerRead < 1) {
        std::fprintf(stderr, "channels 1 to 16, scans per read at least 1\n");
        return 2;
    }

    std::array<uint8_t, 21> block{};
    block.fill(1);
    block[16] = 0;
    block[17] = 5;
    // The channel count less one goes in the high four bits: 16 channels give 15 << 4 = 240. A
    // count of 17 would give 256, which no longer fits the byte, hence the limit checked above.
    block[18] = static_cast<uint8_t>((channels - 1) << 4);
    uint32_t size = 21;
    // The start call gets the address of rate and can overwrite it, so the requested value is kept
    // for the report.
    const double asked = rate;
    if (const uint32_t code = ADC_FullStartRing(kFirstDevice, block.data(), &size,
                                                vortaq::kNoStreamFile, &rate, 0x4000000, 0)) {
        std::fprintf(stderr, "ring start failed: %u\n", code);
        return 1;
    }

    std::vector<double> volts(std::size_t{scansPerRead} * channels);
    Counts counts;
    // Taken after the ring has started, and again before it is stopped, so neither step enters the
    // CPU figure.
    const Cpu before = cpuUsed();
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // Passed by address, so it is set afresh for each read.
        uint32_t scans = scansPerRead;
        const uint32_t code = ADC_ReadData(kFirstDevice, block.data(), &scans, volts.data(), 0.4);
        (code == 0 ? counts.ok : code == vortaq::kTimeout ? counts.timeouts : counts.other)++;
    }
    // The deadline is tested only between reads, so the last one can overrun it; the rates divide
    // by the time that really passed.
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Cpu after = cpuUsed();
    const Cpu cpu{after.user - before.user, after.system - before.system};
    ADC_BulkContinuousEnd(kFirstDevice, nullptr);

    std::printf("rate asked %.0f Hz, real %.3f Hz, %u channels, %u scans per read\n", asked, rate,
                channels, scansPerRead);
    std::printf("wall %.3f s, CPU %.3f s (user %.3f, system %.3f), %.2f %% of one core\n", wall,
                cpu.total(), cpu.user, cpu.system, 100 * cpu.total() / wall);
    std::printf("reads %ld ok (%.0f/s), %ld time-outs, %ld other; scans %.0f/s\n", counts.ok,
                counts.ok / wall, counts.timeouts, counts.other,
                static_cast<double>(counts.ok) * scansPerRead / wall);
    // Time-outs are reported but do not fail the run.
    return counts.other == 0 ? 0 : 1;
}
