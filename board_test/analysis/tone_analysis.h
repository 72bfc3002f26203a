#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace board_test {

// What the FFT of a sine record says of the converter, per the usual definitions: the
// fundamental against the noise and distortion (SINAD), the first five harmonics (THD), the
// largest spur (SFDR); powers in dB, dBFS against a full-scale sine.
struct ToneFigures {
    std::vector<double> dbfs; // per bin, 0 to record/2
    std::size_t fundamentalBin = 0;
    std::vector<std::size_t> harmonicBins; // 2nd to 6th, folded into the first Nyquist zone
    double sinadDb = 0;
    double thdDb = 0;
    double sfdrDb = 0;
    double signalDbfs = 0;
    bool windowed = false;
};

// `samples` in volts; `cyclesInRecord` the sine's cycles in the record (a whole number when the
// record is coherent, which then needs no window); `fullScalePeak` the amplitude of a
// full-scale sine. A windowed record (four-term Blackman-Harris) counts the bins around each
// tone as the tone's.
ToneFigures analyseTones(std::span<const double> samples, double cyclesInRecord,
                         double fullScalePeak);

} // namespace board_test
