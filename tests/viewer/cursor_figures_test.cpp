// The texts of the cursor figures: SI prefixes, dT and 1/dT, the per-channel figures, and a
// channel with no sample between the cursors.
#include "cursor_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

struct SiRow {
    double value;
    const char *unit;
    const char *text;
};

class SiTexts : public ::testing::TestWithParam<SiRow> {};

TEST_P(SiTexts, HaveFourSignificantDigitsAndAPrefix)
{
    const SiRow &r = GetParam();
    EXPECT_EQ(viewer::siText(r.value, QString::fromUtf8(r.unit)).toStdString(), r.text);
}

// 9.99999 V is the row where rounding adds a digit before the point, so a decimal has to go:
// 10.00, not 10.000. Zero has no magnitude to choose a prefix by and stays in the plain unit; NaN
// and infinity become a dash.
INSTANTIATE_TEST_SUITE_P(
    Rows, SiTexts,
    ::testing::Values(SiRow{1.2345, "V", "1.234 V"}, SiRow{-0.012345, "V", "-12.35 mV"},
                      SiRow{0.0008123, "V", "812.3 \u00b5V"}, SiRow{31250, "Hz", "31.25 kHz"},
                      SiRow{0, "V", "0.000 V"}, SiRow{9.99999, "V", "10.00 V"},
                      SiRow{3.2e-5, "s", "32.00 \u00b5s"}, SiRow{3600, "s", "3.600 ks"},
                      SiRow{NAN, "V", "-"}, SiRow{INFINITY, "Hz", "-"}));

// Lets the tests look figures up by name whatever their order. Two figures of one name would
// collapse into one entry, the later text winning.
std::map<std::string, std::string> byName(const std::vector<viewer::CursorFigure> &figures)
{
    std::map<std::string, std::string> out;
    for (const viewer::CursorFigure &f : figures)
        out[f.name.toStdString()] = f.text.toStdString();
    return out;
}

TEST(CursorFigures, GiveTheTimesAndEveryChannelsFigures)
{
    // The values are chosen so that dV and p-p have to be worked out: 1.0 - 0.25 = 0.75 V, and 3 -
    // (-1) = 4 V.
    viewer::ChannelStats ch0{
        .min = -1, .max = 3, .mean = 0.5, .rms = 1.5, .count = 100, .atA = 0.25, .atB = 1.0};
    const auto f = byName(viewer::cursorFigures(1.0, 1.004, {ch0}, {QStringLiteral("Ch 5")}));
    EXPECT_EQ(f.at("Cursor A"), "1.000 s");
    EXPECT_EQ(f.at("Cursor B"), "1.004 s");
    EXPECT_EQ(f.at("dT"), "4.000 ms");
    EXPECT_EQ(f.at("1/dT"), "250.0 Hz");
    EXPECT_EQ(f.at("Ch 5 dV"), "750.0 mV");
    EXPECT_EQ(f.at("Ch 5 min"), "-1.000 V");
    EXPECT_EQ(f.at("Ch 5 max"), "3.000 V");
    EXPECT_EQ(f.at("Ch 5 mean"), "500.0 mV");
    EXPECT_EQ(f.at("Ch 5 RMS"), "1.500 V");
    EXPECT_EQ(f.at("Ch 5 p-p"), "4.000 V");
    // Four figures for the cursors and six for the channel; an unexpected extra name fails here.
    EXPECT_EQ(f.size(), 4u + 6u);
}

TEST(CursorFigures, BIsBeforeAGivesANegativeDt)
{
    // B minus A is 1.5 - 2.0 = -0.5 s, and the sign carries over to 1/dT: -2 Hz.
    const auto f = byName(viewer::cursorFigures(2.0, 1.5, {}, {}));
    EXPECT_EQ(f.at("dT"), "-500.0 ms");
    EXPECT_EQ(f.at("1/dT"), "-2.000 Hz");
}

TEST(CursorFigures, CursorsOnOneScanHaveNoFrequency)
{
    // dT is zero here, so its inverse has no finite value and must show a dash.
    EXPECT_EQ(byName(viewer::cursorFigures(1.0, 1.0, {}, {})).at("1/dT"), "-");
}

TEST(CursorFigures, AChannelWithNoSampleBetweenTheCursorsShowsDashes)
{
    // A count of 0 means that min, max, mean and RMS hold no result, whatever the fields contain;
    // dV has no sample at either end.
    viewer::ChannelStats none{.count = 0, .atA = NAN, .atB = NAN};
    const auto f = byName(viewer::cursorFigures(0, 1, {none}, {QStringLiteral("Ch 0")}));
    for (const char *name :
         {"Ch 0 dV", "Ch 0 min", "Ch 0 max", "Ch 0 mean", "Ch 0 RMS", "Ch 0 p-p"})
        EXPECT_EQ(f.at(name), "-") << name;
}

} // namespace
