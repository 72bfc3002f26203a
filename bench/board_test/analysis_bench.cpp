// What the board test's analysis costs: a sine fit and FFT of 65,536 samples, and the
// code-density analysis of 10 million samples.
#include "code_density.h"
#include "converter_scale.h"
#include "sine_fit.h"
#include "tone_analysis.h"
#include "whole_cycle_figures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

using namespace board_test;

std::vector<double> quantisedSine(std::size_t n, double cyclesPerSample, double amplitude)
{
    const ConverterScale scale;
    std::mt19937_64 rng(3);
    std::normal_distribution<double> noise(0.0, 1.5 * scale.lsbVolts());
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double x =
            amplitude * std::sin(2 * std::numbers::pi * cyclesPerSample * double(i)) + noise(rng);
        v[i] = scale.lowVolts +
               std::clamp(std::round((x - scale.lowVolts) / scale.lsbVolts()), 0.0, 65535.0) *
                   scale.lsbVolts();
    }
    return v;
}

// The sine step's analysis of one coherent record: three-parameter fit, four-parameter
// refinement, FFT.
void BM_SineFitAndFft(benchmark::State &state)
{
    const auto n = std::size_t(state.range(0));
    const double cycles = 1031;
    const std::vector<double> v = quantisedSine(n, cycles / double(n), 9.5);
    for (auto _ : state) {
        const SineFit fit = refineSine(v, fitSineAt(v, cycles / double(n)));
        const ToneFigures s = analyseTones(v, cycles, 10.0);
        benchmark::DoNotOptimize(fit.rmsResidual);
        benchmark::DoNotOptimize(s.sinadDb);
    }
}
BENCHMARK(BM_SineFitAndFft)->Arg(65536)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The histogram step's work on its samples: volts to codes into the whole cycles' histogram,
// then DNL, INL, missing codes, their bounds and the phases' widest gap.
void BM_CodeDensity(benchmark::State &state)
{
    const auto n = std::size_t(state.range(0));
    const ConverterScale scale;
    const std::vector<double> v = quantisedSine(n, 0.6180339887 / 1000, 10.2);
    for (auto _ : state) {
        WholeCycleHistogram record(std::size_t(scale.codes()), n);
        for (const double x : v)
            record.add(scale.code(x));
        const WholeCycleFigures f = analyseWholeCycles(record, 0.95);
        benchmark::DoNotOptimize(f.density.maxAbsDnl);
    }
}
BENCHMARK(BM_CodeDensity)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
