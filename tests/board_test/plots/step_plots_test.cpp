// Which plots each kind of step makes of its curves, and where the FFT's harmonics are marked.
#include "board_test_run.h"
#include "curve_names.h"
#include "model_device.h"
#include "plan_parser.h"
#include "plot.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <cmath>

namespace board_test_plots {
namespace {

using board_test::Curve;
using board_test::StepKind;
using board_test::StepResult;

// Builds a curve whose x is the index of each value. The name matters most, as the tests below
// pick it to steer which plot plotsOf makes.
Curve curve(QLatin1StringView name, std::vector<double> y)
{
    Curve c{QString(name), QStringLiteral("x"), QStringLiteral("y"), {}, std::move(y)};
    // Reads the size from c.y, because the values have already been moved out of the parameter y.
    for (std::size_t i = 0; i < c.y.size(); ++i)
        c.x.push_back(double(i));
    return c;
}

// Only the kind and the curves are set; the other fields keep their defaults.
StepResult step(StepKind kind, std::vector<Curve> curves)
{
    StepResult s;
    s.kind = kind;
    s.curves = std::move(curves);
    return s;
}

std::vector<QString> titles(const std::vector<Plot> &plots)
{
    std::vector<QString> t;
    for (const Plot &p : plots)
        t.push_back(p.title);
    return t;
}

// Every series points into the step's own curves.
void expectPointsIntoStep(const std::vector<Plot> &plots, const StepResult &s)
{
    // A series holds a pointer and not a copy, so a plot is usable only while its step lives. The
    // pointer must lie from the first curve up to, but not including, the end of the vector.
    for (const Plot &p : plots)
        for (const PlotSeries &series : p.series) {
            // The null check comes first and leaves this helper on failure; the calling test goes
            // on.
            ASSERT_NE(series.curve, nullptr);
            EXPECT_GE(series.curve, s.curves.data());
            EXPECT_LT(series.curve, s.curves.data() + s.curves.size());
        }
}

TEST(PlotsOf, EachKindGivesItsPlots)
{
    // The sine row lists its curves in another order than its titles, and the digital row puts the
    // read curve before the written one, so plots must be found by curve name and not by position.
    // A step without curves gives no plots, and a noise step gives one plot per curve.
    const struct {
        StepResult step;
        std::vector<QString> titles;
    } rows[] = {
        {step(StepKind::Integrity, {}), {}},
        {step(StepKind::Loopback, {curve(board_test::kTransferCurve, {0, 1, 2}),
                                   curve(board_test::kTransferInlCurve, {0.1, -0.2, 0})}),
         {"Transfer curve", "INL against the best-fit line"}},
        {step(StepKind::Noise, {curve(QLatin1StringView("codes of input 0"), {3, 10, 2}),
                                curve(QLatin1StringView("codes of input 5"), {1})}),
         {"Codes of input 0", "Codes of input 5"}},
        {step(StepKind::Sine, {curve(board_test::kResidualsCurve, {0.1, -0.1}),
                               curve(board_test::kFftCurve, {0, -90, -100}),
                               curve(board_test::kSineRecordCurve, {0, 1, 0}),
                               curve(board_test::kFittedSineCurve, {0, 1, 0})}),
         {"Sine fit, first cycles", "Fit residuals", "FFT"}},
        {step(StepKind::Histogram,
              {curve(board_test::kDnlCurve, {0.1, -0.1}), curve(board_test::kInlCurve, {0, 1})}),
         {"DNL per code", "INL per code, best straight line"}},
        {step(StepKind::Digital, {curve(board_test::kPortReadCurve, {0, 255}),
                                  curve(board_test::kPortWrittenCurve, {0, 255})}),
         {"Port A read back against written: every pin as written"}},
        // A record without its fit, and a curve no kind knows, still get plain plots.
        {step(StepKind::Sine, {curve(board_test::kSineRecordCurve, {0, 1})}),
         {"Record, first cycles"}},
        {step(StepKind::Integrity, {curve(QLatin1StringView("read gaps"), {1, 2})}), {"Read gaps"}},
    };
    for (const auto &row : rows) {
        // The plots point into row.step, which outlives them because the rows are held in an
        // array.
        const std::vector<Plot> plots = plotsOf(row.step);
        EXPECT_EQ(titles(plots), row.titles) << board_test::kindName(row.step.kind).toStdString();
        expectPointsIntoStep(plots, row.step);
    }
}

TEST(PlotsOf, NoiseHistogramsAreBarsOnZeroAndTheSineFitOverlaysRecordAndFit)
{
    const StepResult noise =
        step(StepKind::Noise, {curve(QLatin1StringView("codes of input 0"), {3, 10, 2})});
    // Copies the first plot out of a temporary vector. Its series still points into noise, which
    // is why the step is a named variable.
    const Plot bars = plotsOf(noise).front();
    EXPECT_EQ(bars.series.front().style, CurveStyle::Bars);
    EXPECT_TRUE(bars.yIncludesZero);

    const StepResult sine = step(StepKind::Sine, {curve(board_test::kSineRecordCurve, {0, 1}),
                                                  curve(board_test::kFittedSineCurve, {0, 1})});
    const Plot fit = plotsOf(sine).front();
    ASSERT_EQ(fit.series.size(), 2u);
    // Addresses are compared, not values: both curves hold the same numbers, so only the address
    // tells the record from the fit.
    EXPECT_EQ(fit.series[0].curve, &sine.curves[0]);
    EXPECT_EQ(fit.series[1].curve, &sine.curves[1]);
    EXPECT_FALSE(fit.series[0].legend.isEmpty());
    EXPECT_EQ(fit.yUnits, "V");
}

TEST(PlotsOf, PortAPinsThatReadOtherThanWrittenAreNamed)
{
    // Walking ones and zeros; pin 3 stuck high, pin 5 stuck low.
    std::vector<double> written{0x00, 0xFF}, read;
    // Each pin adds two patterns: pin 3 gives 0x08 and 0xF7. With the first two that makes 18.
    for (int pin = 0; pin < 8; ++pin) {
        written.push_back(1 << pin);
        written.push_back(0xFF ^ (1 << pin));
    }
    // Setting 0x08 holds pin 3 high and clearing 0x20 holds pin 5 low. So 0x20 reads back as 0x08
    // and 0xF7 as 0xDF, while 0x08 comes back unchanged.
    for (const double w : written)
        read.push_back(double((int(w) | 0x08) & ~0x20));
    // The read curve is put first on purpose of the check below: the series must come out as
    // written, then read, whatever their order in the step.
    const StepResult s = step(StepKind::Digital, {curve(board_test::kPortReadCurve, read),
                                                  curve(board_test::kPortWrittenCurve, written)});
    const std::vector<Plot> plots = plotsOf(s);
    // Stops here on a wrong count, since the lines below index the first plot.
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_EQ(plots[0].form, PlotForm::PinGrid);
    EXPECT_EQ(plots[0].title, "Port A read back against written: pins 3 and 5 differ");
    EXPECT_EQ(plots[0].series[0].curve, &s.curves[1]); // written first, then read
    EXPECT_EQ(plots[0].series[1].curve, &s.curves[0]);
}

// A sine above a quarter of the rate: its harmonics fold back below Nyquist.
TEST(PlotsOf, TheFftMarksTheHarmonicsWhereTheyFold)
{
    // The counter is built on the device's own clock, so both share one time and the device must
    // outlive it.
    board_test::testing::ModelDevice device;
    board_test::testing::ModelCounter counter{device.clock};
    board_test::Progress progress;
    // Nyquist is 20 Hz at this rate, so the second harmonic at 26 Hz is already above it and every
    // harmonic from there on folds.
    const QByteArray json = R"({"planVersion": 1, "steps": [
        {"kind": "sine", "channel": 15, "frequencyHz": 13, "rateHz": 40}]})";
    const auto plan = board_test::parsePlan(json);
    // Parsing may yield something other than a plan, and std::get would then throw.
    ASSERT_TRUE(std::holds_alternative<board_test::Plan>(plan));
    const board_test::BoardTestResult r = board_test::runBoardTest(
        std::get<board_test::Plan>(plan), {json, "S", "t", "model"}, device, counter, progress, {});
    ASSERT_EQ(r.steps.size(), 1u);
    // A fixture error ends the test with its own message, before missing plots could hide the
    // cause.
    ASSERT_TRUE(r.steps[0].fixtureError.isEmpty()) << r.steps[0].fixtureError.toStdString();
    const std::vector<Plot> plots = plotsOf(r.steps[0]);
    const auto fft = std::find_if(plots.begin(), plots.end(),
                                  [](const Plot &p) { return p.title == "FFT"; });
    // Needed before fft is dereferenced, as the search returns the end when no plot has that
    // title.
    ASSERT_NE(fft, plots.end());
    EXPECT_EQ(fft->series.front().curve->name, board_test::kFftCurve);
    // 26, 39, 52, 65, 78 Hz seen at 40 Hz: 14, 1, 12, 15, 2 Hz, within a bin.
    const double folded[] = {14, 1, 12, 15, 2};
    // The second x value serves as the width of one bin, which holds for a spectrum that starts at
    // 0 Hz.
    const double bin = fft->series.front().curve->x.at(1);
    ASSERT_EQ(fft->marks.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        // Marks start at the second harmonic, so index 0 is H2 and index 4 is H6. The fundamental
        // has no mark. Each position is the distance to the nearest multiple of 40 Hz: 65 lies 15
        // below 80.
        EXPECT_EQ(fft->marks[i].label, QStringLiteral("H%1").arg(i + 2));
        EXPECT_NEAR(fft->marks[i].x, folded[i], bin);
    }
    EXPECT_FALSE(fft->xLog); // harmonics across the whole band: a linear axis
    // Both limits are optional, so they must be known to hold a value before they are compared.
    ASSERT_TRUE(fft->yLow && fft->yHigh);
    EXPECT_LT(*fft->yLow, *fft->yHigh);
}

} // namespace
} // namespace board_test_plots
