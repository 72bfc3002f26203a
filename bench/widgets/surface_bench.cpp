// What one draw of a panel-sized PaintBox costs the process, by where its pixels go: a form-sized
// window holds a 217 x 513 box at the result panel's place, whose owner redraws one 16-pixel
// line of text from a 1 ms timer, as a poll does. Prints the CPU per draw of the whole process
// and of each of its threads (Qt's Wayland event threads apart from the main thread).
//
//   surface_bench [--seconds N] [--surface shared|own]
//
// Run it under Xvfb and under Weston (bench/window/app/weston-run.sh) to compare the platforms.
#include "paint_box.h"
#include "process_stats.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <map>
#include <string>

namespace {

void runEventLoopFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption secondsOption("seconds", "Seconds to measure.", "N", "4");
    const QCommandLineOption surfaceOption("surface", "shared or own.", "WHERE", "own");
    parser.addOptions({secondsOption, surfaceOption});
    parser.process(app);
    const double seconds = parser.value(secondsOption).toDouble();
    const bool own = parser.value(surfaceOption) == QLatin1String("own");

    QWidget form;
    form.setFixedSize(711, 761);
    PaintBox box(&form);
    box.setGeometry(8, 192, 217, 513);
    box.setSurface(own ? PaintBox::Surface::Own : PaintBox::Surface::Shared);
    long ticks = 0;
    QObject::connect(&box, &PaintBox::paint, [&](QPainter &painter, QRegion *changed) {
        const QRect band(0, 16 * 10 + 10, box.width(), 16);
        painter.fillRect(box.rect(), Qt::white);
        painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1 polls @ 1.0 ms delay").arg(ticks));
        *changed = band;
    });
    form.show();
    runEventLoopFor(0.5); // shown, its surface made and painted

    QTimer timer;
    timer.setInterval(1);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        box.drawNow();
    });
    const std::map<std::string, double> threadsAtStart = threadCpuSeconds();
    const double cpuAtStart = processCpuSeconds();
    QElapsedTimer clock;
    timer.start();
    clock.start();
    runEventLoopFor(seconds);
    const double cpu = processCpuSeconds() - cpuAtStart;
    const double elapsed = double(clock.nsecsElapsed()) * 1e-9;
    timer.stop();
    std::map<std::string, double> threads = threadCpuSeconds();
    for (const auto &[name, value] : threadsAtStart)
        threads[name] -= value;

    std::printf("surface %s surface=%s seconds=%.0f ticks/s=%.1f (%.1f us/tick)",
                qPrintable(QGuiApplication::platformName()), own ? "own" : "shared", seconds,
                double(ticks) / elapsed, ticks ? cpu / double(ticks) * 1e6 : 0.0);
    for (const auto &[name, value] : threads)
        std::printf(" %s=%.1f", name.c_str(), ticks ? value / double(ticks) * 1e6 : 0.0);
    std::printf("\n");
    return 0;
}
