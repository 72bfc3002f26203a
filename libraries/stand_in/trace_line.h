#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vortaq {

// Builds one line of the call trace: "name key=value ... -> result key=value ...\n".
class TraceLine {
public:
    explicit TraceLine(std::string_view function);

    TraceLine &dec(std::string_view key, uint64_t value);
    TraceLine &hex(std::string_view key, uint32_t value, int digits = 8);
    TraceLine &real(std::string_view key, double value);
    TraceLine &text(std::string_view key, const char *value); // null shows as "null"
    TraceLine &bytes(std::string_view key, const uint8_t *data, std::size_t size);
    TraceLine &null(std::string_view key);
    TraceLine &range(std::string_view key, uint64_t first, uint64_t last); // "first..last"

    // Pointer arguments: the value pointed to, or "null".
    TraceLine &dec(std::string_view key, const uint32_t *value);
    TraceLine &hex(std::string_view key, const uint32_t *value);
    TraceLine &hex(std::string_view key, const uint8_t *value);
    TraceLine &real(std::string_view key, const double *value);

    TraceLine &result(uint32_t code);
    TraceLine &injected(uint32_t code);

    std::string finish() const { return line_ + '\n'; }

private:
    void key(std::string_view key);
    std::string line_;
};

} // namespace vortaq
