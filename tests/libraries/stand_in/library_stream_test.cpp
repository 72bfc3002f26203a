// The shared library's exported functions on real time.
#include "library_helpers.h"
#include "vortaq_test_control.h"

#include <vortaq/vortaq.h>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace vortaq::testing {
namespace {

// Reads a run for one second of real time in large pieces and checks that channel 2 climbs by one
// step per scan without a gap, also from one read to the next.
TEST(LibraryStreamTest, OneSecondAt30722HzIn6144ScanPiecesIsContinuous)
{
    VORTAQ_Test_Reset();
    auto block = programBlock(2);
    uint32_t size = 21;
    double rate = 30722;
    ASSERT_EQ(ADC_FullStartRing(kFirstDevice, block.data(), &size, ":NONE:", &rate, 0x4000000, 6),
              0u);
    // 1e7 / 30722 is just under 325.5, so the divisor is 325 and the real rate is about 30769.23
    // Hz.
    EXPECT_EQ(rate, 1e7 / 325);

    std::vector<double> volts(6144 * 3);
    long expected = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end) {
        uint32_t scans = 6144;
        ASSERT_EQ(ADC_ReadData(kFirstDevice, block.data(), &scans, volts.data(), 0.4), 0u);
        ASSERT_EQ(scans, 6144u);
        // expected runs on across reads, so a scan lost or repeated between two of them fails
        // here. The step wraps after 65535.
        for (uint32_t s = 0; s < scans; ++s, ++expected)
            ASSERT_EQ(sawtoothStep(volts[s * 3 + 2]), expected % 65536) << "scan " << expected;
    }
    EXPECT_GE(expected, 2 * 6144) << "no boundary between reads was crossed";
    EXPECT_EQ(ADC_BulkContinuousEnd(kFirstDevice, nullptr), 0u);
}

} // namespace
} // namespace vortaq::testing
