/*
 * Checks the text that dacLabelText builds from a channel number and a 16-bit count, running one
 * table of rounding and hex cases for both channels.
 */
#include "dac_label.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(DacLabel, PercentHalvesToEvenAndFourUpperCaseHexDigits)
{
    // The percentage is counts * 100 / 65536. That divisor makes 8192 exactly 12.5, a true tie,
    // and 65535 gives 99.998, which rounds to 100.
    const struct {
        std::uint16_t counts;
        const char *text; // after the "DAC n: " prefix
    } cases[] = {
        {32768, "50% [8000]"},
        {0, "0% [0000]"},
        {65535, "100% [FFFF]"},
        {255, "0% [00FF]"},
        // exact halves go to the even neighbour: 12.5, 37.5, 62.5, 87.5
        {8192, "12% [2000]"},
        {24576, "38% [6000]"},
        {40960, "62% [A000]"},
        {57344, "88% [E000]"},
        // just either side of a half: 0.4990, 0.5005, 1.4999, 1.5015, 99.4995, 99.5010
        {327, "0% [0147]"},
        {328, "1% [0148]"},
        {983, "1% [03D7]"},
        {984, "2% [03D8]"},
        {65208, "99% [FEB8]"},
        {65209, "100% [FEB9]"},
    };
    for (int channel : {0, 1})
        for (const auto &c : cases)
            EXPECT_EQ(analog_out::dacLabelText(channel, c.counts),
                      QStringLiteral("DAC %1: ").arg(channel) + QLatin1String(c.text))
                << c.counts;
}

} // namespace
