#pragma once

#include "forwarding_library.h"

#include <cstdint>
#include <optional>

namespace cli {

// Passes every call on and keeps the device mask that GetDevices last answered.
class DeviceMaskWatch final : public device::ForwardingLibrary {
public:
    using ForwardingLibrary::ForwardingLibrary;
    std::optional<std::uint32_t> mask() const { return mask_; }

protected:
    device::Result observe(device::Call call, device::Result result) override
    {
        if (call == device::Call::GetDevices)
            mask_ = result;
        return result;
    }

private:
    std::optional<std::uint32_t> mask_;
};

} // namespace cli
