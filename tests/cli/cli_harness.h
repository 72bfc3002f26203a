#pragma once

#include "cli_environment.h"
#include "fake_counter.h"
#include "fake_device.h"
#include "gate.h"
#include "text_sink.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <set>

// Collects what the program writes; can be made to fail like a full disk.
class StringSink final : public cli::TextSink {
public:
    QByteArray text;
    bool fail = false;
    bool write(const QByteArray &bytes) override
    {
        if (fail)
            return false;
        text += bytes;
        return true;
    }
};

// The program's logic on the recording fake: one device found, every read delivering the
// scans asked for 200 ms after the one before, with a reference ramp on channel 2.
class CliHarness {
public:
    FakeDevice device;
    FakeCounter counter;
    StringSink out, err, progress;
    bool withProgress = false;
    std::int64_t ticksPerRead = 0;                     // default: 200 ms
    std::map<std::uint64_t, device::Result> readCodes; // by read index; success otherwise
    std::map<std::uint64_t, std::uint16_t> rampSkips;  // ramp steps skipped before a read
    std::uint64_t stopAfterReads = 0;                  // 0: never asked to stop
    // The recording's writer waits at its first read until the run ends, as behind a disk
    // that stalls: reads beyond its queue are dropped.
    bool holdRecordingWriter = false;
    std::map<int, QString> boardNames; // what the library in use tells of its boards

    CliHarness();
    int run(QStringList arguments);
    std::uint64_t reads() const { return readIndex_; }

private:
    device::Result read(std::uint32_t *scans, double *volts);
    int channels() const;

    std::uint64_t readIndex_ = 0;
    std::uint16_t rampCode_ = 0;
    Gate writerGate_;
};

// Ramp volts of a converter code, as the stand-in's channel 2 carries them.
double rampVolts(std::uint16_t code);
