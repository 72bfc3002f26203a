/*
 * Locates the pictures of port A's bits and checks the values decoded from them against a counter
 * and the trace.
 */
#include "port_a_pictures.h"

#include <gtest/gtest.h>

#include <QSize>

namespace e2e {
namespace {

// Indexed by bit number, 0 to 7, with bit 0 rightmost.
constexpr int kBitLeft[8] = {344, 312, 280, 248, 216, 184, 152, 118};

} // namespace

QRect portAPicture(int bit)
{
    return {kPortAGroupBox + QPoint(kBitLeft[bit], 32), QSize(24, 24)};
}

std::optional<int> decodePortA(const std::string &shown)
{
    if (shown.find_first_not_of("HL") != std::string::npos)
        return std::nullopt;
    // Each character shifts the value left: "HLH" goes 1, 2, 5.
    int value = 0;
    for (char c : shown)
        value = value * 2 + (c == 'H' ? 1 : 0);
    return value;
}

std::set<int> levelsRead(const std::vector<std::string> &readAllLines)
{
    std::set<int> read;
    // Each line must end in two hexadecimal digits.
    for (const std::string &line : readAllLines)
        read.insert(std::stoi(line.substr(line.size() - 2), nullptr, 16));
    return read;
}

void expectFollowsTheCounter(const std::vector<int> &seen, const std::set<int> &read)
{
    for (std::size_t i = 1; i < seen.size(); ++i) {
        // The modulo handles wrap-around: 250 then 3 is a step of 9, while 3 then 250 is 247 and
        // fails as a step back. A repeated value gives 0 and fails too.
        const int step = (seen[i] - seen[i - 1] + 256) % 256;
        EXPECT_TRUE(step >= 1 && step < 128) << seen[i - 1] << " then " << seen[i];
    }
    for (int value : seen)
        EXPECT_TRUE(read.contains(value)) << value << " shown but never read";
}

} // namespace e2e
