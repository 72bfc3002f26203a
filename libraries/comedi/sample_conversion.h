#pragma once

#include "comedi_port.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vortaq_comedi {

// Turns one channel's raw samples into volts. Without a calibration a code is a step of
// (max - min) / (maxdata + 1) above the range's minimum, as the stand-in's converter has it, so
// that a code comes back exactly from its volts; with one, the calibration's polynomial.
class SampleConverter {
public:
    SampleConverter(const Range &range, std::uint32_t maxData,
                    std::optional<Polynomial> calibration = std::nullopt);
    double volts(std::uint32_t raw) const;

private:
    double min_;
    double step_;
    std::optional<Polynomial> calibration_;
};

// The raw value of an output for a voltage: comedi's own rule, (volts - min) / (max - min) of
// maxdata, rounded and held within 0..maxdata; or the calibration's polynomial.
std::uint32_t rawForVolts(double volts, const Range &range, std::uint32_t maxData,
                          const std::optional<Polynomial> &calibration = std::nullopt);

// Bytes a sample takes in the stream: 4 with 32-bit samples, 2 otherwise; none when the
// subdevice's largest value does not fit the size it claims.
std::optional<std::size_t> sampleBytes(int subdeviceFlags, std::uint32_t maxData);

// The raw sample at `bytes` of a stream of samples `size` bytes wide (2 or 4).
std::uint32_t rawSampleAt(const unsigned char *bytes, std::size_t size);

} // namespace vortaq_comedi
