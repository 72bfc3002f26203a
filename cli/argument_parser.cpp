/*
 * Turns the command line into a ParseOutcome: options to run with, help, version or a usage error.
 * The option table drives both ends, declaring the options in describe() and filling Options in
 * applyOptions(). Between the two, parseArguments() answers help and version, has the mode chosen
 * and checks the positional arguments. The first error ends the parsing and its text becomes the
 * outcome's.
 */
#include "argument_parser.h"

#include "exit_codes.h"
#include "mode_check.h"
#include "option_table.h"
#include "value_parsing.h"

#include <QCommandLineParser>

namespace cli {
namespace {

using Kind = ParseOutcome::Kind;

ParseOutcome usageError(const QString &text)
{
    return {Kind::UsageError, {}, text};
}

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Runs one continuous ring acquisition on the data-acquisition device, "
                       "reading as fast as reads return, and gives a verdict on the stream.\n"
                       "Instead of a run it can test the board (--board-test), write a recording "
                       "as CSV (--export-csv), describe a recording (--summary), write the "
                       "default board-test plan (--print-default-plan), report on the runs of a "
                       "line of stations (--line-report) or send the station's board-test runs to "
                       "the line's database (--sync-results). Each option names in brackets the "
                       "modes it "
                       "applies to; given in another, it is a usage error."));
    // Without this Qt would read "-abc" as the three short options a, b and c; here it means the
    // long option "abc".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionRow &row : optionTable())
        parser.addOption(QCommandLineOption(
            row.names, modesMark(row.modes) + QLatin1Char(' ') + row.description, row.valueName));
}

// What no single option can tell: options that exclude each other or depend on the channels.
std::optional<QString> checkTogether(const Options &o, const QCommandLineParser &parser)
{
    // The message quotes the parser's text, so the user sees both values as typed.
    if (o.seconds && o.reads)
        return QStringLiteral("--seconds %1 and --reads %2 exclude each other: give one")
            .arg(parser.value(QStringLiteral("seconds")), parser.value(QStringLiteral("reads")));
    const int channels = o.settings.channelCount;
    // Channels count from 0: with 4 channels, 3 is the last that passes and 4 is refused.
    if (o.rampChannel && *o.rampChannel >= channels)
        return invalidValue(QStringLiteral("--ramp-channel"), QString::number(*o.rampChannel),
                            QStringLiteral("a channel the run scans, 0 to %1").arg(channels - 1));
    const auto capacity = acquisition::ringCapacityScans(channels);
    // The limit follows from the channel count, so neither option's own check could apply it.
    if (std::uint64_t(o.settings.scansPerRead) > capacity)
        return invalidValue(QStringLiteral("--scans-per-read"),
                            QString::number(o.settings.scansPerRead),
                            QStringLiteral("at most the %1 scans the ring holds at %2 channels")
                                .arg(capacity)
                                .arg(channels));
    return std::nullopt;
}

// Only the CSV export takes an argument, its output file, and the board test, its plan.
std::optional<QString> checkArguments(Mode mode, const QStringList &positional)
{
    // The last argument is the one named: where one is allowed, "a b" is refused for 'b'.
    if (positional.size() > modeRow(mode).maxArguments)
        return QStringLiteral("unexpected argument '%1'").arg(positional.last());
    // Refused here because parseArguments() later takes the first argument for the export without
    // looking whether there is one.
    if (mode == Mode::ExportCsv && positional.isEmpty())
        return QStringLiteral("--export-csv RECORDING needs the output file: "
                              "--export-csv RECORDING OUT.csv");
    return std::nullopt;
}

// Options are applied in the table's order, not the command line's, and the first bad value ends
// the loop. Those not given keep the defaults of Options; one given twice counts with its last
// value.
ParseOutcome applyOptions(const QCommandLineParser &parser, Mode mode)
{
    ParseOutcome out;
    out.options.mode = mode;
    for (const OptionRow &row : optionTable()) {
        if (!parser.isSet(row.names.first()))
            continue;
        if (auto error = row.apply(out.options, parser.value(row.names.first())))
            return usageError(*error);
    }
    // Only after the loop, since the values compared may come from rows anywhere in the table.
    if (auto error = checkTogether(out.options, parser))
        return usageError(*error);
    return out;
}

} // namespace

ParseOutcome parseArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // parse() only reports an error, where process() would print it and exit the program.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Qt offers --help-all beside --help; this program has no options of Qt's to add.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        return {Kind::Help, {}, parser.helpText() + QLatin1Char('\n') + exitCodeHelp()};
    // Help was tested first, so it wins when both are given. Neither needs a valid mode, as the
    // mode is chosen only below.
    if (parser.isSet(version))
        return {Kind::Version, {}, {}};
    const auto mode = chooseMode(parser);
    if (const auto *error = std::get_if<QString>(&mode))
        return usageError(*error);
    const QStringList positional = parser.positionalArguments();
    if (auto error = checkArguments(std::get<Mode>(mode), positional))
        return usageError(*error);
    ParseOutcome out = applyOptions(parser, std::get<Mode>(mode));
    if (out.kind == Kind::Run && out.options.exportCsv)
        out.options.exportCsv->out = positional.first();
    // The plan is optional: with no argument planFile is left alone, and the session takes the
    // default plan when it is empty.
    if (out.kind == Kind::Run && out.options.boardTest && !positional.isEmpty())
        out.options.boardTest->planFile = positional.first();
    return out;
}

} // namespace cli
