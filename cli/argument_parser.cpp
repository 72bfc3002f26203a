/*
 * Turns the command line into options to run with, a request for help or the version, or an error
 * text. The option table drives it: describe registers its rows with Qt's parser, and applyOptions
 * lets the rows that were given write into Options. checkTogether then judges the options in
 * combination. parseArguments handles the positional arguments itself, checking their number
 * before the options are applied and storing them afterwards.
 */
#include "argument_parser.h"

#include "exit_codes.h"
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
                       "reading as fast as reads return, and gives a verdict on the stream."));
    // Makes -seconds mean --seconds instead of a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionRow &row : optionTable())
        parser.addOption(QCommandLineOption(row.names, row.description, row.valueName));
}

// What no single option can tell: options that exclude each other or depend on the channels.
std::optional<QString> checkTogether(const Options &o, const QCommandLineParser &parser)
{
    if (o.boardTest && o.exportCsv)
        return QStringLiteral("--board-test and --export-csv exclude each other: give one");
    if (o.seconds && o.reads)
        return QStringLiteral("--seconds %1 and --reads %2 exclude each other: give one")
            .arg(parser.value(QStringLiteral("seconds")), parser.value(QStringLiteral("reads")));
    const int channels = o.settings.channelCount;
    // Channels count from 0: with 4 channels, 3 is the highest accepted.
    if (o.rampChannel && *o.rampChannel >= channels)
        return invalidValue(QStringLiteral("--ramp-channel"), QString::number(*o.rampChannel),
                            QStringLiteral("a channel the run scans, 0 to %1").arg(channels - 1));
    const auto capacity = acquisition::ringCapacityScans(channels);
    if (std::uint64_t(o.settings.scansPerRead) > capacity)
        return invalidValue(QStringLiteral("--scans-per-read"),
                            QString::number(o.settings.scansPerRead),
                            QStringLiteral("at most the %1 scans the ring holds at %2 channels")
                                .arg(capacity)
                                .arg(channels));
    return std::nullopt;
}

ParseOutcome applyOptions(const QCommandLineParser &parser)
{
    ParseOutcome out;
    // Rows are applied in the order of the table, not as typed, and the first error ends the loop.
    for (const OptionRow &row : optionTable()) {
        if (!parser.isSet(row.names.first()))
            continue;
        if (auto error = row.apply(out.options, parser.value(row.names.first())))
            return usageError(*error);
    }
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
    // parse() returns on an error, where process() would print it and end the program. Because
    // this comes first, an unknown option is reported even beside --help.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help))
        return {Kind::Help, {}, parser.helpText() + QLatin1Char('\n') + exitCodeHelp()};
    if (parser.isSet(version))
        return {Kind::Version, {}, {}};
    // Only the CSV export takes an argument, its output file, and the board test, its plan.
    const QStringList positional = parser.positionalArguments();
    const bool exporting = parser.isSet(QStringLiteral("export-csv"));
    const bool boardTest = parser.isSet(QStringLiteral("board-test"));
    // With --export-csv or --board-test a second positional argument is one too many, and the
    // message names the last one given. A plain run accepts none.
    if (positional.size() > (exporting || boardTest ? 1 : 0))
        return usageError(QStringLiteral("unexpected argument '%1'").arg(positional.last()));
    if (exporting && positional.isEmpty())
        return usageError(QStringLiteral("--export-csv RECORDING needs the output file: "
                                         "--export-csv RECORDING OUT.csv"));
    // The positional argument goes in after applyOptions, which builds a fresh Options. first()
    // needs a list that is not empty: the check above ensures that for an export, while a board
    // test may leave its plan out.
    ParseOutcome out = applyOptions(parser);
    if (out.kind == Kind::Run && out.options.exportCsv)
        out.options.exportCsv->out = positional.first();
    if (out.kind == Kind::Run && out.options.boardTest && !positional.isEmpty())
        out.options.boardTest->planFile = positional.first();
    return out;
}

} // namespace cli
