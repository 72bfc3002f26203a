// Live readings in the real program against the real stand-in library: a preset and a run
// started with real clicks, the result panel read from outside through its accessible text
// and checked against the signals the stand-in documents, and seen on the screen.
#include "program_test.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <optional>

namespace {

constexpr e2e::Millis kWait{20000};
constexpr QPoint kStartButton{8 + 217 / 2, 86 + 25 / 2};
constexpr QPoint kEndButton{8 + 217 / 2, 111 + 25 / 2};
constexpr QPoint kSetup25kButton{536 + 145 / 2, 80 + 25 / 2};
constexpr QPoint kSetupTestButton{536 + 145 / 2, 112 + 25 / 2};
constexpr QRect kResultPaint{8, 192, 217, 513};

// Channel 2 of the stand-in rises one converter step (20 V / 65536 from -10 V) per scan and
// wraps: the millivolts of scan `scan`, halves to even.
long long sawtoothMillivolts(long long scan)
{
    const double volts = -10.0 + double(scan % 65536) * (20.0 / 65536.0);
    return std::llrint(volts * 1000.0);
}

// The number in "<n> polls @ <delay> ms delay", with the delay.
std::optional<std::pair<int, double>> pollsLine(const QString &line)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+) polls @ (\\d+\\.\\d) ms delay$"));
    const auto m = re.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair{m.captured(1).toInt(), m.captured(2).toDouble()};
}

class ReadingsE2E : public e2e::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(a11y.waitForTree(program.pid(), kWait).empty());
    }

    // The result panel's lines as an assistive tool reads them: the text of the object named
    // "Readings". Nothing when there is no such object.
    std::optional<QStringList> readings()
    {
        for (const e2e::AccessibleNode &n : a11y.tree(program.pid()))
            if (n.name == "Readings")
                return QString::fromStdString(n.text).split(u'\n');
        return std::nullopt;
    }

    // The readings once `ok` holds for them; the last ones read otherwise.
    QStringList readingsWhen(const std::function<bool(const QStringList &)> &ok)
    {
        QStringList lines;
        e2e::waitUntil(
            [&] {
                lines = readings().value_or(QStringList());
                return ok(lines);
            },
            kWait);
        return lines;
    }

    QImage shot() { return x.grabScreen().copy(x.geometry(window)); }

    // Waits until the library has seen `count` reads.
    void waitForReads(int count)
    {
        int reads = 0;
        ASSERT_TRUE(program.waitForTrace(
            [&](const std::string &l) {
                return l.starts_with("ADC_ReadData ") && ++reads == count;
            },
            kWait));
    }

    // Clicks end and waits until the library has ended the run.
    void endRun()
    {
        x.click(window, kEndButton);
        ASSERT_TRUE(program.waitForTrace(
            [](const std::string &l) { return l.starts_with("ADC_BulkContinuousEnd "); }, kWait));
    }

    // Clicks a preset button and waits until the rate label shows its rate.
    void pressPreset(QPoint button, const std::string &rateLabel)
    {
        x.click(window, button);
        ASSERT_TRUE(e2e::waitUntil(
            [&] { return e2e::findNode(a11y.tree(program.pid()), "label", rateLabel); }, kWait))
            << rateLabel;
    }
};

TEST_F(ReadingsE2E, The25kPresetShowsTheNewestScanOfEveryReadAndCatchesUp)
{
    const std::optional<QStringList> before = readings();
    ASSERT_TRUE(before.has_value()) << "the result panel has no accessible object";
    EXPECT_EQ(*before, QStringList{""}) << "no lines before the first run";

    pressPreset(kSetup25kButton, "25000.0 Hz ADC Starts");
    x.click(window, kStartButton);
    // The tree is read after the end: while the program waits in its reads each query waits
    // too, and a text read in two calls may tear while the lines change.
    waitForReads(6);
    const QImage screen = shot();
    endRun();

    // The lines of the last poll stay after the end: nine channels, the empty line, the polls
    // line and "Caught Up" when its delay rounds to 200 ms (5000 scans at 25000 Hz), as it does
    // on a machine with time to spare; how often it does is the benchmark's business.
    const QStringList lines = readingsWhen([](const QStringList &l) {
        return (l.size() == 11 || l.size() == 12) && pollsLine(l[10]);
    });
    ASSERT_TRUE(lines.size() == 11 || lines.size() == 12) << lines.join(" / ").toStdString();
    const auto polls = pollsLine(lines[10]);
    ASSERT_TRUE(polls.has_value()) << lines[10].toStdString();
    EXPECT_GE(polls->first, 6);
    EXPECT_GT(polls->second, 0.0);
    // The shown delay is rounded to 0.1 ms, so at 175 and 225 ms either may be right.
    const double delay = polls->second;
    if (std::abs(delay - 175.0) > 0.05 && std::abs(delay - 225.0) > 0.05) {
        EXPECT_EQ(lines.size(), delay > 175.0 && delay < 225.0 ? 12 : 11)
            << lines.join(" / ").toStdString();
    }
    if (lines.size() == 12) {
        EXPECT_EQ(lines[11].toStdString(), "Caught Up");
    }
    EXPECT_EQ(lines[9].toStdString(), "");
    // The DACs stand at 0 V; channel 2 shows the last scan of read n, 5000 n - 1.
    EXPECT_EQ(lines[0].toStdString(), "Ch 0: 0 mV");
    EXPECT_EQ(lines[1].toStdString(), "Ch 1: 0 mV");
    EXPECT_EQ(lines[2],
              QStringLiteral("Ch 2: %1 mV").arg(sawtoothMillivolts(5000LL * polls->first - 1)))
        << "poll " << polls->first << ": " << lines[2].toStdString();
    static const QRegularExpression channel(QStringLiteral("^Ch (\\d): -?\\d+ mV$"));
    for (int c = 3; c < 9; ++c) {
        const auto m = channel.match(lines[c]);
        EXPECT_TRUE(m.hasMatch() && m.captured(1).toInt() == c) << lines[c].toStdString();
    }
    // Every read delivered all its scans and none overran.
    for (const std::string &l : program.trace()) {
        if (l.starts_with("ADC_ReadData ")) {
            EXPECT_NE(l.find("scans_in=5000 scans_out=5000 -> 0"), std::string::npos) << l;
        }
    }

    // Drawn on the screen during the run: ink in the first rows and blank rows below them.
    const QImage panel = screen.copy(kResultPaint);
    const QRgb background = panel.pixel(0, 0);
    auto inked = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < panel.width(); ++x)
                if (panel.pixel(x, y) != background)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(10, 26)) << "line 0";
    EXPECT_TRUE(inked(16 * 10 + 10, 16 * 10 + 26)) << "line 10, the polls line";
    EXPECT_FALSE(inked(16 * 12 + 10, panel.height())) << "below the last line";
    if (const QString dir = qEnvironmentVariable("E2E_SCREENSHOT_DIR"); !dir.isEmpty())
        panel.save(QDir(dir).filePath("readings_25k.png"));
}

TEST_F(ReadingsE2E, TheTestPresetWaitsInTimeOutsThatCountUp)
{
    pressPreset(kSetupTestButton, "360.0 Hz ADC Starts");
    x.click(window, kStartButton);
    // 5000 scans at 360 Hz take 14 s, so each read times out after its 0.4 s bound.
    waitForReads(3);
    endRun();
    const QStringList lines =
        readingsWhen([](const QStringList &l) { return l.size() == 2 && pollsLine(l[1]); });
    ASSERT_EQ(lines.size(), 2) << lines.join(" / ").toStdString();
    const auto polls = pollsLine(lines[1]);
    ASSERT_TRUE(polls.has_value()) << lines[1].toStdString();
    EXPECT_GE(polls->first, 3);
    EXPECT_EQ(lines[0], QStringLiteral("Timeout: %1").arg(polls->first))
        << "every poll so far timed out";
    // Each poll waited out a 0.4 s time-out; a busy machine only lengthens the delay.
    EXPECT_GE(polls->second, 395.0);
    for (const std::string &l : program.trace()) {
        if (l.starts_with("ADC_ReadData ")) {
            EXPECT_NE(l.find("scans_in=5000 scans_out=0 -> 1460"), std::string::npos) << l;
        }
    }
}

} // namespace
