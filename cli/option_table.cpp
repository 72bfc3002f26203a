/*
 * Builds the table that ties each command-line option to the modes it is valid in, its help text
 * and a function that checks a value and writes it into Options. Row factories cover the kinds of
 * value that recur, and the add functions append their groups after the run's own rows. An apply
 * function that refuses a value returns an error text and leaves Options as it was; otherwise it
 * returns nothing. Two things must hold for the caller: rows are applied in table order, and
 * Options already holds the mode, because some rows choose their target by it.
 */
#include "option_table.h"

#include "line_selection.h"
#include "presets.h"
#include "value_parsing.h"

#include <vortaq/scales.h>

#include <limits>
#include <map>

namespace cli {
namespace {

using acquisition::Preset;
using Error = std::optional<QString>;
// Upper bound for counts without a limit of their own: the largest std::uint64_t, so the range
// excludes nothing the type can hold.
constexpr std::uint64_t kAny = std::numeric_limits<std::uint64_t>::max();
// Channel numbers start at 0, so a count may reach 16 but a channel number only 15. The texts of
// the rows for channels and ramp-channel spell these limits out and must change along with this
// value.
constexpr int kMaxChannels = 16;
// Sets of one mode each; a row that is valid in several modes lists them in place.
constexpr Modes kRun{Mode::Run};
constexpr Modes kBoardTest{Mode::BoardTest};
constexpr Modes kExport{Mode::ExportCsv};
constexpr Modes kLineReport{Mode::LineReport};

// The request of the mode, made by whichever of its options comes first.
template <class Request> Request &requestOf(std::optional<Request> &request)
{
    // A request that exists is kept, so --board-test, --serial and --results fill the same object
    // one after another. An emplace on every call would wipe the members set before.
    if (!request)
        request.emplace();
    return *request;
}

// The names --preset accepts, matched with their case, so Startup is not found. The refusal text
// in applyPreset and the help text of the preset row repeat these names by hand, so a new entry
// needs both changed too.
const std::map<QString, Preset> &presets()
{
    static const std::map<QString, Preset> table{
        {QStringLiteral("startup"), acquisition::kStartupValues},
        {QStringLiteral("31k"), acquisition::kPreset31k},
        {QStringLiteral("25k"), acquisition::kPreset25k},
        {QStringLiteral("test"), acquisition::kPresetTest}};
    return table;
}

Error applyPreset(Options &o, const QString &v)
{
    const auto it = presets().find(v);
    if (it == presets().end())
        return invalidValue(QStringLiteral("--preset"), v,
                            QStringLiteral("one of startup, 31k, 25k, test"));
    o.preset = v;
    // Replaces all the settings at once, including a rate or channel count applied earlier. That
    // is why this row has to be applied before the ones that change a single setting.
    o.settings = acquisition::settingsOf(it->second);
    return std::nullopt;
}

// A run's row whose value is a whole number from `min` to `max`, handed to `store`.
template <class Store>
OptionRow wholeRow(const QString &name, const QString &valueName, const QString &description,
                   std::uint64_t min, std::uint64_t max, const QString &expected, Store store)
{
    // The table keeps this function long after wholeRow has returned, so name, min, max, expected
    // and store are captured by copy; references to them would dangle.
    return {{name}, kRun, valueName, description, [=](Options &o, const QString &v) -> Error {
                const auto n = wholeNumber(v, min, max);
                // Asks whether there is a number, not whether it is zero: --max-lost 0 passes and
                // stores 0.
                if (!n)
                    return invalidValue(QStringLiteral("--") + name, v, expected);
                // The value is already within min and max, so a cast inside store loses nothing as
                // long as max fits the target type. A caller that raises max has to check that
                // type.
                store(o, *n);
                return std::nullopt;
            }};
}

// Row of an option without a value: the value name is empty, the text passed to the function is
// ignored, and the field can only be switched on. The field comes as a member pointer because the
// Options object is not known until the row is applied.
OptionRow flagRow(const QString &name, Modes modes, const QString &description,
                  bool Options::*field)
{
    return {{name}, modes, {}, description, [=](Options &o, const QString &) -> Error {
                o.*field = true;
                return std::nullopt;
            }};
}

// The channel makes the option's name and is also the index into o.dac: dacRow(1) gives --dac1,
// which writes o.dac[1]. It must therefore be a valid index of that member.
OptionRow dacRow(int channel)
{
    const QString name = QStringLiteral("dac%1").arg(channel);
    // One constant sets the accepted range and appears in both the help and the refusal text, so
    // the three stay in step. It has to fit std::uint16_t, the type the count is cast to.
    return wholeRow(name, QStringLiteral("COUNTS"),
                    QStringLiteral("Sets DAC %1 to COUNTS (0 to %2, 0 to %3 V) before the start. "
                                   "Default: left as it is.")
                        .arg(channel)
                        .arg(vortaq::kDacMaxCounts)
                        .arg(vortaq::kDacFullScaleVolts),
                    0, vortaq::kDacMaxCounts,
                    QStringLiteral("a whole number from 0 to %1").arg(vortaq::kDacMaxCounts),
                    [channel](Options &o, std::uint64_t n) { o.dac[channel] = std::uint16_t(n); });
}

// A seconds value of the CSV export: 0 or more.
OptionRow exportSecondsRow(const QString &name, const QString &description,
                           std::optional<double> CsvExportRequest::*field)
{
    return {{name},
            kExport,
            QStringLiteral("S"),
            description,
            [=](Options &o, const QString &v) -> Error {
                // The text 0 is taken directly because positiveNumber also serves --rate and
                // --seconds, which ask for more than 0. Other texts, such as 2.5, go through it.
                const auto s =
                    v == QStringLiteral("0") ? std::optional<double>(0) : positiveNumber(v);
                if (!s)
                    return invalidValue(QStringLiteral("--") + name, v,
                                        QStringLiteral("a number of seconds, 0 or more"));
                // The request is made after the value has passed, so a refused value does not
                // leave an empty export request behind.
                requestOf(o.exportCsv).*field = *s;
                return std::nullopt;
            }};
}

// Rows that make a recording during a run, turn one into CSV or describe one. The export has a
// request of its own because it takes further options; record and summary are each a single file
// name in Options.
void addRecorderRows(std::vector<OptionRow> &rows)
{
    rows.push_back({{QStringLiteral("record")},
                    kRun,
                    QStringLiteral("FILE"),
                    QStringLiteral("Record every scan read to the HDF5 file FILE. A recording that "
                                   "cannot be written, or that dropped reads because its writer "
                                   "fell behind, fails the run with exit code 5."),
                    [](Options &o, const QString &v) -> Error {
                        o.recordFile = v;
                        return std::nullopt;
                    }});
    rows.push_back({{QStringLiteral("export-csv")},
                    kExport,
                    QStringLiteral("RECORDING"),
                    QStringLiteral("Instead of a run, write the recording RECORDING as CSV to the "
                                   "file named after it: --export-csv RECORDING OUT.csv, or to "
                                   "stdout for -."),
                    [](Options &o, const QString &v) -> Error {
                        // Just the recording arrives as the option's value. The output file is a
                        // plain argument, which modeTable allows one of in this mode, so this row
                        // does not store it.
                        requestOf(o.exportCsv).recording = v;
                        return std::nullopt;
                    }});
    rows.push_back({{QStringLiteral("summary")},
                    {Mode::Summary},
                    QStringLiteral("RECORDING"),
                    QStringLiteral("Instead of a run, describe the recording RECORDING: duration, "
                                   "channels, rate, scans, gaps and per channel min, max, mean "
                                   "and RMS, from its summary (a version 1 recording has it "
                                   "built first)."),
                    [](Options &o, const QString &v) -> Error {
                        o.summaryFile = v;
                        return std::nullopt;
                    }});
    // This row and the next two fill optional members, so an option that was not given stays
    // distinct from one given as 0: --from 0 stores a start of 0 seconds, while leaving it out
    // stores nothing.
    rows.push_back(exportSecondsRow(QStringLiteral("from"),
                                    QStringLiteral("Export the scans from S seconds after the "
                                                   "start on. Default: from the first."),
                                    &CsvExportRequest::from));
    rows.push_back(exportSecondsRow(QStringLiteral("to"),
                                    QStringLiteral("Export the scans before S seconds after the "
                                                   "start. Default: to the last."),
                                    &CsvExportRequest::to));
    rows.push_back(exportSecondsRow(QStringLiteral("interval"),
                                    QStringLiteral("Export min, max and mean of every channel "
                                                   "per S seconds instead of every scan."),
                                    &CsvExportRequest::interval));
}

// A value of the board test's: a file or a text.
OptionRow boardTestRow(const QString &name, const QString &valueName, const QString &description,
                       QString BoardTestRequest::*field)
{
    // An empty value, as --results= gives, is refused before requestOf runs, so it neither creates
    // a request nor overwrites a member with an empty text.
    return {{name}, kBoardTest, valueName, description, [=](Options &o, const QString &v) -> Error {
                if (v.isEmpty())
                    return invalidValue(QStringLiteral("--") + name, v, QStringLiteral("a value"));
                requestOf(o.boardTest).*field = v;
                return std::nullopt;
            }};
}

// A value both the board test and the line report take, for the mode asked for.
OptionRow sharedRow(const QString &name, const QString &valueName, const QString &description,
                    QString BoardTestRequest::*test, QString LineReportRequest::*line)
{
    // The two request types hold the value in members of their own, so the row carries a pointer
    // into each and picks one when it is applied. A single row also keeps the option name unique
    // in the table.
    return {{name},
            {Mode::BoardTest, Mode::LineReport},
            valueName,
            description,
            [=](Options &o, const QString &v) -> Error {
                if (v.isEmpty())
                    return invalidValue(QStringLiteral("--") + name, v, QStringLiteral("a value"));
                // Relies on o.mode being set beforehand, as no row in this table sets it. With
                // --line-report, --serial A7 ends up in the line report's serial; in any other
                // mode it goes to the board test's.
                if (o.mode == Mode::LineReport)
                    requestOf(o.lineReport).*line = v;
                else
                    requestOf(o.boardTest).*test = v;
                return std::nullopt;
            }};
}

// A value of the line report's.
OptionRow lineReportRow(const QString &name, const QString &valueName, const QString &description,
                        QString LineReportRequest::*field,
                        std::function<Error(const QString &)> check = {})
{
    return {
        {name}, kLineReport, valueName, description, [=](Options &o, const QString &v) -> Error {
            if (v.isEmpty())
                return invalidValue(QStringLiteral("--") + name, v, QStringLiteral("a value"));
            // The default check is an empty std::function, which is false here and would throw if
            // called; --db and --plan use it and take any text that is not empty. The result of
            // check is true when it holds an error, which is passed on unchanged.
            if (check)
                if (Error e = check(v))
                    return e;
            requestOf(o.lineReport).*field = v;
            return std::nullopt;
        }};
}

// Makes the check for one date option. boundUtc is called just to learn whether the text can be
// read: an empty result means it cannot, and any other result is dropped. The request therefore
// keeps the date as typed, not the converted time.
std::function<Error(const QString &)> dateCheck(const QString &name, bool end)
{
    // Copies name and end, since the row holds this function after dateCheck has returned.
    return [=](const QString &v) -> Error {
        if (results::boundUtc(v, end).isEmpty())
            return invalidValue(QStringLiteral("--") + name, v,
                                QStringLiteral("a day (2027-01-31) or a time with its zone "
                                               "(2027-01-31T14:00:00Z)"));
        return std::nullopt;
    };
}

// Rows that belong to the line report alone. The options serial, report and json serve it as well
// but are added in addBoardTestRows and buildTable, so a change to what the report accepts may
// have to be made there.
void addLineReportRows(std::vector<OptionRow> &rows)
{
    rows.push_back({{QStringLiteral("line-report")},
                    kLineReport,
                    {},
                    QStringLiteral("Instead of a run, report on the board tests in a results "
                                   "database: first-pass and final yield, each measurement's "
                                   "mean, spread and Cpk, the failures most frequent first and "
                                   "the boards tested again."),
                    [](Options &o, const QString &) -> Error {
                        // Called for its effect: --line-report without further options must still
                        // leave a request, with its members at their defaults. The rows below then
                        // find that request and fill it.
                        requestOf(o.lineReport);
                        return std::nullopt;
                    }});
    rows.push_back(lineReportRow(QStringLiteral("db"), QStringLiteral("FILE|URL"),
                                 QStringLiteral("The results database to report on: a SQLite "
                                                "file, or the line's PostgreSQL as a "
                                                "postgresql:// URL without a password. Default: "
                                                "the station's own file (as --results-db)."),
                                 &LineReportRequest::db));
    rows.push_back(lineReportRow(QStringLiteral("plan"), QStringLiteral("NAME"),
                                 QStringLiteral("Only the runs of the plan named NAME."),
                                 &LineReportRequest::plan));
    // The name is given twice, once for the option and once for the check's error text, and the
    // two must match. The false tells boundUtc that this is the lower bound.
    rows.push_back(lineReportRow(QStringLiteral("since"), QStringLiteral("DATE"),
                                 QStringLiteral("Only the runs started on or after DATE: a day "
                                                "(UTC) or a time with its zone."),
                                 &LineReportRequest::since,
                                 dateCheck(QStringLiteral("since"), false)));
    // Passes true, where since passes false, because a bare day as the upper bound has to count in
    // full: --until 2027-01-31 takes in the runs of that whole day, not just those before it
    // begins.
    rows.push_back(lineReportRow(QStringLiteral("until"), QStringLiteral("DATE"),
                                 QStringLiteral("Only the runs started up to DATE: a day (UTC, "
                                                "the whole day) or a time with its zone."),
                                 &LineReportRequest::until,
                                 dateCheck(QStringLiteral("until"), true)));
}

// Rows of the board test, including those it shares with the line report and with the sending of
// results. The plan is an argument and not an option value, so no row here stores it.
void addBoardTestRows(std::vector<OptionRow> &rows)
{
    rows.push_back({{QStringLiteral("board-test")},
                    kBoardTest,
                    {},
                    QStringLiteral("Instead of a run, test the board with the plan PLAN.json given "
                                   "as the argument, or the default plan: --board-test "
                                   "[PLAN.json]. Exit codes below."),
                    [](Options &o, const QString &) -> Error {
                        // Without this, --board-test on its own would leave no request, since the
                        // other rows create one only when their option is given.
                        requestOf(o.boardTest);
                        return std::nullopt;
                    }});
    rows.push_back(sharedRow(QStringLiteral("serial"), QStringLiteral("S"),
                             QStringLiteral("The board's serial, for the record. With "
                                            "--line-report: that board's history instead."),
                             &BoardTestRequest::serial, &LineReportRequest::serial));
    rows.push_back(boardTestRow(QStringLiteral("results"), QStringLiteral("OUT.json"),
                                QStringLiteral("Write the board test's record as JSON."),
                                &BoardTestRequest::resultsFile));
    rows.push_back(boardTestRow(QStringLiteral("junit"), QStringLiteral("OUT.xml"),
                                QStringLiteral("Write the board test's measurements as JUnit "
                                               "XML, one test case each."),
                                &BoardTestRequest::junitFile));
    rows.push_back(boardTestRow(QStringLiteral("raw"), QStringLiteral("OUT.h5"),
                                QStringLiteral("Write the samples of every step of the board test "
                                               "to an HDF5 file."),
                                &BoardTestRequest::rawFile));
    rows.push_back(sharedRow(QStringLiteral("report"), QStringLiteral("OUT.pdf"),
                             QStringLiteral("Write the board test's report as PDF: the "
                                            "verdict, every measurement and the plots. With "
                                            "--line-report: the line report as PDF."),
                             &BoardTestRequest::reportFile, &LineReportRequest::reportFile));
    // Stored in Options itself and not in the board-test request, because --sync-results uses the
    // same database and creates no such request. The line report names its source with --db
    // instead.
    rows.push_back({{QStringLiteral("results-db")},
                    {Mode::BoardTest, Mode::SyncResults},
                    QStringLiteral("FILE"),
                    QStringLiteral("The station's results database (SQLite) every board test is "
                                   "stored in, whole or not at all, and whose runs "
                                   "--sync-results sends. Default: "
                                   "$XDG_DATA_HOME/ring-etest/results.sqlite "
                                   "(~/.local/share/ring-etest/results.sqlite)."),
                    [](Options &o, const QString &v) -> Error {
                        if (v.isEmpty())
                            return invalidValue(QStringLiteral("--results-db"), v,
                                                QStringLiteral("a file"));
                        o.resultsDb = v;
                        return std::nullopt;
                    }});
    // This mode takes no value, so a plain flag is enough and no request is made.
    rows.push_back(flagRow(QStringLiteral("print-default-plan"), {Mode::PrintDefaultPlan},
                           QStringLiteral("Write the default board-test plan to stdout, to start "
                                          "a plan of your own from."),
                           &Options::printDefaultPlan));
}

void addDeviceRows(std::vector<OptionRow> &rows)
{
    rows.push_back(
        flagRow(QStringLiteral("list-devices"), {Mode::ListDevices},
                QStringLiteral("Instead of a run, list the device indexes that "
                               "GetDevices reports, one a line; with the comedi build, each "
                               "with its driver and board name."),
                &Options::listDevices));
    // Valid for both modes that use a device, so the index is kept in Options, where a run can
    // find it without a board-test request.
    rows.push_back({{QStringLiteral("device")},
                    {Mode::Run, Mode::BoardTest},
                    QStringLiteral("N"),
                    QStringLiteral("Use the device at index N (0 to 31) instead of the first "
                                   "found; one that GetDevices does not report ends the "
                                   "program with exit code 2 before the ring start."),
                    [](Options &o, const QString &v) -> Error {
                        // Checks the range alone. Whether a device exists at that index is not
                        // known at this point; the help text says how the program ends if there is
                        // none. Index 0 is a valid choice and passes.
                        const auto n = wholeNumber(v, 0, 31);
                        if (!n)
                            return invalidValue(QStringLiteral("--device"), v,
                                                QStringLiteral("an index from 0 to 31"));
                        o.deviceIndex = std::uint32_t(*n);
                        return std::nullopt;
                    }});
}

void addSyncRows(std::vector<OptionRow> &rows)
{
    rows.push_back({{QStringLiteral("sync-results")},
                    {Mode::SyncResults},
                    QStringLiteral("URL"),
                    QStringLiteral("Instead of a run, send every board-test run of the station's "
                                   "results database that the line's PostgreSQL at URL "
                                   "(postgresql://USER@HOST/DB, or libpq's key=value pairs) does "
                                   "not hold yet; the station keeps its copy. The password goes "
                                   "in libpq's password file (~/.pgpass or PGPASSFILE) or a "
                                   "service file (PGSERVICE), never in URL. Exit code 9 when the "
                                   "server cannot be reached: call again later."),
                    [](Options &o, const QString &v) -> Error {
                        // Emptiness is the one thing refused here. The value may be a URL or
                        // libpq's key=value pairs, so a test for the form of a URL would turn away
                        // valid input.
                        if (v.isEmpty())
                            return invalidValue(QStringLiteral("--sync-results"), v,
                                                QStringLiteral("the line's database URL"));
                        o.syncResults = v;
                        return std::nullopt;
                    }});
}

// Puts the rows in the order they are applied, so the preset has to stay first. Rows that need
// their own kind of check are written out; the others come from the factories.
std::vector<OptionRow> buildTable()
{
    std::vector<OptionRow> rows;
    // With --rate 1000 --preset 25k, this row first sets 25000 Hz, 5000 scans and 9 channels, then
    // the rate row changes the rate to 1000 and leaves the rest. Were it placed after the rate
    // row, the 1000 would be lost, however the user ordered the options.
    rows.push_back({{QStringLiteral("preset")},
                    kRun,
                    QStringLiteral("NAME"),
                    QStringLiteral("The settings to start from: startup (30722 Hz, 2 scans a read, "
                                   "16 channels), 31k (30722 Hz, 6144, 3), 25k (25000 Hz, 5000, "
                                   "9) or test (360 Hz, 5000, 9). Default: startup."),
                    applyPreset});
    rows.push_back({{QStringLiteral("rate")},
                    kRun,
                    QStringLiteral("HZ"),
                    QStringLiteral("Scan clock rate in Hz, overriding the preset's."),
                    [](Options &o, const QString &v) -> Error {
                        const auto hz = positiveNumber(v);
                        if (!hz)
                            return invalidValue(QStringLiteral("--rate"), v,
                                                QStringLiteral("a number of Hz greater than 0"));
                        o.settings.rateHz = *hz;
                        return std::nullopt;
                    }});
    // The upper limit is the largest std::int32_t, which keeps the cast exact: 2147483647 passes
    // and 2147483648 is refused.
    rows.push_back(wholeRow(
        QStringLiteral("scans-per-read"), QStringLiteral("N"),
        QStringLiteral("Scans each read asks for, overriding the preset's."), 1,
        std::numeric_limits<std::int32_t>::max(), QStringLiteral("a whole number of 1 or more"),
        [](Options &o, std::uint64_t n) { o.settings.scansPerRead = std::int32_t(n); }));
    // A count and not a channel number, so it starts at 1: with N = 3 the channels 0, 1 and 2 are
    // scanned.
    rows.push_back(
        wholeRow(QStringLiteral("channels"), QStringLiteral("N"),
                 QStringLiteral("Channels scanned, 0 to N-1 (1 to 16), overriding the preset's."),
                 1, kMaxChannels, QStringLiteral("a whole number from 1 to 16"),
                 [](Options &o, std::uint64_t n) { o.settings.channelCount = std::int32_t(n); }));
    // Written out because wholeRow takes whole numbers, while a duration is read as a double.
    rows.push_back({{QStringLiteral("seconds")},
                    kRun,
                    QStringLiteral("S"),
                    QStringLiteral("Run for S seconds. Default: 10."),
                    [](Options &o, const QString &v) -> Error {
                        const auto s = positiveNumber(v);
                        if (!s)
                            return invalidValue(
                                QStringLiteral("--seconds"), v,
                                QStringLiteral("a number of seconds greater than 0"));
                        o.seconds = *s;
                        return std::nullopt;
                    }});
    // Stored beside the seconds without clearing them; this row does not settle which of the two
    // ends the run.
    rows.push_back(wholeRow(QStringLiteral("reads"), QStringLiteral("N"),
                            QStringLiteral("Run for N reads instead of a time."), 1, kAny,
                            QStringLiteral("a whole number of 1 or more"),
                            [](Options &o, std::uint64_t n) { o.reads = n; }));
    rows.push_back(dacRow(0));
    rows.push_back(dacRow(1));
    // The bound is one below kMaxChannels because this is a channel number, and 0 is a valid one.
    // Not giving the option is what turns the check off.
    rows.push_back(wholeRow(
        QStringLiteral("ramp-channel"), QStringLiteral("C"),
        QStringLiteral("Check channel C for the reference ramp (one step a scan), so that lost "
                       "scans are counted exactly. Default: no check."),
        0, kMaxChannels - 1, QStringLiteral("a channel from 0 to 15"),
        [](Options &o, std::uint64_t n) { o.rampChannel = int(n); }));
    rows.push_back(wholeRow(QStringLiteral("max-lost"), QStringLiteral("N"),
                            QStringLiteral("Scans that may be lost before the run fails; an "
                                           "overrun loses at least one. Default: 0."),
                            0, kAny, QStringLiteral("a whole number of 0 or more"),
                            [](Options &o, std::uint64_t n) { o.maxLost = n; }));
    // Not the same as --max-lost when left out: there the default equals 0, while here 0 allows no
    // time-out and leaving the option out allows any number.
    rows.push_back(wholeRow(QStringLiteral("max-timeouts"), QStringLiteral("N"),
                            QStringLiteral("Read time-outs allowed. Default: any number."), 0, kAny,
                            QStringLiteral("a whole number of 0 or more"),
                            [](Options &o, std::uint64_t n) { o.maxTimeouts = n; }));
    rows.push_back(flagRow(QStringLiteral("require-caught-up"), kRun,
                           QStringLiteral("Fail unless every read after the first two came about "
                                          "200 ms (175 to 225) after the one before."),
                           &Options::requireCaughtUp));
    // One field serves four modes, so changing what it means affects the output of each of them.
    rows.push_back(flagRow(QStringLiteral("json"),
                           {Mode::Run, Mode::BoardTest, Mode::LineReport, Mode::Summary},
                           QStringLiteral("Write one JSON object a second with the stream's "
                                          "health and a summary object at the end, one a line, "
                                          "instead of the summary table. With --board-test: "
                                          "write its record, as --results writes it, instead "
                                          "of the table of measurements. With --line-report: "
                                          "write the report as one JSON object. With --summary: "
                                          "the summary as one JSON object."),
                           &Options::json));
    // Listed for every mode so that it is a usage error in none. The Options parameter has no name
    // because the function stores nothing.
    rows.push_back({{QStringLiteral("device-library")},
                    kEveryMode,
                    QStringLiteral("FILE"),
                    QStringLiteral("The device library: a file, or stand-in or comedi for the "
                                   "builds that ship. Default: libvortaq.so from "
                                   "LD_LIBRARY_PATH, else beside the program."),
                    [](Options &, const QString &v) -> Error {
                        // Opened before the options are read; only its form is checked here.
                        if (v.isEmpty())
                            return invalidValue(QStringLiteral("--device-library"), v,
                                                QStringLiteral("a file, or stand-in or comedi"));
                        return std::nullopt;
                    }});
    // The order of these groups does not change the resulting options: apart from the preset, no
    // row overwrites a member that another row sets. A new row that does so needs its place chosen
    // with care.
    addRecorderRows(rows);
    addBoardTestRows(rows);
    addDeviceRows(rows);
    addLineReportRows(rows);
    addSyncRows(rows);
    return rows;
}

} // namespace

const std::vector<OptionRow> &optionTable()
{
    // Built on the first call and kept until the program ends, so references to the table and its
    // rows stay valid. C++ makes the initialisation of a local static safe when several threads
    // call at once.
    static const std::vector<OptionRow> table = buildTable();
    return table;
}

} // namespace cli
