// A long run of the real window at its start-up values with the Stream Monitor open and its
// Record panel recording, against the real stand-in library. Once a minute one line: resident
// memory, polls per second, CPU, scans delivered, lost and recorded, reads dropped. At the end
// the drift of resident memory after the first minute, the poll rate of the first and the last
// five minutes, and the recording's rows and gaps read back against the scans the window
// delivered and lost.
//
//   window_hour_run [--minutes N=60] [--file PATH=/tmp/window_hour_run.h5] [--keep]
//                   [--no-record]
//
// Exits 0 when no read was dropped, the file holds every delivered scan and its gaps every
// lost one, else 1.
#include "counting_library.h"
#include "load_report.h"
#include "main_window.h"
#include "process_stats.h"
#include "record_panel.h"
#include "recording_reader.h"
#include "stream_monitor.h"
#include "vortaq_loader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

struct Minute {
    int minute = 0;
    std::int64_t rssKiB = 0;
    double pollsPerSecond = 0;
    double cpuPercent = 0; // of one core, the whole process
    std::uint64_t scans = 0;
    std::uint64_t lost = 0;
    std::uint64_t recorded = 0;
    std::uint64_t dropped = 0;
};

void runEventLoopFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Takes a line each minute from the window, the run and the recording.
class MinuteLog {
public:
    MinuteLog(TForm1 &form, const monitor::RecordPanel &record) : form_(form), record_(record) {}

    void begin()
    {
        polls_ = form_.S.PollCount;
        cpu_ = processCpuSeconds();
        wall_.start();
    }

    void take()
    {
        const double seconds = double(wall_.nsecsElapsed()) * 1e-9;
        const double cpu = processCpuSeconds();
        const std::int32_t polls = form_.S.PollCount;
        Minute m;
        m.minute = int(minutes_.size()) + 1;
        m.rssKiB = residentKiB();
        m.pollsPerSecond = double(std::uint32_t(polls) - std::uint32_t(polls_)) / seconds;
        m.cpuPercent = 100.0 * (cpu - cpu_) / seconds;
        m.scans = form_.run().health().scans;
        m.lost = form_.run().health().scansLost;
        if (const auto status = record_.recordingStatus()) {
            m.recorded = status->scansWritten;
            m.dropped = status->droppedReads;
        }
        std::printf("hour minute=%d rss=%lld KiB polls/s=%.1f cpu=%.1f%% scans=%llu lost=%llu "
                    "recorded=%llu dropped-reads=%llu\n",
                    m.minute, static_cast<long long>(m.rssKiB), m.pollsPerSecond, m.cpuPercent,
                    static_cast<unsigned long long>(m.scans),
                    static_cast<unsigned long long>(m.lost),
                    static_cast<unsigned long long>(m.recorded),
                    static_cast<unsigned long long>(m.dropped));
        std::fflush(stdout);
        minutes_.push_back(m);
        polls_ = polls;
        cpu_ = cpu;
        wall_.restart();
    }

    const std::vector<Minute> &minutes() const { return minutes_; }

private:
    TForm1 &form_;
    const monitor::RecordPanel &record_;
    std::vector<Minute> minutes_;
    std::int32_t polls_ = 0;
    double cpu_ = 0;
    QElapsedTimer wall_;
};

// Mean polls per second over minutes [first, last).
double meanPollRate(const std::vector<Minute> &minutes, std::size_t first, std::size_t last)
{
    double sum = 0;
    for (std::size_t i = first; i < last; ++i)
        sum += minutes[i].pollsPerSecond;
    return last > first ? sum / double(last - first) : 0.0;
}

void printMemory(const std::vector<Minute> &minutes)
{
    if (minutes.size() < 2)
        return;
    const Minute &first = minutes.front();
    const Minute &last = minutes.back();
    const auto [low, high] =
        std::minmax_element(minutes.begin() + 1, minutes.end(),
                            [](const Minute &a, const Minute &b) { return a.rssKiB < b.rssKiB; });
    const double hours = double(last.minute - first.minute) / 60.0;
    std::printf("hour rss after minute 1: %lld KiB, at the end %lld KiB, drift %+lld KiB "
                "(%+.0f KiB an hour), lowest %lld highest %lld KiB after minute 1\n",
                static_cast<long long>(first.rssKiB), static_cast<long long>(last.rssKiB),
                static_cast<long long>(last.rssKiB - first.rssKiB),
                double(last.rssKiB - first.rssKiB) / hours, static_cast<long long>(low->rssKiB),
                static_cast<long long>(high->rssKiB));
}

void printPollRates(const std::vector<Minute> &minutes)
{
    const std::size_t n = minutes.size();
    const std::size_t span = std::min<std::size_t>(5, n);
    std::printf("hour polls/s first %zu minutes %.1f, last %zu minutes %.1f\n", span,
                meanPollRate(minutes, 0, span), span, meanPollRate(minutes, n - span, n));
}

// Reads the recording back: its rows against the delivered scans, its gap table against the
// lost ones, and the reads the recorder dropped. True when all agree and none was dropped.
bool checkRecording(const QString &path, const acquisition::StreamHealth &health,
                    const std::optional<recorder::RecorderStatus> &status)
{
    recorder::RecordingReader reader;
    const std::uint64_t rows = reader.open(path.toStdString()) ? reader.scanRows() : 0;
    std::uint64_t gapScans = 0; // the scans the file's gap table says are missing
    for (const recorder::layout::GapRow &gap : reader.gaps())
        gapScans += gap.count;
    const std::uint64_t dropped = status ? status->droppedReads : 0;
    std::printf(
        "hour delivered scans %llu, file rows %llu (%s), reads %llu, dropped reads %llu, "
        "scans lost %llu in %llu overruns, the file's gaps %llu scans (%s)%s%s\n",
        static_cast<unsigned long long>(health.scans), static_cast<unsigned long long>(rows),
        rows == health.scans ? "equal" : "DIFFERENT", static_cast<unsigned long long>(health.reads),
        static_cast<unsigned long long>(dropped), static_cast<unsigned long long>(health.scansLost),
        static_cast<unsigned long long>(health.overruns), static_cast<unsigned long long>(gapScans),
        gapScans == health.scansLost ? "equal" : "DIFFERENT", reader.failed() ? ", " : "",
        reader.error().c_str());
    return status && dropped == 0 && rows == health.scans && gapScans == health.scansLost &&
           health.scans > 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("minutes"), QStringLiteral("Minutes to run."),
                      QStringLiteral("N"), QStringLiteral("60")});
    parser.addOption({QStringLiteral("file"), QStringLiteral("The recording."),
                      QStringLiteral("PATH"), QStringLiteral("/tmp/window_hour_run.h5")});
    parser.addOption({QStringLiteral("keep"), QStringLiteral("Keep the recording.")});
    parser.addOption({QStringLiteral("no-record"),
                      QStringLiteral("Leave the Record panel alone: what recording adds.")});
    parser.process(app);
    const int minutes = std::max(1, parser.value(QStringLiteral("minutes")).toInt());
    const QString path = parser.value(QStringLiteral("file"));
    QFile::remove(path);

    const device::VortaqLoad vortaq = device::loadVortaq();
    if (!vortaq.ok()) {
        std::fprintf(stderr, "window_hour_run: %s\n", device::loadFailureText(vortaq).c_str());
        return 2;
    }
    device::CountingLibrary counting(*vortaq.library); // as the program wraps it
    TForm1 form(counting);
    form.show();
    monitor::StreamMonitor monitor(form.run(), &counting, QStringLiteral("libvortaq.so"));
    monitor::RecordPanel &record = *monitor.recordPanel();
    record.setFileChooser([&path](QWidget *, const QString &) { return path; });
    monitor.show();
    runEventLoopFor(0.3);

    const bool recording = !parser.isSet(QStringLiteral("no-record"));
    if (recording)
        record.recordButton()->click(); // records from the next start
    MinuteLog log(form, record);
    QTimer everyMinute;
    everyMinute.setInterval(60'000);
    QObject::connect(&everyMinute, &QTimer::timeout, [&] { log.take(); });
    form.butStart->click();
    log.begin();
    everyMinute.start();
    runEventLoopFor(60.0 * minutes + 1.0);
    everyMinute.stop();
    form.butEnd->click();
    record.stopButton()->click();

    printMemory(log.minutes());
    printPollRates(log.minutes());
    const acquisition::StreamHealth &health = form.run().health();
    if (!recording) {
        std::printf("hour delivered scans %llu, scans lost %llu in %llu overruns, no recording\n",
                    static_cast<unsigned long long>(health.scans),
                    static_cast<unsigned long long>(health.scansLost),
                    static_cast<unsigned long long>(health.overruns));
        return health.scans > 0 ? 0 : 1;
    }
    const bool ok = checkRecording(path, health, record.recordingStatus());
    if (!parser.isSet(QStringLiteral("keep")))
        QFile::remove(path);
    return ok ? 0 : 1;
}
