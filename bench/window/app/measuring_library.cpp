/*
 * Passes calls and result codes on unaltered, keeping the clock rate from ring starts and sorting
 * failed reads into three counters.
 */
#include "measuring_library.h"

device::Result MeasuringLibrary::ADC_FullStartRing(std::uint32_t device, std::uint8_t *config,
                                                   std::uint32_t *configSize,
                                                   const char *streamFile, double *clockHz,
                                                   std::uint32_t ringBytes,
                                                   std::uint32_t ringOption)
{
    const device::Result code = ForwardingLibrary::ADC_FullStartRing(
        device, config, configSize, streamFile, clockHz, ringBytes, ringOption);
    // clockHz is read back only after success, so a failed start keeps the earlier rate.
    if (code == device::kSuccess)
        realHz = *clockHz;
    return code;
}

device::Result MeasuringLibrary::observe(device::Call call, device::Result code)
{
    // Successful reads, and failures of other calls, add to no counter.
    if (call != device::Call::ADC_ReadData || code == device::kSuccess)
        return code;
    if (code == device::kOverrun)
        ++overruns;
    else if (code == device::kTimeout)
        ++timeouts;
    else
        ++otherErrors;
    return code;
}
