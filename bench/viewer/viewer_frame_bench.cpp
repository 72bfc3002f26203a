// The recording viewer's frames on recordings of 16 channels x 31,250 Hz that it makes itself
// (a minute and an hour by default; removed at the end unless --keep): the time from opening
// to the first whole view, a pan frame and a zoom frame (fetch and draw) at several zooms,
// cursor statistics over a span, and the process's peak memory. The trace view is 1920 plot
// columns wide, drawn offscreen.
//   viewer_frame_bench [--minutes M...] [--folder DIR] [--keep] [--frames N]
#include "recording_view.h"
#include "recording_writer.h"
#include "trace_geometry.h"
#include "trace_view.h"

#include <QApplication>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kChannels = 16;
constexpr double kRate = 31250;
constexpr int kPlotColumns = 1920;

double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// On Linux ru_maxrss is in KiB. It is a high-water mark that never falls, so the figure for a
// second recording also covers the first.
long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A slow wave per channel with a spike now and then, in reads of 6250 scans, and one overrun
// gap of a second in the middle.
bool writeRecording(const std::string &path, double seconds)
{
    acquisition::RunStart start;
    start.settings.rateHz = kRate;
    start.settings.channelCount = kChannels;
    start.settings.scansPerRead = 6250;
    start.realRateHz = kRate;
    start.wallClock = std::chrono::system_clock::now();
    recorder::RecordingWriter writer;
    if (!writer.create(path, start, {"bench", "bench"}))
        return false;
    const auto total = std::uint64_t(seconds * kRate);
    // Dividing and multiplying by 6250 puts the gap on a read boundary, which the loop must hit
    // exactly to notice it. One minute has 1,875,000 scans; half is 937,500, or 150 whole reads.
    const std::uint64_t gapAt = total / 2 / 6250 * 6250, gapScans = std::uint64_t(kRate);
    recorder::QueuedRead read;
    read.samples.resize(6250 * kChannels);
    for (std::uint64_t first = 0; first < total; first += 6250) {
        // The skipped scans are never written; the gap row travels with the first read after them.
        // For one minute, first jumps from 937,500 to 968,750. The gap is five reads long, so
        // later reads stay on multiples of 6250.
        if (first == gapAt) {
            recorder::layout::GapRow gap;
            gap.firstScan = first;
            gap.count = gapScans;
            gap.exact = 1;
            read.gaps = {gap};
            first += gapScans;
        } else {
            read.gaps.clear();
        }
        read.firstScan = first;
        read.scans = 6250;
        read.seconds = double(first) / kRate;
        for (std::uint32_t s = 0; s < read.scans; ++s)
            for (int c = 0; c < kChannels; ++c) {
                const double t = double(first + s) / kRate;
                // Channel 0 swings at 0.1 Hz and channel 15 at 0.85 Hz. The second term adds a
                // ripple of 0 to 0.06 that repeats every seven scans, so neighbouring samples
                // differ even where the wave is flat.
                double v = 5 * std::sin(2 * M_PI * (0.1 + c * 0.05) * t) + 0.01 * ((first + s) % 7);
                if ((first + s + std::uint64_t(c) * 977) % 1'000'003 == 0)
                    v = 9.5; // a spike of one sample
                // Rounds to steps of 1/3276.8, which is 20/65536. The spike of 9.5 becomes 31130
                // steps, about 9.5001.
                read.samples[s * kChannels + std::size_t(c)] = std::round(v * 3276.8) / 3276.8;
            }
        writer.add(read);
        // Writing once 250,000 scans have gathered, 40 reads, keeps memory bounded however long
        // the recording is.
        if (writer.bufferedScans() >= 250'000 && !writer.write(false))
            return false;
    }
    // Writes what is left below that threshold; the file is closed here only if this succeeds.
    return writer.write(true) && writer.close();
}

struct Times {
    double median = 0, worst = 0;
};

// Takes a copy because sorting would disturb the caller's order. The list must not be empty, which
// main ensures by allowing no fewer than one frame. With an even count the median is the upper of
// the two middle values: the 21st of 40.
Times timesOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

// The clock starts before the file is opened and stops after the first frame is rendered, so the
// opening time includes building the trace view and its channel names.
void measure(const std::string &name, const std::string &path, int frames)
{
    const auto opened = Clock::now();
    recorder::RecordingView view;
    if (!view.open(path)) {
        std::printf("viewer %-6s cannot open: %s\n", name.c_str(), view.error().c_str());
        return;
    }
    // Declared after view, so it is destroyed first and the pointer it is given below does not
    // outlive the recording.
    viewer::TraceView traces;
    // The labels take their width out of the widget, so it is added here to leave the intended
    // number of plot columns.
    traces.resize(kPlotColumns + viewer::kLabelWidth, 900);
    std::vector<int> channels(kChannels);
    QStringList names;
    for (int c = 0; c < kChannels; ++c) {
        channels[std::size_t(c)] = c;
        names << QStringLiteral("Ch %1").arg(c);
    }
    traces.setChannels(channels, names);
    traces.setRecording(&view);
    traces.span().zoomToFit();
    traces.renderFrame();
    const double openMs = msSince(opened);
    std::printf("viewer %-6s open to the first whole view %8.1f ms (%d plot columns, %llu scans)\n",
                name.c_str(), openMs, traces.plotWidth(), (unsigned long long)view.length());

    struct Zoom {
        const char *name;
        double seconds;
    };
    // Zero seconds stands for the whole recording.
    for (const Zoom z : {Zoom{"whole", 0}, Zoom{"10 s", 10}, Zoom{"1 s", 1}, Zoom{"50 ms", 0.05},
                         Zoom{"20 ms", 0.02}}) {
        // A third of the way in rather than the centre: scan 625,000 for one minute. The span
        // shown starts here.
        const double middle = double(view.length()) / 3;
        if (z.seconds > 0)
            traces.span().showSpan(middle, middle + z.seconds * kRate);
        else
            traces.span().zoomToFit();
        // Rendered outside the timing, so the jump to a new zoom does not count as a pan or zoom
        // frame.
        traces.renderFrame();
        std::vector<double> pans, zooms;
        for (int i = 0; i < frames; ++i) {
            auto t = Clock::now();
            // Alternating directions keep the view near its starting place instead of walking it
            // to an end of the recording.
            traces.span().panPixels(i % 2 ? -37 : 37);
            traces.renderFrame();
            pans.push_back(msSince(t));
            t = Clock::now();
            // The factors undo each other, 0.8 x 1.25 = 1, so the zoom level does not drift over
            // many frames.
            traces.span().zoom(i % 2 ? 1.25 : 0.8, kPlotColumns / 2.0);
            traces.renderFrame();
            zooms.push_back(msSince(t));
        }
        const Times pan = timesOf(pans), zoom = timesOf(zooms);
        std::printf("viewer %-6s %-6s pan frame median %6.2f ms worst %6.2f ms; zoom frame median "
                    "%6.2f ms worst %6.2f ms\n",
                    name.c_str(), z.name, pan.median, pan.worst, zoom.median, zoom.worst);
    }
    for (const double asked : {0.01, 1.0, 60.0, 3600.0}) {
        // At most the whole but a few scans at either end.
        const auto wanted = std::min(std::uint64_t(asked * kRate), view.length() - 7);
        const double seconds = double(wanted) / kRate;
        // Starting three scans in leaves at least four at the far end, since wanted is at most the
        // length less seven.
        const std::uint64_t first = view.firstScan() + 3; // ragged edges on both ends
        const auto t = Clock::now();
        const auto stats = view.spanStatistics(first, first + wanted);
        std::printf("viewer %-6s cursor statistics over %9.2f s %8.2f ms (%zu channels)\n",
                    name.c_str(), seconds, msSince(t), stats.size());
        // The span was cut to fit, so longer ones would only repeat it. One minute asks for
        // 1,875,000 scans, gets 1,874,993 and stops before 3600 s.
        if (wanted < std::uint64_t(asked * kRate))
            break;
    }
    {
        // The recording view's part of a whole-view frame.
        std::vector<double> ms;
        // Fetches without drawing, so comparing this with the whole-view frames above shows how
        // much of a frame is drawing.
        for (int i = 0; i < frames; ++i) {
            const auto t = Clock::now();
            view.columns(channels, view.firstScan(), view.endScan(), kPlotColumns);
            ms.push_back(msSince(t));
        }
        const Times whole = timesOf(ms);
        std::printf("viewer %-6s columns of the whole view median %6.2f ms worst %6.2f ms\n",
                    name.c_str(), whole.median, whole.worst);
    }
    std::printf("viewer %-6s peak memory %ld KiB\n", name.c_str(), peakRssKiB());
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the QApplication is constructed, which is when Qt chooses its platform;
    // this lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<double> minutes;
    std::string folder = std::filesystem::temp_directory_path();
    bool keep = false;
    int frames = 40;
    // An option that takes a value consumes the next argument too. If it comes last with no value,
    // it falls through to the usage message.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--minutes" && i + 1 < argc)
            minutes.push_back(std::stod(argv[++i]));
        else if (a == "--folder" && i + 1 < argc)
            folder = argv[++i];
        else if (a == "--frames" && i + 1 < argc)
            frames = std::max(1, std::stoi(argv[++i]));
        else if (a == "--keep")
            keep = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--minutes M...] [--folder DIR] [--keep] [--frames N]\n",
                         argv[0]);
            return 1;
        }
    }
    if (minutes.empty())
        minutes = {1, 60};
    for (const double m : minutes) {
        const std::string name =
            m >= 60 ? std::to_string(int(m / 60)) + "h" : std::to_string(int(m)) + "min";
        const std::string path = folder + "/viewer_frame_bench_" + name + ".h5";
        // A recording already at this path is measured as it is, which is how one left by --keep
        // gets reused. Without --keep it is removed afterwards, even if this run did not write it.
        if (!std::filesystem::exists(path)) {
            const auto t = Clock::now();
            if (!writeRecording(path, m * 60)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("viewer %-6s recording written in %.1f s: %s\n", name.c_str(),
                        msSince(t) / 1000, path.c_str());
        }
        measure(name, path, frames);
        if (!keep)
            std::filesystem::remove(path);
    }
    return 0;
}
