// The nine exported functions of the device interface: each runs its call on the stand-in
// device unless a failure is armed for it, and traces it. Each finds its call by its own name, so
// a function and its entry in calls.h cannot drift apart.
#include "stand_in.h"
#include "trace_line.h"

#include <vortaq/result_codes.h>

#pragma GCC visibility push(default)
#include <vortaq/vortaq.h>
#pragma GCC visibility pop

#include <optional>

using namespace vortaq;

namespace {

template <class T> std::optional<T> valueAt(const T *pointer)
{
    return pointer ? std::optional<T>(*pointer) : std::nullopt;
}

template <class T> const T *pointerTo(const std::optional<T> &value)
{
    return value ? &*value : nullptr;
}

// Runs `body` on the model unless a failure is armed; `describe` adds arguments, result and
// state to the trace line.
template <class Body, class Describe> uint32_t perform(Call call, Body body, Describe describe)
{
    StandIn &device = standIn();
    const auto injected = device.faults.take(call);
    const uint32_t code = injected ? *injected : body(device.model);
    if (device.trace.enabled()) {
        TraceLine line(nameOf(call));
        describe(line, code, injected.has_value(), device.model);
        device.trace.write(line.finish());
    }
    return code;
}

// Ends the arguments with the result; true when the state after the call belongs on the line.
bool addResult(TraceLine &line, uint32_t code, bool injected)
{
    if (injected) {
        line.injected(code);
        return false;
    }
    line.result(code);
    return code == kOk;
}

void addBlock(TraceLine &line, const uint8_t *config, const uint32_t *configSize)
{
    if (!config)
        line.null("block");
    else if (configSize && *configSize == kBlockSize)
        line.bytes("block", config, kBlockSize);
    else
        line.text("block", "?");
}

void addDigitalState(TraceLine &line, const ModelState &state)
{
    line.hex("mask", state.outputMask, 2).hex("latches", state.latches);
}

} // namespace

uint32_t VORTAQ_CloseDevice(uint32_t deviceIndex)
{
    return perform(
        callOf(__func__), [&](DeviceModel &model) { return model.closeDevice(deviceIndex); },
        [&](TraceLine &line, uint32_t code, bool injected, const DeviceModel &model) {
            line.dec("index", deviceIndex);
            if (addResult(line, code, injected))
                line.dec("running", model.state().running);
        });
}

uint32_t GetDevices(void)
{
    return perform(
        callOf(__func__), [](DeviceModel &model) { return model.devices(); },
        [](TraceLine &line, uint32_t code, bool injected, const DeviceModel &) {
            addResult(line, code, injected);
        });
}

uint32_t ADC_FullStartRing(uint32_t device, uint8_t *config, uint32_t *configSize,
                           const char *streamFile, double *clockHz, uint32_t ringBytes,
                           uint32_t ringOption)
{
    const auto requestedHz = valueAt(clockHz);
    return perform(
        callOf(__func__),
        [&](DeviceModel &model) {
            return model.startRing(device, config, configSize, streamFile, clockHz, ringBytes,
                                   ringOption);
        },
        [&](TraceLine &line, uint32_t code, bool injected, const DeviceModel &model) {
            line.hex("device", device).dec("size", configSize);
            addBlock(line, config, configSize);
            line.text("stream", streamFile).real("rate", pointerTo(requestedHz));
            line.dec("ring", ringBytes).dec("option", ringOption);
            addResult(line, code, injected);
            if (injected)
                return;
            const ModelState state = model.state();
            line.dec("running", state.running).real("real", state.realHz);
        });
}

uint32_t ADC_ReadData(uint32_t device, uint8_t *config, uint32_t *scans, double *volts,
                      double timeoutSeconds)
{
    const auto scansIn = valueAt(scans);
    std::optional<ScanRange> discarded;
    return perform(
        callOf(__func__),
        [&](DeviceModel &model) {
            return model.readData(device, config, scans, volts, timeoutSeconds, &discarded);
        },
        [&](TraceLine &line, uint32_t code, bool injected, const DeviceModel &) {
            line.dec("scans_in", pointerTo(scansIn)).dec("scans_out", scans);
            addResult(line, code, injected);
            if (discarded)
                line.range("discarded", discarded->first, discarded->last);
        });
}

uint32_t ADC_BulkContinuousEnd(uint32_t device, uint32_t *ioStatus)
{
    return perform(
        callOf(__func__), [&](DeviceModel &model) { return model.endRing(device, ioStatus); },
        [&](TraceLine &line, uint32_t code, bool injected, const DeviceModel &model) {
            line.hex("device", device);
            if (addResult(line, code, injected))
                line.dec("running", model.state().running);
        });
}

uint32_t DIO_ConfigureMasked(uint32_t device, const uint8_t *outputMask, const void *reserved0,
                             const uint32_t *data, uint32_t reserved1, uint32_t reserved2,
                             uint32_t reserved3)
{
    return perform(
        callOf(__func__),
        [&](DeviceModel &model) {
            return model.configureDigital(device, outputMask, reserved0, data, reserved1, reserved2,
                                          reserved3);
        },
        [&](TraceLine &line, uint32_t code, bool injected, const DeviceModel &model) {
            line.hex("device", device).hex("outputMask", outputMask);
            line.text("reserved0", reserved0 ? "set" : nullptr).hex("data", data);
            line.dec("reserved1", reserved1)
                .dec("reserved2", reserved2)
                .dec("reserved3", reserved3);
            if (addResult(line, code, injected))
                addDigitalState(line, model.state());
        });
}

uint32_t DIO_WriteAll(uint32_t device, const uint32_t *data)
{
    return perform(
        callOf(__func__), [&](DeviceModel &model) { return model.writeDigital(device, data); },
        [&](TraceLine &line, uint32_t code, bool injected, const DeviceModel &model) {
            line.hex("device", device).hex("data", data);
            if (addResult(line, code, injected))
                addDigitalState(line, model.state());
        });
}

uint32_t DIO_ReadAll(uint32_t device, uint32_t *data)
{
    return perform(
        callOf(__func__), [&](DeviceModel &model) { return model.readDigital(device, data); },
        [&](TraceLine &line, uint32_t code, bool injected, const DeviceModel &) {
            line.hex("device", device);
            if (addResult(line, code, injected))
                line.hex("levels", *data);
        });
}

uint32_t DACDirect(uint32_t device, uint32_t channel, uint16_t counts)
{
    return perform(
        callOf(__func__),
        [&](DeviceModel &model) { return model.writeDac(device, channel, counts); },
        [&](TraceLine &line, uint32_t code, bool injected, const DeviceModel &model) {
            line.hex("device", device).dec("channel", channel).dec("counts", counts);
            if (!addResult(line, code, injected))
                return;
            const ModelState state = model.state();
            line.dec("dac0", state.dacCounts[0]).dec("dac1", state.dacCounts[1]);
        });
}
