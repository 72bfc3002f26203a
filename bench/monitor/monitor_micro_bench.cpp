// The monitor's own work: what one read costs the listener (appending to the buckets), and
// what the chart costs per refresh (decimating a window, drawing it).
#include "chart_geometry.h"
#include "chart_painter.h"
#include "decimation.h"
#include "scan_store.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <vector>

namespace {

struct Setting {
    double rate;
    int scansPerRead;
    int channels;
};

constexpr Setting kSettings[] = {{30769.23, 2, 16}, {30769.23, 6144, 3}, {25000, 5000, 9}};

std::vector<double> samplesOf(const Setting &s)
{
    std::vector<double> v(std::size_t(s.scansPerRead) * std::size_t(s.channels));
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::sin(double(i) * 0.001);
    return v;
}

// Fills the store with `seconds` of the setting's reads.
std::uint64_t fill(monitor::ScanStore &store, const Setting &s, double seconds)
{
    const std::vector<double> v = samplesOf(s);
    std::uint64_t first = 0;
    while (double(first) < s.rate * seconds) {
        store.append(first, std::uint32_t(s.scansPerRead), s.channels, v);
        first += std::uint64_t(s.scansPerRead);
    }
    return first;
}

void BM_AppendRead(benchmark::State &state)
{
    const Setting &s = kSettings[state.range(0)];
    monitor::ScanStore store;
    store.reset(s.rate, s.channels);
    const std::vector<double> v = samplesOf(s);
    std::uint64_t first = 0;
    for (auto _ : state) {
        store.append(first, std::uint32_t(s.scansPerRead), s.channels, v);
        first += std::uint64_t(s.scansPerRead);
    }
    state.SetItemsProcessed(state.iterations() * s.scansPerRead * s.channels);
    state.SetLabel(std::to_string(s.scansPerRead) + " scans x " + std::to_string(s.channels) +
                   " channels");
}
BENCHMARK(BM_AppendRead)->DenseRange(0, 2);

// A full 60-second window decimated to `width` columns.
void BM_Decimate60s(benchmark::State &state)
{
    const Setting &s = kSettings[state.range(0)];
    monitor::ScanStore store;
    store.reset(s.rate, s.channels);
    fill(store, s, 70);
    const int width = int(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(monitor::decimate(store, 2, width));
    state.SetLabel(std::to_string(s.channels) + " channels, " + std::to_string(width) + " columns");
}
BENCHMARK(BM_Decimate60s)->Args({0, 1200})->Args({2, 1200})->Args({2, 4000});

const QStringList kNames = {"Ch 0", "Ch 1", "Ch 2",  "Ch 3",  "Ch 4",  "Ch 5",  "Ch 6",  "Ch 7",
                            "Ch 8", "Ch 9", "Ch 10", "Ch 11", "Ch 12", "Ch 13", "Ch 14", "Ch 15"};

// A refresh of the whole chart at the start-up values: decimate and draw 16 strips.
void BM_RefreshWholeChart(benchmark::State &state)
{
    const Setting &s = kSettings[0];
    monitor::ScanStore store;
    store.reset(s.rate, s.channels);
    fill(store, s, 2);
    const QSize size(1000, 560);
    for (auto _ : state) {
        monitor::ChartPainter painter;
        const monitor::ChartView view =
            monitor::decimate(store, 0, monitor::plotArea(size).width());
        benchmark::DoNotOptimize(painter.update(size, view, kNames, monitor::ChartStyle{}));
    }
}
BENCHMARK(BM_RefreshWholeChart);

// A refresh as the monitor makes it 30 times a second at the start-up values, where a poll
// reads two scans about once a millisecond: the view follows the last one and the chart
// scrolls.
void BM_RefreshFollowingChart(benchmark::State &state)
{
    const Setting &s = kSettings[0];
    monitor::ScanStore store;
    store.reset(s.rate, s.channels);
    std::uint64_t first = fill(store, s, 2);
    const std::vector<double> v = samplesOf(s);
    const QSize size(1000, 560);
    const int width = monitor::plotArea(size).width();
    monitor::ChartPainter painter;
    monitor::ChartView view = monitor::decimate(store, 0, width);
    painter.update(size, view, kNames, monitor::ChartStyle{});
    long scrolled = 0, refreshes = 0;
    for (auto _ : state) {
        for (int read = 0; read < 30; ++read, first += std::uint64_t(s.scansPerRead))
            store.append(first, std::uint32_t(s.scansPerRead), s.channels, v);
        // The window's totals at most every third refresh, as the monitor takes them.
        view = monitor::follow(std::move(view), store, 0, width, ++refreshes % 3 == 0);
        const monitor::ChartChange change =
            painter.update(size, view, kNames, monitor::ChartStyle{});
        scrolled += !change.whole;
    }
    state.counters["scrolled"] = double(scrolled) / double(state.iterations());
}
BENCHMARK(BM_RefreshFollowingChart);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the drawing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
