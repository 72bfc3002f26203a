#pragma once

#include "imperfections_text.h"
#include "ring_helpers.h"
#include "virtual_clock.h"

#include <vortaq/result_codes.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vortaq::testing {

inline constexpr double kBoardTestHz = 25000; // a scan period of 400 ticks
inline constexpr uint32_t kBoardTestDivisor = 400;

// The converter code of a sample.
inline long codeOf(double volts)
{
    return std::lround((volts - kInputLowVolts) / kInputStepVolts);
}

// The model as an imperfect board, read at 25 kHz on virtual time.
class BoardTest : public ::testing::Test {
protected:
    void set(const char *faults)
    {
        const auto board = imperfectionsOf(faults);
        ASSERT_TRUE(board) << faults;
        model.setImperfections(*board);
    }
    void writeDacs(uint16_t counts)
    {
        ASSERT_EQ(model.writeDac(kSelector, 0, counts), kOk);
        ASSERT_EQ(model.writeDac(kSelector, 1, counts), kOk);
    }
    // The first `scans` scans of a fresh run of channels first to last, as volts.
    std::vector<double> volts(unsigned first, unsigned last, uint32_t scans)
    {
        Block block = blockFor(first, last);
        EXPECT_EQ(startRing(model, block, kBoardTestHz).code, kOk);
        const Read read = readScans(model, block, scans, last - first + 1, 100.0);
        EXPECT_EQ(read.code, kOk);
        EXPECT_EQ(model.endRing(kSelector, nullptr), kOk);
        return read.volts;
    }
    // The same as converter codes; every sample must lie on the converter's grid.
    std::vector<long> codes(unsigned first, unsigned last, uint32_t scans)
    {
        std::vector<long> result;
        for (const double v : volts(first, last, scans)) {
            result.push_back(codeOf(v));
            EXPECT_EQ(v, inputVolts(static_cast<uint16_t>(result.back()))) << "off the grid";
        }
        return result;
    }

    VirtualClock clock;
    DeviceModel model{clock};
};

} // namespace vortaq::testing
