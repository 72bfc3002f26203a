// Whole-program benchmark of live readings: the real main window with the real stand-in
// library. For each preset it presses the preset (or none) and start, lets the run go for a
// while, presses end and prints one line. An empty 1 ms timer is measured first in the same
// process for comparison.
//
//   readings_bench [--seconds N] [--timer-seconds N] [--bare|--bare-timer|--bare-panel]
//   [--monitor] [--record FILE] [--compare-monitor N] [--compare-bare-panel N]
//   [startup|31k|25k|test ...]
//
// Before the presets, a bare Qt program (this one started again with --bare-panel, in the
// environment it was given, so with Qt's own way of sending pixels) repaints a widget the
// size of the result panel from the same 1 ms timer; each preset's line gives its CPU per
// poll against that program's CPU per tick.
//
// --monitor keeps the Stream Monitor open beside the window and adds a line of its repaints
// and of the scans that reached its chart.
// --compare-monitor N and --compare-bare-panel N take turns N times (without and with the
// monitor; the bare panel's program and the preset) and print the medians of the ratios: runs
// on a shared machine vary by a quarter from one to the next, turns see the same machine.
// --bare runs the same reads in a plain loop without the window, --bare-timer from a 1 ms
// timer without the window: what the library, the machine and the timer give without the
// rest of the poll.
#include "block_builder.h"
#include "counting_library.h"
#include "display_options.h"
#include "load_report.h"
#include "main_window.h"
#include "measuring_library.h"
#include "process_stats.h"
#include "recorder.h"
#include "run_settings.h"
#include "scan_store.h"
#include "stream_monitor.h"
#include "strip_chart.h"
#include "vortaq_loader.h"

#include <vortaq/call_arguments.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The device library as the program opens it; ends the benchmark when it cannot be used.
device::VortaqLoad openVortaq()
{
    device::VortaqLoad load = device::loadVortaq();
    if (!load.ok()) {
        std::fprintf(stderr, "readings_bench: %s\n", device::loadFailureText(load).c_str());
        std::exit(2);
    }
    return load;
}

struct PresetRun {
    const char *name;
    QPushButton *TForm1::*button; // none for the start-up values
    acquisition::Preset settings;
};

constexpr PresetRun kPresets[] = {{"startup", nullptr, {30722, 2, 16, 0, 0}},
                                  {"31k", &TForm1::Setup31kButton, acquisition::kPreset31k},
                                  {"25k", &TForm1::Setup25kButton, acquisition::kPreset25k},
                                  {"test", &TForm1::SetupTestButton, acquisition::kPresetTest}};

// Mean, standard deviation and maximum of a stream of values.
class Stats {
public:
    void add(double x)
    {
        ++n_;
        const double d = x - mean_;
        mean_ += d / double(n_);
        m2_ += d * (x - mean_);
        max_ = std::max(max_, x);
    }
    long count() const { return n_; }
    double mean() const { return mean_; }
    double sd() const { return n_ > 1 ? std::sqrt(m2_ / double(n_ - 1)) : 0.0; }
    double max() const { return max_; }

private:
    long n_ = 0;
    double mean_ = 0, m2_ = 0, max_ = 0;
};

void runEventLoopFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct TimerRate {
    double ticksPerSecond = 0;
    double cpuPerTick = 0; // seconds of process CPU per tick
};

// Ticks a second of a 1 ms precise timer that calls `onTick`, and the CPU they cost.
template <typename OnTick> TimerRate timerRate(double seconds, OnTick onTick)
{
    QTimer timer;
    timer.setInterval(1);
    timer.setTimerType(Qt::PreciseTimer);
    long ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        onTick();
    });
    QElapsedTimer clock;
    const double cpuAtStart = processCpuSeconds();
    timer.start();
    clock.start();
    runEventLoopFor(seconds);
    const double elapsed = double(clock.nsecsElapsed()) * 1e-9;
    const double cpu = processCpuSeconds() - cpuAtStart;
    timer.stop();
    return {double(ticks) / elapsed, ticks ? cpu / double(ticks) : 0.0};
}

TimerRate emptyTimerRate(double seconds)
{
    return timerRate(seconds, [] {});
}

// A bare widget the size of the result panel that fills all of itself at each repaint.
class BarePanel final : public QWidget {
public:
    BarePanel()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(217, 513);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
    }
};

// Ticks a second of a 1 ms precise timer that repaints the bare panel, and their CPU.
TimerRate barePanelRate(double seconds)
{
    BarePanel panel;
    panel.show();
    runEventLoopFor(0.3); // shown and painted before anything is measured
    return timerRate(seconds, [&panel] { panel.repaint(); });
}

void printBarePanel(double seconds, const TimerRate &rate)
{
    std::printf("readings %s bare-panel seconds=%.0f ticks/s=%.1f cpu=%.2f%% of a core (%.1f "
                "us/tick)\n",
                qPrintable(QGuiApplication::platformName()), seconds, rate.ticksPerSecond,
                100.0 * rate.ticksPerSecond * rate.cpuPerTick, rate.cpuPerTick * 1e6);
    std::fflush(stdout);
}

// Runs the bare panel in a program of its own with `environment`; passes its line on and
// returns its CPU per tick, or nothing when it failed.
std::optional<double> barePanelInOwnProgram(double seconds, const QProcessEnvironment &environment)
{
    QProcess bare;
    bare.setProcessEnvironment(environment);
    bare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bare.start(QCoreApplication::applicationFilePath(),
               {"--bare-panel", "--timer-seconds", QString::number(seconds)});
    if (!bare.waitForFinished(int(seconds * 1000) + 30'000) || bare.exitCode() != 0)
        return std::nullopt;
    const QString line = QString::fromUtf8(bare.readAllStandardOutput()).trimmed();
    std::printf("%s\n", qPrintable(line));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("\\(([0-9.]+) us/tick\\)")).match(line);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble() * 1e-6;
}

// The polls of a run after its start, with the CPU and the time they took.
class PollSpan {
public:
    struct Totals {
        long polls = 0;
        double cpu = 0;     // seconds of process CPU
        double seconds = 0; // of wall time
    };

    void begin(std::int32_t polls)
    {
        polls_ = polls;
        cpu_ = processCpuSeconds();
        wall_.start();
    }
    // Nothing when the run never got past its start.
    Totals end(std::int32_t polls) const
    {
        if (!wall_.isValid())
            return {};
        return {long(polls) - polls_, processCpuSeconds() - cpu_,
                double(wall_.nsecsElapsed()) * 1e-9};
    }

private:
    long polls_ = 0;
    double cpu_ = 0;
    QElapsedTimer wall_;
};

struct PresetResult {
    double pollsPerSecond = 0;
    double cpuPerPoll = 0; // seconds
};

PresetResult runPreset(const PresetRun &preset, double seconds, const TimerRate &timer,
                       std::optional<double> bareCpuPerTick, bool withMonitor,
                       const QString &recordTo)
{
    const device::VortaqLoad vortaq = openVortaq();
    MeasuringLibrary library(*vortaq.library);
    device::CountingLibrary counting(library); // as the program wraps it
    TForm1 form(counting);
    // Recording listens to the window's run; the window itself is unchanged.
    std::optional<recorder::Recorder> rec;
    if (!recordTo.isEmpty()) {
        rec.emplace(recorder::RecorderOptions{.path = recordTo.toStdString(),
                                              .info = {"libvortaq.so", "bench"}});
        form.run().addListener(*rec);
    }
    form.show();
    std::optional<monitor::StreamMonitor> monitor;
    if (withMonitor) {
        monitor.emplace(form.run(), &counting, QStringLiteral("libvortaq.so"));
        monitor->show();
    }
    runEventLoopFor(0.3); // shown and painted before anything is measured
    if (preset.button)
        (form.*preset.button)->click();

    Stats delays;
    long caughtUp = 0;
    std::int32_t seen = 0;
    // CPU and time are counted from the end of the second poll: starting the run is not a
    // poll, and in a short run it would weigh on every poll.
    PollSpan span;
    // Connected after the window's own handler, so it sees each poll's outcome.
    QObject::connect(form.ADCTime, &QTimer::timeout, &form, [&] {
        if (form.S.PollCount == seen)
            return;
        seen = form.S.PollCount;
        if (seen == 2)
            span.begin(seen);
        if (seen <= 2)
            return; // the first two polls include the start
        delays.add(double(form.S.LastStamp - form.S.PrevStamp) * form.S.MsPerTick);
        caughtUp += form.S.ResultLines.value(form.S.ResultLines.size() - 1) == "Caught Up";
    });
    std::optional<std::int64_t> peakAt10s;
    QTimer tenSeconds;
    tenSeconds.setSingleShot(true);
    QObject::connect(&tenSeconds, &QTimer::timeout, [&] { peakAt10s = peakResidentKiB(); });

    const std::int64_t peakAtStart = peakResidentKiB();
    const long paintsAtStart = monitor ? monitor->chart()->paints() : 0;
    QElapsedTimer wall;
    wall.start();
    form.butStart->click();
    tenSeconds.start(10'000);
    runEventLoopFor(seconds);
    const PollSpan::Totals polled = span.end(form.S.PollCount);
    form.butEnd->click();
    const double runSeconds = double(wall.nsecsElapsed()) * 1e-9;
    const double elapsed = polled.seconds;
    const double cpu = polled.cpu;
    const std::int64_t peakAtEnd = peakResidentKiB();

    QString recorded;
    if (rec) {
        rec->waitFinished();
        const recorder::RecorderStatus status = rec->status();
        recorded = QString(" recorded=%1 dropped-reads=%2 %3")
                       .arg(status.scansWritten)
                       .arg(status.droppedReads)
                       .arg(QString::fromStdString(status.error));
    }
    const double pollsPerSecond = elapsed > 0 ? double(polled.polls) / elapsed : 0.0;
    const double cpuPerPoll = polled.polls ? cpu / double(polled.polls) : 0.0;
    const QByteArray ratio = bareCpuPerTick && *bareCpuPerTick > 0
                                 ? QByteArray::number(cpuPerPoll / *bareCpuPerTick, 'f', 2)
                                 : QByteArray("-");
    const double idealMs = library.realHz > 0 ? form.S.ScansPerRead / library.realHz * 1000 : 0;
    std::printf(
        "readings %s preset=%s seconds=%.0f polls/s=%.1f (%.1f%% of empty 1 ms timer "
        "%.1f/s at %.1f us/tick) delay mean=%.4f sd=%.4f max=%.3f ms ideal=%.4f ms (%d scans at "
        "%.3f Hz) caught-up=%ld/%ld cpu=%.2f%% of a core (%.1f us/poll, %s of the bare "
        "panel's cpu/tick) overruns=%llu timeouts=%llu errors=%llu vmhwm start=%lld 10s=%s "
        "end=%lld KiB%s\n",
        qPrintable(QGuiApplication::platformName()), preset.name, seconds, pollsPerSecond,
        100.0 * pollsPerSecond / timer.ticksPerSecond, timer.ticksPerSecond, timer.cpuPerTick * 1e6,
        delays.mean(), delays.sd(), delays.max(), idealMs, form.S.ScansPerRead, library.realHz,
        caughtUp, delays.count(), elapsed > 0 ? 100.0 * cpu / elapsed : 0.0, cpuPerPoll * 1e6,
        ratio.constData(), static_cast<unsigned long long>(library.overruns),
        static_cast<unsigned long long>(library.timeouts),
        static_cast<unsigned long long>(library.otherErrors), static_cast<long long>(peakAtStart),
        peakAt10s ? QByteArray::number(qlonglong(*peakAt10s)).constData() : "-",
        static_cast<long long>(peakAtEnd), qPrintable(recorded));
    if (monitor) {
        // Every delivered scan should be in the chart's store.
        std::printf("monitor preset=%s repaints/s=%.1f chart-scans=%llu of %llu delivered "
                    "store=%zu KiB\n",
                    preset.name, double(monitor->chart()->paints() - paintsAtStart) / runSeconds,
                    static_cast<unsigned long long>(monitor->store().scansAdded()),
                    static_cast<unsigned long long>(form.run().health().scans),
                    monitor->store().bytes() / 1024);
    }
    std::fflush(stdout);
    return {pollsPerSecond, cpuPerPoll};
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs the preset `repeats` times without and with the monitor, in turns, so that both see
// the same machine; prints the median of each turn's ratios.
void compareMonitor(const PresetRun &preset, double seconds, const TimerRate &timer, int repeats)
{
    std::vector<double> polls, cpu;
    for (int i = 0; i < repeats; ++i) {
        const PresetResult without = runPreset(preset, seconds, timer, std::nullopt, false, {});
        const PresetResult with = runPreset(preset, seconds, timer, std::nullopt, true, {});
        polls.push_back(with.pollsPerSecond / without.pollsPerSecond);
        cpu.push_back(with.cpuPerPoll / without.cpuPerPoll);
    }
    std::printf("monitor-cost %s preset=%s turns=%d polls/s with the monitor %.1f%% of without, "
                "cpu/poll %+.1f%% (medians)\n",
                qPrintable(QGuiApplication::platformName()), preset.name, repeats,
                100.0 * median(polls), 100.0 * (median(cpu) - 1));
    std::fflush(stdout);
}

// Runs the bare panel's program and the preset `repeats` times in turns; prints the median of
// the preset's CPU per poll over the bare panel's CPU per tick.
void compareBarePanel(const PresetRun &preset, double seconds, double timerSeconds,
                      const TimerRate &timer, const QProcessEnvironment &environment, int repeats)
{
    std::vector<double> ratios;
    for (int i = 0; i < repeats; ++i) {
        const std::optional<double> bare = barePanelInOwnProgram(timerSeconds, environment);
        const PresetResult run = runPreset(preset, seconds, timer, bare, false, {});
        if (bare && *bare > 0)
            ratios.push_back(run.cpuPerPoll / *bare);
    }
    std::printf("bare-panel-ratio %s preset=%s turns=%zu cpu/poll %.2f of the bare panel's "
                "cpu/tick (median)\n",
                qPrintable(QGuiApplication::platformName()), preset.name, ratios.size(),
                median(ratios));
    std::fflush(stdout);
}

// The preset's reads without the window, each stamped just before it as the poll does: in a
// plain loop, or from a 1 ms precise timer as the window's poll is.
void runBare(const PresetRun &preset, double seconds, bool timed)
{
    const device::VortaqLoad vortaq = openVortaq();
    MeasuringLibrary library(*vortaq.library);
    const acquisition::Preset &p = preset.settings;
    auto block = acquisition::buildConfigBlock(p.channelCount, p.configByte19);
    std::uint32_t size = std::uint32_t(block.size());
    double rate = p.rate;
    if (library.ADC_FullStartRing(device::TargetDevice, block.data(), &size, vortaq::kNoStreamFile,
                                  &rate, acquisition::kRingBytes,
                                  std::uint32_t(p.ringOption)) != device::kSuccess)
        return;
    std::vector<double> samples(std::size_t(p.scansPerRead) * std::size_t(p.channelCount));
    Stats delays;
    long reads = 0;
    QElapsedTimer wall, stamp;
    auto read = [&] {
        const double ms = double(stamp.nsecsElapsed()) * 1e-6;
        stamp.restart();
        if (++reads > 2)
            delays.add(ms);
        std::uint32_t scans = std::uint32_t(p.scansPerRead);
        library.ADC_ReadData(device::TargetDevice, block.data(), &scans, samples.data(),
                             acquisition::kReadTimeoutSeconds);
    };
    const double cpuAtStart = processCpuSeconds();
    wall.start();
    stamp.start();
    if (timed) {
        QTimer timer;
        timer.setInterval(1);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, read);
        timer.start();
        runEventLoopFor(seconds);
    } else {
        while (double(wall.nsecsElapsed()) * 1e-9 < seconds)
            read();
    }
    library.ADC_BulkContinuousEnd(device::TargetDevice, nullptr);
    const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
    std::printf("readings %s preset=%s seconds=%.0f reads/s=%.1f delay mean=%.4f sd=%.4f "
                "max=%.3f ms ideal=%.4f ms cpu=%.2f%% of a core overruns=%llu timeouts=%llu\n",
                timed ? "bare-timer" : "bare", preset.name, seconds, double(reads) / elapsed,
                delays.mean(), delays.sd(), delays.max(), p.scansPerRead / library.realHz * 1000,
                100.0 * (processCpuSeconds() - cpuAtStart) / elapsed,
                static_cast<unsigned long long>(library.overruns),
                static_cast<unsigned long long>(library.timeouts));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // The environment as given, for the bare program; then this one set up as the window's
    // program sets itself up.
    const QProcessEnvironment given = QProcessEnvironment::systemEnvironment();
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    const bool barePanel = std::any_of(
        argv + 1, argv + argc, [](const char *a) { return std::strcmp(a, "--bare-panel") == 0; });
    if (!barePanel)
        sendPixelsOverTheConnection();
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"seconds", "Seconds each preset runs.", "n", "10"});
    parser.addOption({"timer-seconds", "Seconds the empty timer runs.", "n", "5"});
    parser.addOption({"bare", "Read in a plain loop without the window."});
    parser.addOption({"bare-timer", "Read from a 1 ms timer without the window."});
    parser.addOption({"monitor", "Keep the Stream Monitor open, its chart visible."});
    parser.addOption({"compare-monitor",
                      "Run each preset N times without and with the "
                      "monitor in turns; print the medians of the ratios.",
                      "n"});
    parser.addOption({"compare-bare-panel",
                      "Run the bare panel and each preset N times in "
                      "turns; print the median ratio.",
                      "n"});
    parser.addOption({"record", "Record the window's runs to an HDF5 file.", "file"});
    parser.addOption({"bare-panel", "Only repaint a bare panel from a 1 ms timer, for "
                                    "--timer-seconds."});
    parser.addPositionalArgument("presets", "startup, 31k, 25k, test; all when none given.");
    parser.process(app);
    const double seconds = parser.value("seconds").toDouble();
    const double timerSeconds = parser.value("timer-seconds").toDouble();
    if (barePanel) {
        printBarePanel(timerSeconds, barePanelRate(timerSeconds));
        return 0;
    }
    QStringList names = parser.positionalArguments();
    if (names.isEmpty())
        for (const PresetRun &p : kPresets)
            names << p.name;

    const bool bare = parser.isSet("bare") || parser.isSet("bare-timer");
    const TimerRate timer = bare ? TimerRate{} : emptyTimerRate(timerSeconds);
    const bool compares = parser.isSet("compare-monitor") || parser.isSet("compare-bare-panel");
    const std::optional<double> bareCpuPerTick =
        bare || compares ? std::nullopt : barePanelInOwnProgram(timerSeconds, given);
    for (const QString &name : names) {
        const auto *preset = std::find_if(std::begin(kPresets), std::end(kPresets),
                                          [&](const PresetRun &p) { return name == p.name; });
        if (preset == std::end(kPresets)) {
            std::fprintf(stderr, "unknown preset %s\n", qPrintable(name));
            return 2;
        }
        if (bare)
            runBare(*preset, seconds, parser.isSet("bare-timer"));
        else if (parser.isSet("compare-monitor"))
            compareMonitor(*preset, seconds, timer, parser.value("compare-monitor").toInt());
        else if (parser.isSet("compare-bare-panel"))
            compareBarePanel(*preset, seconds, timerSeconds, timer, given,
                             parser.value("compare-bare-panel").toInt());
        else
            runPreset(*preset, seconds, timer, bareCpuPerTick, parser.isSet("monitor"),
                      parser.value("record"));
    }
    return 0;
}
