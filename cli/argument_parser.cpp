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
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionRow &row : optionTable())
        parser.addOption(QCommandLineOption(row.names, row.description, row.valueName));
}

// What no single option can tell: options that exclude each other or depend on the channels.
std::optional<QString> checkTogether(const Options &o, const QCommandLineParser &parser)
{
    if (o.seconds && o.reads)
        return QStringLiteral("--seconds %1 and --reads %2 exclude each other: give one")
            .arg(parser.value(QStringLiteral("seconds")), parser.value(QStringLiteral("reads")));
    const int channels = o.settings.channelCount;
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
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help))
        return {Kind::Help, {}, parser.helpText() + QLatin1Char('\n') + exitCodeHelp()};
    if (parser.isSet(version))
        return {Kind::Version, {}, {}};
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    return applyOptions(parser);
}

} // namespace cli
