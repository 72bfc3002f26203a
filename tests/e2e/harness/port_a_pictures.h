#pragma once

#include <QPoint>
#include <QRect>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace e2e {

// Port A's group box in the window, and the place of bit `bit`'s picture in window coordinates.
inline constexpr QPoint kPortAGroupBox{240, 216};
QRect portAPicture(int bit);

// The bits a row of pictures shows, bit 7 first ('H' a 1, 'L' a 0), or nothing while any of them
// is neither picture.
std::optional<int> decodePortA(const std::string &shown);

// The levels of the library's DIO_ReadAll trace lines ("... levels=0x05").
std::set<int> levelsRead(const std::vector<std::string> &readAllLines);

// The values shown, in order, follow the fixture's binary counter on port A: each a step
// forward (some may be skipped, none go back), and each one the library returned (`read`).
void expectFollowsTheCounter(const std::vector<int> &seen, const std::set<int> &read);

} // namespace e2e
