// One read of a preset's worth of scans, on virtual time so only the library's work is timed.
#include "device_model.h"

#include <vortaq/call_arguments.h>

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

using vortaq::Nanos;

// Sleeping jumps the clock, so a read never waits.
class JumpClock final : public vortaq::Clock {
public:
    Nanos now() const override { return now_; }
    // Taking the larger value keeps time from running backwards when the wake-up time has already
    // passed.
    void sleepUntil(Nanos t) override { now_ = std::max(now_, t); }

private:
    Nanos now_{0};
};

// Only the loop over state is timed; the model, the ring start and the buffer are set up once
// before it.
void readPieces(benchmark::State &state, double hz, unsigned channels, uint32_t scansPerRead)
{
    JumpClock clock;
    vortaq::DeviceModel model(clock);
    std::array<uint8_t, 21> block{};
    block.fill(1);
    block[16] = 0;
    block[17] = 5;
    // Channel count less one in the high four bits: 9 channels give 8 << 4 = 128.
    block[18] = static_cast<uint8_t>((channels - 1) << 4);
    uint32_t size = 21;
    const uint32_t selector = vortaq::kFirstDeviceSelector;
    // A failure reported before the loop makes the loop run no iterations. The rate goes in by
    // address, but hz is this function's own copy.
    if (model.startRing(selector, block.data(), &size, ":NONE:", &hz, 0x4000000, 0) != 0)
        state.SkipWithError("ring start failed");
    std::vector<double> volts(std::size_t{scansPerRead} * channels);
    for (auto _ : state) {
        uint32_t scans = scansPerRead;
        if (model.readData(selector, block.data(), &scans, volts.data(), 0.4) != 0)
            state.SkipWithError("read failed");
        // Together these make the compiler treat the samples as used, so the writes to the buffer
        // are not optimised away.
        benchmark::DoNotOptimize(volts.data());
        benchmark::ClobberMemory();
    }
    // An item is one sample of one channel: 2 scans of 16 channels count as 32.
    state.SetItemsProcessed(state.iterations() * scansPerRead * channels);
}

void BM_Read6144ScansOf3Channels(benchmark::State &state)
{
    readPieces(state, 30722, 3, 6144);
}
void BM_Read5000ScansOf9Channels(benchmark::State &state)
{
    readPieces(state, 25000, 9, 5000);
}
void BM_Read2ScansOf16Channels(benchmark::State &state)
{
    readPieces(state, 30722, 16, 2);
}

BENCHMARK(BM_Read6144ScansOf3Channels);
BENCHMARK(BM_Read5000ScansOf9Channels);
BENCHMARK(BM_Read2ScansOf16Channels);

} // namespace
