/*
 * Turns the result of a test step into the plots that show it. plotsOf looks up the function for
 * the step's kind in kindPlots; that function takes the curves it knows by name out of a Curves
 * object and adds its plots. What nobody took then gets a plain line plot each. The plots point
 * into the step's own curves, so the step must outlive them and its curves must not move.
 */
#include "curve_names.h"
#include "kind_plots.h"
#include "pin_grid_painter.h"
#include "plot.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace board_test_plots {

using board_test::Curve;
using board_test::StepKind;
using board_test::StepResult;

// Hands out a step's curves by name, and keeps the rest for plain plots.
class Curves {
public:
    explicit Curves(const StepResult &step) : step_(step) {}

    const Curve *find(QLatin1StringView name) const
    {
        // The first untaken match wins, so two curves of one name come out one after the other on
        // repeated takes.
        for (const Curve &c : step_.curves)
            if (c.name == name && !taken(&c))
                return &c;
        return nullptr;
    }
    const Curve *take(QLatin1StringView name)
    {
        // A missing name gives null and claims nothing, so callers test the result before they use
        // it.
        const Curve *c = find(name);
        if (c)
            claim(c);
        return c;
    }
    void claim(const Curve *c) { taken_.push_back(c); }
    std::vector<const Curve *> rest()
    {
        std::vector<const Curve *> left;
        for (const Curve &c : step_.curves)
            if (!taken(&c))
                left.push_back(&c);
        return left;
    }

private:
    bool taken(const Curve *c) const
    {
        // Compares addresses, not names, so claiming one curve leaves another of the same name
        // free.
        return std::find(taken_.begin(), taken_.end(), c) != taken_.end();
    }

    const StepResult &step_;
    std::vector<const Curve *> taken_;
};

namespace {

constexpr int kFirstHarmonic = 2;  // the diagnostics list the 2nd harmonic first
constexpr double kLogBelow = 0.05; // of Nyquist: harmonics all below it read better by decades
constexpr double kDeepestDb = 200; // shown of an FFT below its top
// How far up the sorted FFT values the noise floor is read, as a share of their count.
constexpr double kFloorQuantile = 0.01;

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

Plot plainPlot(const Curve &c)
{
    // The curve has no axis titles of its own, so its units serve as the labels.
    Plot p{capitalised(c.name), c.xUnits, c.yUnits, {{&c, CurveStyle::Line}}, {}};
    return p;
}

void addLoopback(const StepResult &, Curves &curves, std::vector<Plot> &plots)
{
    // The curve is listed twice, once in each style, so that its points show along with the line.
    if (const Curve *t = curves.take(board_test::kTransferCurve))
        plots.push_back({QStringLiteral("Transfer curve"),
                         QStringLiteral("output code"),
                         QStringLiteral("input"),
                         {{t, CurveStyle::Line}, {t, CurveStyle::Points}},
                         {},
                         {},
                         QStringLiteral("V")});
    if (const Curve *inl = curves.take(board_test::kTransferInlCurve)) {
        Plot p{QStringLiteral("INL against the best-fit line"),
               QStringLiteral("output code"),
               QStringLiteral("INL"),
               {{inl, CurveStyle::Line}, {inl, CurveStyle::Points}},
               {},
               {},
               QStringLiteral("LSB")};
        p.yIncludesZero = true;
        plots.push_back(p);
    }
}

void addNoise(const StepResult &, Curves &curves, std::vector<Plot> &plots)
{
    // rest() returns a list of its own, so the claims made in this loop don't disturb the walk.
    // Every curve still free becomes a histogram, whatever its name.
    for (const Curve *c : curves.rest()) {
        Plot p{capitalised(c->name),
               QStringLiteral("code"),
               QStringLiteral("samples"),
               {{c, CurveStyle::Bars}},
               {}};
        p.yIncludesZero = true;
        plots.push_back(p);
        curves.claim(c);
    }
}

// The harmonics where the tone analysis looked for them, folded into the first Nyquist zone.
std::vector<PlotMark> harmonicMarks(const StepResult &step)
{
    std::vector<PlotMark> marks;
    // Without this entry the array is empty and the plot simply has no marks.
    const QJsonArray hz = step.diagnostics.value(QStringLiteral("harmonicsHz")).toArray();
    // The number comes from the position, so an entry that isn't a number is skipped without
    // renumbering the others: with the second one null the marks read H2, H4.
    for (qsizetype i = 0; i < hz.size(); ++i)
        if (hz[i].isDouble())
            marks.push_back({hz[i].toDouble(), QStringLiteral("H%1").arg(i + kFirstHarmonic)});
    return marks;
}

// From the top of the FFT down to its noise floor, not to the empty bins of a pure tone.
void fftRange(const Curve &fft, Plot &p)
{
    std::vector<double> finite;
    for (const double v : fft.y)
        if (std::isfinite(v))
            finite.push_back(v);
    // Without a finite value the ends stay unset.
    if (finite.empty())
        return;
    std::sort(finite.begin(), finite.end());
    const double top = std::ceil(std::max(0.0, finite.back()) / 10) * 10;
    // Of 1001 sorted values this reads the one at index 10. If it is -117, rounding down to tens
    // gives -120, and 10 more of room gives -130. The top is rounded up to tens and never lies
    // below 0, so a peak at -0.5 gives 0 and one at 3 gives 10.
    const double floor =
        std::floor(finite[std::size_t(double(finite.size() - 1) * kFloorQuantile)] / 10) * 10 - 10;
    p.yHigh = top;
    p.yLow = std::max(floor, top - kDeepestDb);
}

Plot fftPlot(const StepResult &step, const Curve &fft)
{
    Plot p{QStringLiteral("FFT"),      QStringLiteral("frequency"), QStringLiteral("power"),
           {{&fft, CurveStyle::Line}}, harmonicMarks(step),         QStringLiteral("Hz"),
           QStringLiteral("dBFS")};
    // The last x stands for Nyquist, so the curve must run in rising frequency up to it.
    const double nyquist = fft.x.empty() ? 0 : fft.x.back();
    double highest = 0;
    for (const PlotMark &m : p.marks)
        highest = std::max(highest, m.x);
    const double tone = step.diagnostics.value(QStringLiteral("frequencyHz")).toDouble();
    // With Nyquist at 50000 the limit is 2500: a tone of 400 with marks up to 2000 gets a log
    // axis, one with a mark at 3000 a linear one. A missing tone reads as 0 and keeps the axis
    // linear.
    p.xLog = tone > 0 && std::max(highest, tone) < kLogBelow * nyquist;
    fftRange(fft, p);
    return p;
}

// The joint plot needs both curves. find looks without claiming, so when one is missing the other
// stays free and plotsOf picks it up at the end.
void addSine(const StepResult &step, Curves &curves, std::vector<Plot> &plots)
{
    // The record and its fit together, or each in a plain plot of its own.
    if (curves.find(board_test::kSineRecordCurve) && curves.find(board_test::kFittedSineCurve))
        plots.push_back(
            {QStringLiteral("Sine fit, first cycles"),
             QStringLiteral("sample"),
             QStringLiteral("input"),
             {{curves.take(board_test::kSineRecordCurve), CurveStyle::Points,
               QStringLiteral("samples")},
              {curves.take(board_test::kFittedSineCurve), CurveStyle::Line, QStringLiteral("fit")}},
             {},
             {},
             QStringLiteral("V")});
    if (const Curve *residuals = curves.take(board_test::kResidualsCurve))
        plots.push_back({QStringLiteral("Fit residuals"),
                         QStringLiteral("sample"),
                         QStringLiteral("residual"),
                         {{residuals, CurveStyle::Line}},
                         {},
                         {},
                         QStringLiteral("V")});
    if (const Curve *fft = curves.take(board_test::kFftCurve))
        plots.push_back(fftPlot(step, *fft));
}

void addCodeDensity(const StepResult &, Curves &curves, std::vector<Plot> &plots)
{
    const std::pair<QLatin1StringView, QString> wanted[] = {
        {board_test::kDnlCurve, QStringLiteral("DNL per code")},
        {board_test::kInlCurve, QStringLiteral("INL per code, best straight line")}};
    // Each curve stands by itself: if one is missing the other is still plotted. The curve's name
    // serves as the y label.
    for (const auto &[name, title] : wanted) {
        if (const Curve *c = curves.take(name)) {
            Plot p{title, QStringLiteral("code"), c->name, {{c, CurveStyle::Line}}, {},
                   {},    QStringLiteral("LSB")};
            p.yIncludesZero = true;
            plots.push_back(p);
        }
    }
}

QString pinList(const std::vector<int> &pins)
{
    QStringList names;
    for (const int pin : pins)
        names << QString::number(pin);
    // The list must hold at least one pin, as takeLast below needs an element. 3 alone gives "pin
    // 3 differs"; 3, 5 and 7 give "pins 3, 5 and 7 differ".
    if (names.size() == 1)
        return QStringLiteral("pin %1 differs").arg(names.front());
    const QString last = names.takeLast();
    return QStringLiteral("pins %1 and %2 differ").arg(names.join(QStringLiteral(", ")), last);
}

void addDigital(const StepResult &, Curves &curves, std::vector<Plot> &plots)
{
    // Both are taken before either is tested, so neither comes back through rest(). That is why a
    // read curve alone is given its plain plot here.
    const Curve *written = curves.take(board_test::kPortWrittenCurve);
    const Curve *read = curves.take(board_test::kPortReadCurve);
    if (!written || !read) {
        if (read)
            plots.push_back(plainPlot(*read));
        return;
    }
    // Worked out before the plot is built, because the title names the pins.
    const std::vector<int> pins = differingPins(*written, *read);
    Plot p{QStringLiteral("Port A read back against written: %1")
               .arg(pins.empty() ? QStringLiteral("every pin as written") : pinList(pins)),
           QStringLiteral("pattern written (hex)"),
           QStringLiteral("pin"),
           {{written, CurveStyle::Steps}, {read, CurveStyle::Steps, QStringLiteral("level read")}},
           {}};
    p.form = PlotForm::PinGrid;
    plots.push_back(p);
}

} // namespace

const std::vector<KindPlots> &kindPlots()
{
    // plotsOf indexes this table with the kind's number, so the rows must stand in the order of
    // StepKind. A null entry means the kind has no plots of its own and its curves are all drawn
    // plainly.
    static const std::vector<KindPlots> table{
        {StepKind::Integrity, nullptr},        {StepKind::Noise, addNoise},
        {StepKind::Loopback, addLoopback},     {StepKind::Sine, addSine},
        {StepKind::Histogram, addCodeDensity}, {StepKind::Digital, addDigital},
    };
    return table;
}

std::vector<Plot> plotsOf(const StepResult &step)
{
    std::vector<Plot> plots;
    Curves curves(step);
    // at() throws std::out_of_range for a kind that has no row.
    if (const auto add = kindPlots().at(std::size_t(step.kind)).add)
        add(step, curves, plots);
    // Has to come after the kind's own function, which decides what is left.
    for (const Curve *c : curves.rest())
        plots.push_back(plainPlot(*c));
    return plots;
}

} // namespace board_test_plots
