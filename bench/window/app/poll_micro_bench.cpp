// One poll's work without the wait: building the lines and drawing the panel, offscreen.
#include "library_defaults.h"
#include "main_window.h"
#include "paint_box.h"
#include "read_pace.h"
#include "result_lines.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Sines of distinct frequencies per channel, a new scan at every call, like the stand-in's.
double volts(std::uint64_t scan, int channel)
{
    return (9.0 - 0.5 * channel) *
           std::sin(2 * std::numbers::pi * double(scan) * (channel + 1) / 30000.0);
}

// A library whose reads return at once with fresh scans; `frozen` repeats the same scan.
class InstantDevice final : public device::LibraryWithDefaults {
public:
    bool frozen = false;
    int channels = 16;

    device::Result ADC_ReadData(std::uint32_t, std::uint8_t *, std::uint32_t *scans, double *out,
                                double) override
    {
        for (std::uint32_t s = 0; s < *scans; ++s, scan_ += !frozen)
            for (int c = 0; c < channels; ++c)
                *out++ = volts(scan_, c);
        return 0;
    }

private:
    std::uint64_t scan_ = 0;
};

// The lines of poll `n` with the start-up values.
QStringList linesOfPoll(std::uint64_t n)
{
    std::vector<double> samples(2 * 16);
    for (int s = 0; s < 2; ++s)
        for (int c = 0; c < 16; ++c)
            samples[std::size_t(s * 16 + c)] = volts(2 * n + std::uint64_t(s), c);
    QStringList lines;
    acquisition::appendScanLines(lines, samples, 2, 16);
    lines.append(acquisition::pollsLine(std::int32_t(n), 1.0 + double(n % 100) / 1000));
    if (acquisition::isCaughtUp(1.0))
        lines.append(acquisition::caughtUpLine());
    return lines;
}

void BM_BuildLines(benchmark::State &state)
{
    std::uint64_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(linesOfPoll(++n));
}
BENCHMARK(BM_BuildLines);

// The paint handler alone, onto an image the size of the panel.
void BM_DrawPanel(benchmark::State &state)
{
    InstantDevice device;
    TForm1 form(device);
    QImage image(form.ResultPaint->size(), QImage::Format_RGB32);
    std::vector<QStringList> polls;
    for (std::uint64_t n = 0; n < 512; ++n)
        polls.push_back(state.range(0) ? linesOfPoll(n) : linesOfPoll(0));
    std::size_t i = 0;
    for (auto _ : state) {
        form.S.ResultLines = polls[i++ % polls.size()];
        QPainter painter(&image);
        form.ResultPaintPaint(painter);
    }
}
BENCHMARK(BM_DrawPanel)->Arg(1)->Arg(0)->ArgName("changing");

// A whole poll with the window shown: read, lines and the synchronous repaint.
void BM_Poll(benchmark::State &state)
{
    InstantDevice device;
    device.frozen = state.range(0) == 0;
    TForm1 form(device);
    form.show();
    QApplication::processEvents();
    form.butStartClick();
    for (auto _ : state)
        form.ADCTimeTimer();
    form.butEndClick();
}
BENCHMARK(BM_Poll)->Arg(1)->Arg(0)->ArgName("changing");

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
