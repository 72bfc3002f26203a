#pragma once

#include "device_library.h"
#include "stream_health.h"

#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace acquisition {

// The figures of a run's health, in the order the Stream Monitor shows them and the twin's
// summary table prints them.
enum class HealthFigure {
    Reads,
    Scans,
    Timeouts,
    Overruns,
    OtherCodes,
    EmptyReads,
    OversizedReads,
    NonFiniteSamples,
    OutOfRangeSamples,
    FirstRead,
    LastRead,
    RingFill,
    BacklogFraction,
    BacklogHighWater,
    TimeUntilFull,
    ReadRate,
    Delay,
    CaughtUpReads,
    ReadsOffPace,
    RampCheck,
    ScansLost,
    LossCount,
    GapsNotListed,
    RampChannel,
    RampBreaks,
    RampRepeats,
    RampUnreadable,
};
// Keep it the last enumerator: the figure table holds one row for each figure up to it.
constexpr HealthFigure kLastHealthFigure = HealthFigure::RampUnreadable;

using HealthText = QString (*)(const StreamHealth &);
using HealthJson = QJsonValue (*)(const StreamHealth &);

// A figure's line in a text: its label and its value; no label where the text leaves it out.
struct FigureLine {
    QString label;
    HealthText text = nullptr;
    int lines = 1; // the lines its value may need
};

// A figure's entry in a JSON object; no key where the object leaves it out.
struct FigureEntry {
    QString key;
    HealthJson value = nullptr;
};

// All that the front ends show and write of a figure.
struct HealthFigureRow {
    HealthFigure figure;
    FigureLine monitor = {};     // the Stream Monitor's figures
    FigureLine table = {};       // the twin's summary table
    FigureEntry healthLine = {}; // the twin's JSON health lines
    FigureEntry counters = {};   // the "counters" of the twin's JSON summary
    FigureEntry summary = {};    // the twin's JSON summary itself
};

// One row per figure, in the order of HealthFigure.
const std::vector<HealthFigureRow> &healthFigureTable();

// Failing result codes as "code x count, ...", or "none".
QString codesText(const std::map<device::Result, std::uint64_t> &codes);

} // namespace acquisition
