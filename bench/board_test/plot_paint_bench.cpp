// What a plot costs to paint: 65,536 codes and a long FFT into a window-sized image, each
// reduced to a pixel column at a time, against a short curve drawn point by point.
#include "plot_painter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cmath>

namespace {

using namespace board_test_plots;

board_test::Curve wavyCurve(std::size_t n)
{
    board_test::Curve c{QStringLiteral("c"), QStringLiteral("code"), QStringLiteral("LSB"), {}, {}};
    for (std::size_t i = 0; i < n; ++i) {
        c.x.push_back(double(i));
        c.y.push_back(0.1 * std::sin(double(i) * 0.37) + (i % 64 == 0 ? 0.4 : 0));
    }
    return c;
}

void BM_PaintLine(benchmark::State &state)
{
    const board_test::Curve c = wavyCurve(std::size_t(state.range(0)));
    const Plot plot{QStringLiteral("DNL per code"),
                        QStringLiteral("code"),
                        QStringLiteral("DNL"),
                        {{&c, CurveStyle::Line}},
                        {}};
    QImage image(500, 300, QImage::Format_ARGB32_Premultiplied);
    const PlotColors colors = PlotColors::print();
    for (auto _ : state) {
        QPainter p(&image);
        paintPlot(p, QRectF(0, 0, 500, 300), plot, colors);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PaintLine)->Arg(64)->Arg(65536)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
