/*
 * Finds faulty pins of an 8-bit port by comparing what was written with what was read over a set
 * of patterns. Each pin is tested against explanations in turn, and one is accepted only if it
 * holds for all readings. The walking patterns supply the contrast this needs, as each pin is
 * driven both ways and differs from each other pin in some pattern.
 */
#include "port_diagnosis.h"

#include <functional>

namespace board_test {
namespace {

constexpr int kPins = 8;

bool bit(std::uint8_t v, int pin)
{
    return (v >> pin) & 1u;
}

// True for an empty list, so without readings diagnosePins reports no faults.
bool every(const std::vector<PortReading> &r, const std::function<bool(const PortReading &)> &f)
{
    for (const PortReading &x : r)
        if (!f(x))
            return false;
    return true;
}

// Returns the lowest pin whose written level, combined with that of p, explains each reading of p.
std::optional<int> partner(const std::vector<PortReading> &r, int p)
{
    for (int q = 0; q < kPins; ++q) {
        if (q == p)
            continue;
        const bool andShort = every(r, [&](const PortReading &x) {
            return bit(x.read, p) == (bit(x.written, p) && bit(x.written, q));
        });
        const bool orShort = every(r, [&](const PortReading &x) {
            return bit(x.read, p) == (bit(x.written, p) || bit(x.written, q));
        });
        if (andShort || orShort)
            return q;
    }
    return std::nullopt;
}

} // namespace

std::vector<std::uint8_t> walkingPatterns()
{
    std::vector<std::uint8_t> p{0x00, 0xFF};
    for (int pin = 0; pin < kPins; ++pin)
        p.push_back(std::uint8_t(1u << pin));
    for (int pin = 0; pin < kPins; ++pin)
        p.push_back(std::uint8_t(~(1u << pin)));
    return p;
}

std::vector<PinDiagnosis> diagnosePins(const std::vector<PortReading> &readings)
{
    std::vector<PinDiagnosis> out;
    for (int p = 0; p < kPins; ++p) {
        if (every(readings,
                  [&](const PortReading &x) { return bit(x.read, p) == bit(x.written, p); }))
            continue;
        // Take pins 2 and 5 shorted as an AND. Writing 0x04 reads pin 2 low, a mismatch, but 0xFF
        // reads it high, so it is not stuck low. Only pin 5 then fits, because 0xDF also reads pin
        // 2 low.
        if (every(readings, [&](const PortReading &x) { return bit(x.read, p); }))
            out.push_back({p, PinFault::StuckHigh});
        else if (every(readings, [&](const PortReading &x) { return !bit(x.read, p); }))
            out.push_back({p, PinFault::StuckLow});
        else if (const auto q = partner(readings, p))
            out.push_back({p, PinFault::ShortedTo, *q});
        else
            out.push_back({p, PinFault::Other});
    }
    return out;
}

} // namespace board_test
