/*
 * Answers device calls from a script and keeps a record of them for tests to inspect. Each method
 * packs its arguments into a Call, with null pointers turned into zeros or empty values, and
 * record() stores it and looks up the result by function name. Where a callback is set for closing
 * or reading, its answer replaces the scripted one, but the call is still recorded.
 */
#include "fake_device.h"

#include <utility>

namespace {

// Copies the 21 bytes as they are at the time of the call, so later changes to the caller's block
// do not alter the record. A null block gives an empty vector.
std::vector<std::uint8_t> blockOf(const std::uint8_t *config)
{
    return config ? std::vector<std::uint8_t>(config, config + 21) : std::vector<std::uint8_t>{};
}

} // namespace

std::vector<std::string> FakeDevice::names() const
{
    std::vector<std::string> out;
    for (const Call &c : calls)
        out.push_back(c.name);
    return out;
}

// Returns copies, which stay valid as `calls` grows.
std::vector<FakeDevice::Call> FakeDevice::callsOf(const std::string &name) const
{
    std::vector<Call> out;
    for (const Call &c : calls)
        if (c.name == name)
            out.push_back(c);
    return out;
}

device::Result FakeDevice::record(Call call)
{
    // The lookup comes before the move, which may leave call.name empty. Using find keeps
    // functions without a script out of `results`.
    const auto it = results.find(call.name);
    calls.push_back(std::move(call));
    return it == results.end() ? device::kSuccess : it->second;
}

device::Result FakeDevice::CloseDevice(std::uint32_t deviceIndex)
{
    const device::Result scripted = record({"CloseDevice", {deviceIndex}});
    return onClose ? onClose(deviceIndex) : scripted;
}

device::Result FakeDevice::GetDevices()
{
    return record({"GetDevices", {}});
}

device::Result FakeDevice::ADC_FullStartRing(std::uint32_t device, std::uint8_t *config,
                                             std::uint32_t *configSize, const char *streamFile,
                                             double *clockHz, std::uint32_t ringBytes,
                                             std::uint32_t ringOption)
{
    // The integers are kept in the order device, block size on entry, ring bytes, ring option; the
    // clock rate goes into `number`.
    return record({"ADC_FullStartRing",
                   {device, configSize ? *configSize : 0u, ringBytes, ringOption},
                   blockOf(config),
                   streamFile ? streamFile : "",
                   clockHz ? *clockHz : 0.0});
}

device::Result FakeDevice::ADC_ReadData(std::uint32_t device, std::uint8_t *config,
                                        std::uint32_t *scans, double *volts, double timeoutSeconds)
{
    // Taken before onRead runs, because the callback may overwrite *scans: a read that asked for
    // 100 and reports 5000 is recorded as 100. Without a callback neither *scans nor `volts` is
    // written.
    const std::uint32_t asked = scans ? *scans : 0u;
    Call call{"ADC_ReadData", {device, asked}, blockOf(config), "", timeoutSeconds};
    const device::Result scripted = record(std::move(call));
    return onRead ? onRead(scans, volts) : scripted;
}

device::Result FakeDevice::ADC_BulkContinuousEnd(std::uint32_t device, std::uint32_t *ioStatus)
{
    // Runs before the call is recorded, so a callback that looks at `calls` does not find this end
    // there yet.
    if (onEnd)
        onEnd();
    return record({"ADC_BulkContinuousEnd", {device, ioStatus != nullptr}});
}

device::Result FakeDevice::DIO_ConfigureMasked(std::uint32_t device, const std::uint8_t *outputMask,
                                               const void *reserved0, const std::uint32_t *data,
                                               std::uint32_t reserved1, std::uint32_t reserved2,
                                               std::uint32_t reserved3)
{
    // args: device, mask, reserved0 passed, data passed, data, reserved 1 to 3
    return record({"DIO_ConfigureMasked",
                   {device, outputMask ? *outputMask : 0u, reserved0 != nullptr, data != nullptr,
                    data ? *data : 0u, reserved1, reserved2, reserved3}});
}

device::Result FakeDevice::DIO_WriteAll(std::uint32_t device, const std::uint32_t *data)
{
    return record({"DIO_WriteAll", {device, data ? *data : 0u}});
}

device::Result FakeDevice::DIO_ReadAll(std::uint32_t device, std::uint32_t *data)
{
    // The value read is not part of the record; without onReadAll, *data keeps what the caller had
    // in it.
    const device::Result scripted = record({"DIO_ReadAll", {device}});
    return onReadAll ? onReadAll(data) : scripted;
}

device::Result FakeDevice::DACDirect(std::uint32_t device, std::uint32_t channel,
                                     std::uint16_t counts)
{
    return record({"DACDirect", {device, channel, counts}});
}
