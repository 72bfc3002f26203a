// The viewer's window on recordings written through the recorder's writer: what it shows on
// opening, the cursors moved by key and their figures against brute force, markers saved and
// the view restored, export of the span between the cursors, following a file that grows.
#include "cursor_panel.h"
#include "figure_label.h"
#include "recording_writer.h"
#include "trace_view.h"
#include "viewer_window.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <fstream>

namespace {

constexpr int kChannels = 3;
constexpr double kRate = 1000;

// Channel c of stream scan s.
float sampleOf(std::uint64_t s, int c)
{
    // The remainder runs from 0 to 199 and repeats after 200 scans, so channel 0 spans -1 to 0.99
    // V and channel 2, three times as steep, -1 to 4.97 V. Scan 1 of channel 0 gives 37 / 100 - 1
    // = -0.63 V. The tests recompute expected figures from this function.
    return float(c + 1) * float((s * 37 + std::uint64_t(c) * 11) % 200) / 100.0f - 1.0f;
}

// Writes scans [0, gapAt) and [gapAt + gapScans, total) of the stream in reads of 500 scans, the
// space between them an overrun. Leaves the writer open (the file still being written) when asked.
class Written {
public:
    // gapAt has to be a multiple of 500, because the gap is added when a read starts exactly
    // there; with gapScans 0 there is no gap. A failed create shows through ok(), which a test
    // checks before writing.
    Written(const std::string &path, std::uint64_t total, std::uint64_t gapAt,
            std::uint64_t gapScans)
        : total_(total), gapAt_(gapAt), gapScans_(gapScans)
    {
        acquisition::RunStart start;
        start.settings.rateHz = kRate;
        start.settings.channelCount = kChannels;
        start.settings.scansPerRead = 500;
        start.realRateHz = kRate;
        start.wallClock = std::chrono::system_clock::now();
        ok_ = writer_.create(path, start, {"test", "test"});
    }
    // Carries on from where the last call stopped, so a test can let the file grow in stages.
    // Reads are whole: an end that is no multiple of 500 is overshot.
    bool writeUpTo(std::uint64_t end)
    {
        recorder::QueuedRead read;
        for (; next_ < std::min(end, total_); next_ += 500) {
            read.gaps.clear();
            // The gap travels with the read that follows it. For a gap of 1000 at 10,000 the
            // position jumps to 11,000, and that read starts there.
            if (next_ == gapAt_ && gapScans_) {
                recorder::layout::GapRow gap;
                gap.firstScan = next_;
                gap.count = gapScans_;
                gap.exact = 1;
                read.gaps.push_back(gap);
                next_ += gapScans_;
            }
            read.firstScan = next_;
            read.scans = 500;
            read.samples.clear();
            for (std::uint64_t s = next_; s < next_ + 500; ++s)
                for (int c = 0; c < kChannels; ++c)
                    read.samples.push_back(sampleOf(s, c));
            writer_.add(read);
        }
        return writer_.write(true);
    }
    bool close() { return writer_.close(); }
    bool ok() const { return ok_; }
    bool recorded(std::uint64_t s) const { return s < gapAt_ || s >= gapAt_ + gapScans_; }

private:
    recorder::RecordingWriter writer_;
    std::uint64_t total_, gapAt_, gapScans_;
    std::uint64_t next_ = 0;
    bool ok_ = false;
};

class ViewerWindowTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test's body from running without a folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::string path(const char *name) const { return dir.filePath(name).toStdString(); }

    // A finished recording of 20,000 scans with a gap of 1000 at 10,000.
    std::string finished()
    {
        const std::string file = path("finished.h5");
        Written w(file, 20'000, 10'000, 1000);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The order matters: the scans are written before the file is closed.
        EXPECT_TRUE(w.ok() && w.writeUpTo(20'000) && w.close());
        return file;
    }

    // A missing label comes back as a text of its own, so a wrong name shows as a failed
    // comparison instead of a null pointer being followed.
    QString value(const char *name) const
    {
        FigureLabel *label = window.cursorPanel()->value(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("(none)");
    }

    // Declared before the window and so destroyed after it: the window is gone by the time the
    // folder and its files are removed.
    QTemporaryDir dir;
    viewer::ViewerWindow window;
};

TEST_F(ViewerWindowTest, OpensOnTheWholeRecordingWithEveryChannel)
{
    ASSERT_TRUE(window.openFile(QString::fromStdString(finished())))
        << window.lastError().toStdString();
    EXPECT_EQ(window.windowTitle(), "finished.h5 - Recording Viewer");
    EXPECT_EQ(window.channelList()->count(), kChannels);
    const viewer::ViewSpan &span = window.traces()->span();
    EXPECT_EQ(span.start(), 0);
    EXPECT_EQ(span.total(), 20'000); // the gap's scans included
    EXPECT_EQ(span.mode(), viewer::ViewSpan::Mode::Whole);
    EXPECT_NE(value("dT"), "");
}

TEST_F(ViewerWindowTest, AFileThatIsNoRecordingIsRefusedWithItsName)
{
    const std::string bad = path("bad.h5");
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the window opens it.
    std::ofstream(bad) << "not a recording";
    EXPECT_FALSE(window.openFile(QString::fromStdString(bad)));
    EXPECT_TRUE(window.lastError().contains(QStringLiteral("bad.h5")))
        << window.lastError().toStdString();
}

// Brute force over the recorded scans [a, b] of channel c.
struct Brute {
    // Starting at the infinities lets the first sample replace both min and max.
    double min = INFINITY, max = -INFINITY, sum = 0, squares = 0;
    std::uint64_t n = 0;
};

TEST_F(ViewerWindowTest, CursorsMovedByKeyGiveTheFiguresOfTheScansBetweenThem)
{
    ASSERT_TRUE(window.openFile(QString::fromStdString(finished())));
    // The size settles how many scans a pixel covers, and the key's step below depends on that.
    window.resize(1400, 900);
    window.show();
    viewer::TraceView *traces = window.traces();
    traces->setCursor(0, 9'000);
    traces->setCursor(1, 12'000); // across the gap
    // B makes the second cursor the active one; Ctrl+Right then moves it by the scans of one
    // pixel, rounded, and by at least one scan.
    QTest::keyClick(traces, Qt::Key_B);
    QTest::keyClick(traces, Qt::Key_Right, Qt::ControlModifier);
    const std::uint64_t b = traces->cursor(1);
    EXPECT_GT(b, 12'000u);
    Brute brute;
    const auto perStep = std::uint64_t(std::max(1.0, std::round(traces->span().scansPerPixel())));
    EXPECT_EQ(b, 12'000 + perStep);
    // Both cursor scans count, the gap's do not: 1000 scans from 9,000 to 9,999, then those from
    // 11,000 up to and including b.
    for (std::uint64_t s = 9'000; s <= b; ++s)
        if (s < 10'000 || s >= 11'000) {
            const double v = sampleOf(s, 2);
            brute.min = std::min(brute.min, v);
            brute.max = std::max(brute.max, v);
            brute.sum += v;
            brute.squares += v * v;
            ++brute.n;
        }
    // Expected values pass through siText as well, so the figures must agree in the digits shown,
    // not to the last bit. Scan 9,000 at 1000 Hz is 9 s.
    EXPECT_EQ(value("Cursor A"), viewer::siText(9.0, "s"));
    EXPECT_EQ(value("dT"), viewer::siText(double(b - 9'000) / kRate, "s"));
    EXPECT_EQ(value("Ch 2 min"), viewer::siText(brute.min, "V"));
    EXPECT_EQ(value("Ch 2 max"), viewer::siText(brute.max, "V"));
    EXPECT_EQ(value("Ch 2 mean"), viewer::siText(brute.sum / double(brute.n), "V"));
    EXPECT_EQ(value("Ch 2 RMS"), viewer::siText(std::sqrt(brute.squares / double(brute.n)), "V"));
    EXPECT_EQ(value("Ch 2 p-p"), viewer::siText(brute.max - brute.min, "V"));
    // B minus A, so the sign tells whether the signal rose or fell between the cursors.
    EXPECT_EQ(value("Ch 2 dV"), viewer::siText(double(sampleOf(b, 2)) - sampleOf(9'000, 2), "V"));

    traces->setCursor(0, 10'200); // in the gap: no sample at A
    // Recorded scans remain between the cursors from 11,000 on, but dV needs a sample at both
    // ends.
    EXPECT_EQ(value("Ch 0 dV"), "-");
}

// One view of a file at a time in a process: each window is gone before the next opens it.
TEST_F(ViewerWindowTest, MarkersAndTheViewAreSavedOnlyWhenAskedAndComeBackOnReopening)
{
    const QString file = QString::fromStdString(finished());
    // Answers in place of the user, so that adding a marker does not wait for a typed note.
    const auto note = [](QWidget *, const QString &) { return QStringLiteral("spike here"); };
    const auto marked = [&](viewer::ViewerWindow &w) {
        EXPECT_TRUE(w.openFile(file)) << w.lastError().toStdString();
        w.setNoteAsker(note);
        // The marker lands on the active cursor, so that cursor is placed and made active before
        // addMarker(); the reopened file has to return scan 4,321. The span is set here for the
        // later check that the view comes back.
        w.traces()->setCursor(0, 4'321);
        w.traces()->setActiveCursor(0);
        w.traces()->showStreamSpan(3'000, 6'000);
        w.traces()->moved();
        w.addMarker();
        EXPECT_EQ(w.markerList()->count(), 1);
    };
    {
        // Closed again without saving: the next window must find no marker in the file.
        viewer::ViewerWindow unsaved;
        marked(unsaved);
    }
    // Declared outside the blocks because it has to outlive the window it is read from.
    recorder::ViewSpan shown;
    {
        viewer::ViewerWindow again;
        ASSERT_TRUE(again.openFile(file));
        EXPECT_EQ(again.markerList()->count(), 0) << "saved before the user saved";
        marked(again);
        // Read before saving, as the span really shown; the view may fit the 3,000 to 6,000 asked
        // for to its own columns, so the reopened view is compared with this and not with the
        // request.
        shown = again.traces()->streamSpan();
        ASSERT_TRUE(again.saveMarkers()) << again.lastError().toStdString();
    }
    {
        viewer::ViewerWindow reopened;
        ASSERT_TRUE(reopened.openFile(file));
        ASSERT_EQ(reopened.markerList()->count(), 1);
        EXPECT_TRUE(reopened.markerList()->item(0)->text().contains("spike here"));
        EXPECT_EQ(reopened.recording().markers().at(0).scan, 4'321u);
        const recorder::ViewSpan restored = reopened.traces()->streamSpan();
        EXPECT_NEAR(double(restored.firstScan), double(shown.firstScan), 2);
        EXPECT_NEAR(double(restored.endScan), double(shown.endScan), 2);
        // Delete in the list removes it; saved, it is gone from the file.
        reopened.show();
        // The key acts on the current row of the list that receives it, so the row is selected and
        // the list focused first.
        reopened.markerList()->setCurrentRow(0);
        reopened.markerList()->setFocus();
        QTest::keyClick(reopened.markerList(), Qt::Key_Delete);
        EXPECT_EQ(reopened.markerList()->count(), 0);
        // Deleting changes the list in the window; it takes this save for the file to lose the
        // marker, which the fixture's window then confirms on opening it.
        ASSERT_TRUE(reopened.saveMarkers()) << reopened.lastError().toStdString();
    }
    ASSERT_TRUE(window.openFile(file));
    EXPECT_EQ(window.markerList()->count(), 0);
}

TEST_F(ViewerWindowTest, ExportsTheScansBetweenTheCursorsAsCsv)
{
    ASSERT_TRUE(window.openFile(QString::fromStdString(finished())));
    const QString out = dir.filePath("span.csv");
    // Supplies the file name directly, so the export runs without a dialog that nobody would
    // answer.
    window.setSaveChooser(
        [&](QWidget *, const QString &, const QString &, const QString &) { return out; });
    window.traces()->setCursor(0, 9'990);
    window.traces()->setCursor(1, 11'009); // 10 scans, the gap, 10 scans
    ASSERT_TRUE(window.exportCsv()) << window.lastError().toStdString();
    std::ifstream in(out.toStdString());
    std::string line;
    int lines = 0;
    while (std::getline(in, line))
        ++lines;
    // The span covers 1,020 scans of the stream, but the 1,000 in the gap get no line: scans 9,990
    // to 9,999 and 11,000 to 11,009 remain.
    EXPECT_EQ(lines, 1 + 20) << "a header and one line per recorded scan";
}

TEST_F(ViewerWindowTest, ExportsTheSpanAsARecordingThatOpensWithItsGap)
{
    const QString out = dir.filePath("span.h5");
    {
        viewer::ViewerWindow source;
        ASSERT_TRUE(source.openFile(QString::fromStdString(finished())));
        source.setSaveChooser(
            [&](QWidget *, const QString &, const QString &, const QString &) { return out; });
        // The ends are put in order by the export: 9,900 to 9,999 and 11,000 to 11,099 make the
        // 200 recorded scans expected below, with the whole gap of 1,000 between them.
        source.traces()->setCursor(0, 11'099); // B before A: the span is the same
        source.traces()->setCursor(1, 9'900);
        ASSERT_TRUE(source.exportRecording()) << source.lastError().toStdString();
    }
    // Opened after the source window is gone, since one process views one file at a time.
    ASSERT_TRUE(window.openFile(out)) << window.lastError().toStdString();
    EXPECT_EQ(window.recording().recordedScans(), 200u);
    ASSERT_EQ(window.recording().gaps().size(), 1u);
    EXPECT_EQ(window.recording().gaps()[0].count, 1000u);
}

// The keys of the trace view, as the View menu names them.
TEST_F(ViewerWindowTest, KeysZoomPanAndFindTheGap)
{
    ASSERT_TRUE(window.openFile(QString::fromStdString(finished())));
    window.resize(1400, 900);
    window.show();
    viewer::TraceView *traces = window.traces();
    // A reference, so each check below sees the span as the key before it left it.
    const viewer::ViewSpan &span = traces->span();
    QTest::keyClick(traces, Qt::Key_Up);
    // Up halves the view, 20,000 to 10,000 scans. Zoomed out, a column holds a whole number of
    // scans, which can shift the length by half a scan for each pixel of width.
    EXPECT_NEAR(span.length(), 10'000, span.width() / 2.0);
    QTest::keyClick(traces, Qt::Key_Home);
    EXPECT_EQ(span.start(), 0);
    QTest::keyClick(traces, Qt::Key_Right);
    // Right pans by a tenth of the view: about 1,000 scans from a start of 0.
    EXPECT_NEAR(span.start(), span.length() / 10, span.scansPerPixel());
    QTest::keyClick(traces, Qt::Key_End);
    EXPECT_GE(span.end(), span.total());
    EXPECT_EQ(span.mode(), viewer::ViewSpan::Mode::Following);
    // Back to the whole recording, so that finding the gap has to zoom in as well as move.
    QTest::keyClick(traces, Qt::Key_F);
    EXPECT_EQ(span.length(), span.total());
    QTest::keyClick(traces, Qt::Key_G); // the gap at 10,000 with a quarter of it either side
    // The gap's 1,000 scans and 250 on either side ask for 9,750 to 11,250. That is 1,500 scans,
    // and the limit of 2,000 leaves room for rounding to whole columns.
    EXPECT_LE(span.start(), 10'000 - 250 + span.scansPerPixel());
    EXPECT_GE(span.end(), 11'000 + 250 - span.scansPerPixel());
    EXPECT_LT(span.length(), 2'000);
    QTest::keyClick(traces, Qt::Key_C);
    QTest::keyClick(traces, Qt::Key_Z); // to the cursors, a tenth either side
    // The expected length is read from the cursors, wherever C put them: the distance and a tenth
    // on both sides, so cursors 500 scans apart would give 600.
    EXPECT_NEAR(span.length(), 1.2 * double(traces->cursor(1) - traces->cursor(0)), 40);
}

// The mouse: a span dragged with the right button is shown, a left drag pans, a click puts the
// active cursor, the wheel zooms about the pointer.
TEST_F(ViewerWindowTest, TheMouseZoomsToADraggedSpanPansAndPlacesTheCursor)
{
    ASSERT_TRUE(window.openFile(QString::fromStdString(finished())));
    window.resize(1400, 900);
    window.show();
    viewer::TraceView *traces = window.traces();
    const viewer::ViewSpan &span = traces->span();
    // Mouse positions count from the widget's edge, but scanAt() counts from the plot's, so left
    // is added to the former alone.
    const int left = traces->width() - traces->plotWidth(); // the plot's first column
    const int y = traces->height() / 2;
    // Read before the drag, because the span they are measured on is replaced by it.
    const double from = span.scanAt(100), to = span.scanAt(300);
    QTest::mousePress(traces, Qt::RightButton, {}, QPoint(left + 100, y));
    // Moves between press and release make this a drag; the click further down has none and places
    // a cursor instead.
    QTest::mouseMove(traces, QPoint(left + 200, y));
    QTest::mouseMove(traces, QPoint(left + 300, y));
    QTest::mouseRelease(traces, Qt::RightButton, {}, QPoint(left + 300, y));
    // Centred, within half a scan a column of the grid on either side.
    const double slack = 0.25 * span.width() + 2 * span.scansPerPixel();
    EXPECT_NEAR(span.start(), from, slack);
    EXPECT_NEAR(span.end(), to, slack);
    // The sum of the ends is twice the centre. Rounding the length may push both ends outwards by
    // the larger slack, but the centre has to stay within about a column.
    EXPECT_NEAR(span.start() + span.end(), from + to, 2 * span.scansPerPixel() + 2);

    const double start = span.start();
    QTest::mousePress(traces, Qt::LeftButton, {}, QPoint(left + 400, y));
    QTest::mouseMove(traces, QPoint(left + 380, y));
    QTest::mouseMove(traces, QPoint(left + 350, y));
    QTest::mouseRelease(traces, Qt::LeftButton, {}, QPoint(left + 350, y));
    // The trace follows the pointer: from 400 to 350 it moves 50 pixels left, so the start grows
    // by the scans of 50 pixels.
    EXPECT_NEAR(span.start(), start + 50 * span.scansPerPixel(), span.scansPerPixel() + 1)
        << "dragged 50 pixels left: later scans";

    // A click moves the active cursor, so the second is made active before its position is
    // checked.
    traces->setActiveCursor(1);
    QTest::mouseClick(traces, Qt::LeftButton, {}, QPoint(left + 200, y));
    // The cursor sits on a whole scan, hence the floor of the position under pixel 200.
    EXPECT_NEAR(double(traces->cursor(1)), std::floor(span.scanAt(200)), 1);
}

TEST_F(ViewerWindowTest, FollowsARecordingThatGrowsWhileItsViewIsAtTheEnd)
{
    const std::string file = path("growing.h5");
    // With no gap scans the gap position of 0 has no effect. The total leaves room for the file to
    // grow in the stages below.
    Written w(file, 100'000, 0, 0);
    ASSERT_TRUE(w.ok() && w.writeUpTo(20'000));
    // The writer still has the file open here; the window must show the 20,000 scans written so
    // far.
    ASSERT_TRUE(window.openFile(QString::fromStdString(file))) << window.lastError().toStdString();
    viewer::TraceView *traces = window.traces();
    EXPECT_EQ(traces->span().total(), 20'000);
    // Anchored at the right edge, the quarter that stays in view is the last one, about 5,000
    // scans, and the view counts as being at the end.
    traces->span().zoom(0.25, traces->span().width()); // about the last column: stays at the end
    traces->moved();
    ASSERT_EQ(traces->span().mode(), viewer::ViewSpan::Mode::Following);
    const double length = traces->span().length();

    ASSERT_TRUE(w.writeUpTo(40'000));
    // Called directly, so the test does not depend on a timer.
    window.followTick();
    EXPECT_EQ(traces->span().total(), 40'000);
    // Following moves the view without zooming it: the length stays and the end reaches the new
    // total.
    EXPECT_EQ(traces->span().length(), length);
    EXPECT_GE(traces->span().end(), 40'000);

    traces->span().panViews(-1); // moved away: stays
    traces->moved();
    // The total must still grow on the next tick, but a view that has left the end keeps its
    // start.
    const double start = traces->span().start();
    ASSERT_TRUE(w.writeUpTo(60'000));
    window.followTick();
    EXPECT_EQ(traces->span().total(), 60'000);
    EXPECT_EQ(traces->span().start(), start);
    // Closed last, so the file is still being written during all the checks above.
    ASSERT_TRUE(w.close());
}

} // namespace
