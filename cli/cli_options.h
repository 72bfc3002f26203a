#pragma once

#include "option_modes.h"
#include "run_settings.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace cli {

inline constexpr double kDefaultSeconds = 10.0;

// A recording to write out as CSV instead of a run.
struct CsvExportRequest {
    QString recording;
    QString out;
    std::optional<double> from, to, interval;
};

// Everything a run of the command-line program is asked to do.
// A board test instead of a run: the plan (empty: the default one) and where its record goes.
struct BoardTestRequest {
    QString planFile;
    QString serial;
    QString resultsFile; // JSON record
    QString junitFile;   // JUnit XML
    QString rawFile;     // HDF5 raw samples
    QString reportFile;  // PDF for people
};

// The line report instead of a run: from which database, over which runs, and where to.
struct LineReportRequest {
    QString db;    // a SQLite file or a postgresql:// URL; empty: the station's own file
    QString plan;  // plan name
    QString since; // a day or a time with its zone, as given
    QString until;
    QString serial;     // one board's history instead
    QString reportFile; // PDF
};

struct Options {
    Mode mode = Mode::Run; // what the options ask for, known before any is applied
    QString preset = QStringLiteral("startup");
    acquisition::RunSettings settings;
    std::optional<double> seconds; // neither: kDefaultSeconds
    std::optional<std::uint64_t> reads;
    std::array<std::optional<std::uint16_t>, 2> dac; // DAC 0 and 1 counts, set before the start
    std::optional<int> rampChannel;
    std::uint64_t maxLost = 0;
    std::optional<std::uint64_t> maxTimeouts; // none: any number
    bool requireCaughtUp = false;
    bool json = false;
    QString recordFile; // empty: no recording
    std::optional<CsvExportRequest> exportCsv;
    std::optional<BoardTestRequest> boardTest;
    QString resultsDb; // the station's results database; empty: its default file
    std::optional<LineReportRequest> lineReport;
    bool printDefaultPlan = false;
    bool listDevices = false;
    QString summaryFile; // a recording to describe instead of a run; empty: none
    std::optional<std::uint32_t> deviceIndex; // none: the first device found
    std::optional<QString> syncResults;       // the line's PostgreSQL to send the station's runs to

    double secondsToRun() const { return seconds.value_or(kDefaultSeconds); }
};

} // namespace cli
