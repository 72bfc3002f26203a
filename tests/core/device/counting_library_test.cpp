// The counting layer tells a start's closes of indexes without a device from failing calls, and
// counts again from each start.
#include "counting_library.h"
#include "fake_device.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using device::Call;
using Codes = std::map<device::Result, std::uint64_t>;

// One call with the answer the fake gives it, repeated as often as "times" says.
struct Step {
    Call call;
    device::Result result;
    int times = 1;
};

// As a start makes them: index 0 holds the device, the 31 others answer "no such device".
const std::vector<Step> kStart{{Call::CloseDevice, device::kSuccess},
                               {Call::CloseDevice, device::kNoSuchDevice, 31},
                               {Call::GetDevices, 1}};

// A sequence of calls and the tallies expected after its last call.
struct Case {
    const char *name;
    std::vector<std::vector<Step>> steps; // joined in order
    // Closes answered "no such device" that belong to the latest start; they are not in the
    // failures below.
    std::uint64_t closesWithoutDevice;
    // Failures since the latest start by call and result code; calls without a failure are left
    // out.
    std::map<Call, Codes> sinceStart;
    // CloseDevice failures over the library's whole life, which a new start does not reset.
    std::uint64_t closeFailuresEver;
};

class CountingLibraryTally : public ::testing::TestWithParam<Case> {};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// failures then show the case's name and not its raw bytes.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

// Makes the step's call as often as it says, the fake answering with the step's result.
void make(device::CountingLibrary &lib, FakeDevice &fake, const Step &s)
{
    for (int i = 0; i < s.times; ++i) {
        if (s.call == Call::CloseDevice) {
            fake.results["CloseDevice"] = s.result;
            lib.CloseDevice(std::uint32_t(i));
        } else if (s.call == Call::GetDevices) {
            // Here the result is no error code: kStart answers 1 and no case expects a failure for
            // it.
            fake.results["GetDevices"] = s.result;
            lib.GetDevices();
        } else {
            // Every other call is made as DACDirect, so a step with a further Call value needs a
            // branch of its own here.
            fake.results["DACDirect"] = s.result;
            lib.DACDirect(device::TargetDevice, 0, 1);
        }
    }
}

TEST_P(CountingLibraryTally, CountsAStartsClosesApartFromFailures)
{
    const Case &c = GetParam();
    FakeDevice fake;
    // The counting layer wraps the fake, which must be declared first so that it outlives the
    // layer.
    device::CountingLibrary lib(fake);
    for (const auto &part : c.steps)
        for (const Step &s : part)
            make(lib, fake, s);
    const device::CountingLibrary::StartTally t = lib.sinceLastStart();
    EXPECT_EQ(t.closesWithoutDevice, c.closesWithoutDevice);
    std::map<Call, Codes> shown;
    // The position in the failures is the Call's number. Empty entries are skipped so that the map
    // compares equal to the short lists in the cases.
    for (std::size_t i = 0; i < t.failures.size(); ++i)
        if (!t.failures[i].empty())
            shown[Call(i)] = t.failures[i];
    EXPECT_EQ(shown, c.sinceStart);
    EXPECT_EQ(lib.failuresOf(Call::CloseDevice), c.closeFailuresEver);
}

// Closes can be told to be a start's only once GetDevices follows: three followed by DACDirect are
// three failures of code 1167. Code 21 is a failure even within a start, and stays in that start's
// tally. In the last case, DACDirect after the lone close separates it from the second start's
// closes; the new start clears the tally, yet the close remains in the lifetime count of 1.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CountingLibraryTally,
    ::testing::Values(Case{"a_start", {kStart}, 31, {}, 0},
                      Case{"closes_not_before_get_devices",
                           {{{Call::CloseDevice, device::kNoSuchDevice, 3},
                             {Call::DACDirect, device::kSuccess}}},
                           0,
                           {{Call::CloseDevice, {{1167, 3}}}},
                           3},
                      Case{"a_last_close_without_device_is_a_failure",
                           {kStart, {{Call::CloseDevice, device::kNoSuchDevice}}},
                           31,
                           {{Call::CloseDevice, {{1167, 1}}}},
                           1},
                      Case{"a_close_failing_otherwise_in_a_start",
                           {{{Call::CloseDevice, 21}}, kStart},
                           31,
                           {{Call::CloseDevice, {{21, 1}}}},
                           1},
                      Case{"a_close_failing_otherwise_after_the_start",
                           {kStart, {{Call::CloseDevice, 21}}},
                           31,
                           {{Call::CloseDevice, {{21, 1}}}},
                           1},
                      Case{"no_such_device_from_another_call",
                           {kStart, {{Call::DACDirect, device::kNoSuchDevice, 2}}},
                           31,
                           {{Call::DACDirect, {{1167, 2}}}},
                           0},
                      Case{"a_second_start_counts_again",
                           {kStart,
                            {{Call::DACDirect, 87},
                             {Call::CloseDevice, device::kNoSuchDevice},
                             {Call::DACDirect, 87}},
                            kStart},
                           31,
                           {},
                           1}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
