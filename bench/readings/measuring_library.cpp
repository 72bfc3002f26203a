/*
 * Passes each device call on to the loaded library and hands its result code back unchanged, so
 * callers see the same behaviour as without this layer. Two calls leave a trace on the way: a
 * successful ring start stores the clock rate, and each read that does not succeed adds to one of
 * three counters. The constructor loads the library first and ends the process if that fails, so
 * the other methods need no check of their own.
 */
#include "measuring_library.h"

#include "load_report.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr device::Result kOverrun = 111;

// Exits with status 2 instead of returning when the load failed, because the reference member it
// initialises must have an object to refer to.
device::DeviceLibrary &loaded(const device::VortaqLoad &load)
{
    if (!load.ok()) {
        std::fprintf(stderr, "readings_bench: %s\n", device::loadFailureText(load).c_str());
        std::exit(2);
    }
    return *load.library;
}

} // namespace

// Members are initialised in the order they are declared, so load_ must stay declared before
// real_, which is taken from it.
MeasuringLibrary::MeasuringLibrary() : load_(device::loadVortaq()), real_(loaded(load_)) {}

device::Result MeasuringLibrary::CloseDevice(std::uint32_t deviceIndex)
{
    return real_.CloseDevice(deviceIndex);
}

device::Result MeasuringLibrary::GetDevices()
{
    return real_.GetDevices();
}

device::Result MeasuringLibrary::ADC_FullStartRing(std::uint32_t device, std::uint8_t *config,
                                                   std::uint32_t *configSize,
                                                   const char *streamFile, double *clockHz,
                                                   std::uint32_t ringBytes,
                                                   std::uint32_t ringOption)
{
    // clockHz carries the requested rate in and the real one out. It is read only on success, so
    // after a failed start realHz still holds the rate of the last good one.
    const device::Result code = real_.ADC_FullStartRing(device, config, configSize, streamFile,
                                                        clockHz, ringBytes, ringOption);
    if (code == device::kSuccess)
        realHz = *clockHz;
    return code;
}

device::Result MeasuringLibrary::ADC_ReadData(std::uint32_t device, std::uint8_t *config,
                                              std::uint32_t *scans, double *volts,
                                              double timeoutSeconds)
{
    const device::Result code = real_.ADC_ReadData(device, config, scans, volts, timeoutSeconds);
    // A read adds to at most one counter, and a successful read to none. The counts run on across
    // ring starts until resetCounts is called.
    if (code == kOverrun)
        ++overruns;
    else if (code == device::kTimeout)
        ++timeouts;
    else if (code != device::kSuccess)
        ++otherErrors;
    return code;
}

device::Result MeasuringLibrary::ADC_BulkContinuousEnd(std::uint32_t device,
                                                       std::uint32_t *ioStatus)
{
    return real_.ADC_BulkContinuousEnd(device, ioStatus);
}

device::Result
MeasuringLibrary::DIO_ConfigureMasked(std::uint32_t device, const std::uint8_t *outputMask,
                                      const void *reserved0, const std::uint32_t *data,
                                      std::uint32_t reserved1, std::uint32_t reserved2,
                                      std::uint32_t reserved3)
{
    return real_.DIO_ConfigureMasked(device, outputMask, reserved0, data, reserved1, reserved2,
                                     reserved3);
}

device::Result MeasuringLibrary::DIO_WriteAll(std::uint32_t device, const std::uint32_t *data)
{
    return real_.DIO_WriteAll(device, data);
}

device::Result MeasuringLibrary::DIO_ReadAll(std::uint32_t device, std::uint32_t *data)
{
    return real_.DIO_ReadAll(device, data);
}

device::Result MeasuringLibrary::DACDirect(std::uint32_t device, std::uint32_t channel,
                                           std::uint16_t counts)
{
    return real_.DACDirect(device, channel, counts);
}
