// The Board Test window open and drawing while an integrity step streams 16 channels at the
// converter's limit from the real stand-in: the step's scans lost, and the window's redraws per
// second while it streams (each a pass of the window's repaint, however many widgets it paints).
#include "board_test_window.h"
#include "perf_counter.h"
#include "result.h"
#include "vortaq_loader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray planJson(double seconds)
{
    return QStringLiteral(R"({"planVersion": 1, "name": "window stream",
  "rest": {"dac0": 0, "dac1": 0, "portA": "input"},
  "steps": [{"kind": "integrity", "name": "stream at the converter's limit",
    "channels": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15], "rampChannel": 2,
    "rateHz": 31250, "seconds": %1,
    "limits": {"scansLost": {"high": 0, "units": "scans"}}}]})")
        .arg(seconds)
        .toUtf8();
}

// Counts the window's repaint passes, second by second.
class RedrawCounter : public QObject {
public:
    explicit RedrawCounter(QWidget &window) : window_(window) { clock_.start(); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &window_ && event->type() == QEvent::UpdateRequest && counting) {
            const auto second = std::size_t(clock_.elapsed() / 1000);
            if (perSecond.size() <= second)
                perSecond.resize(second + 1, 0);
            ++perSecond[second];
        }
        return false;
    }
    bool counting = false;
    std::vector<int> perSecond;

private:
    QWidget &window_;
    QElapsedTimer clock_;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    const device::VortaqLoad load = device::loadVortaq();
    if (!load.ok()) {
        std::fprintf(stderr, "window_stream_run: no device library: %s\n",
                     load.loaderError.c_str());
        return 2;
    }
    QTemporaryFile plan;
    if (!plan.open() || plan.write(planJson(seconds)) < 0 || !plan.flush())
        return 2;
    SteadyCounter counter;
    board_test_window::BoardTestWindow window(*load.library, counter, "bench",
                                              QString::fromStdString(load.file));
    window.setConfirmation([](const QString &) { return true; });
    window.choosePlanFile(plan.fileName());
    window.show();
    RedrawCounter redraws(window);
    window.installEventFilter(&redraws);
    QObject::connect(&window, &board_test_window::BoardTestWindow::ended, &app,
                     &QApplication::quit);
    QTimer::singleShot(500, [&] {
        redraws.counting = true;
        window.run();
    });
    app.exec();

    const auto &r = *window.lastResult();
    const board_test::StepResult &step = r.steps.front();
    for (const board_test::Measurement &m : step.measurements)
        std::printf("window-stream %s %.6g %s %s\n", qPrintable(m.name), m.value,
                    qPrintable(m.units), qPrintable(board_test::outcomeName(m.outcome)));
    // Whole seconds inside the step only: the first and last are partly before and after.
    std::vector<int> inside(
        redraws.perSecond.begin() + std::min<std::size_t>(2, redraws.perSecond.size()),
        redraws.perSecond.end() - std::min<std::size_t>(1, redraws.perSecond.size()));
    std::sort(inside.begin(), inside.end());
    if (!inside.empty())
        std::printf("window-stream redraws/s over %zu s: median %d min %d max %d\n", inside.size(),
                    inside[inside.size() / 2], inside.front(), inside.back());
    std::printf("window-stream step %.1f s verdict %s\n", step.seconds,
                qPrintable(board_test::verdictName(r.verdict)));
    return r.verdict == board_test::Verdict::Passed ? 0 : 1;
}
