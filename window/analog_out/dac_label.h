#pragma once

#include <QString>

#include <cstdint>

namespace analog_out {

// "DAC <channel>: <percent>% [<four upper-case hex digits>]"; the percent of full scale
// (counts x 100 / 65536) is rounded with halves to the even neighbour.
QString dacLabelText(int channel, std::uint16_t counts);

} // namespace analog_out
