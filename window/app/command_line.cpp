/*
 * Declares the program's options, checks a command line against them, hands out the values in
 * their own types and words the version text. parse must come before the other calls, because they
 * read what the parser kept from it. parse only says yes or no; errorText goes through the same
 * conditions again to say why, so a rule changed in one must change in the other.
 */
#include "command_line.h"

namespace startup {

// A third text names a value that the option then requires; without it the option is a plain flag.
// So --view is a flag and its file a positional argument, which is what lets the file be left out.
CommandLine::CommandLine()
    : help_({QStringLiteral("h"), QStringLiteral("help")},
            QStringLiteral("Show this help and exit.")),
      version_({QStringLiteral("v"), QStringLiteral("version")},
               QStringLiteral("Show the version and the device library file in use, and exit.")),
      monitor_(QStringLiteral("monitor"), QStringLiteral("Open the Stream Monitor too.")),
      boardTest_(QStringLiteral("board-test-window"),
                 QStringLiteral("Open the Board Test window too.")),
      rampChannel_(QStringLiteral("ramp-channel"),
                   QStringLiteral("Check the reference ramp on this channel (0 to 15)."),
                   QStringLiteral("channel")),
      deviceLibrary_(QStringLiteral("device-library"),
                     QStringLiteral("Use this device library: a file, or stand-in or comedi for "
                                    "the builds that ship."),
                     QStringLiteral("file")),
      view_(QStringLiteral("view"),
            QStringLiteral("Open the recording viewer alone (no device library, no main window), "
                           "on the recording FILE when one is given."))
{
    parser_.setApplicationDescription(
        QStringLiteral("Test tool for a multifunction data-acquisition device: a ring-buffered "
                       "analog acquisition, digital port A and the two analog outputs, in one "
                       "window.\n\nThe device library libvortaq.so is looked for on "
                       "LD_LIBRARY_PATH first, then beside the program, unless --device-library "
                       "names one. Qt's own options such as -style NAME and -platform NAME are "
                       "accepted too."));
    // Qt's one-dash options ("-stylesheet", "-reverse") are words, never bundles of letters
    // that could spell -h or -v.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.addOption(help_);
    parser_.addOption(version_);
    parser_.addOption(monitor_);
    parser_.addOption(boardTest_);
    parser_.addOption(rampChannel_);
    parser_.addOption(deviceLibrary_);
    parser_.addOption(view_);
    // This only shapes the help text; parse checks how many files were given.
    parser_.addPositionalArgument(QStringLiteral("FILE"),
                                  QStringLiteral("With --view: the recording to open."),
                                  QStringLiteral("[FILE]"));
}

bool CommandLine::parse(const QStringList &arguments)
{
    // -1 stands for a line the parser refused, such as one with an unknown option.
    const qsizetype files = parser_.parse(arguments) ? parser_.positionalArguments().size() : -1;
    // One file is allowed with --view and none without: "--view a b" fails on 2 <= 1, and "a"
    // alone on 1 <= 0. rampChannel() is tested for holding a value, so channel 0 passes.
    return files >= 0 && files <= (viewRequested() ? 1 : 0) &&
           (!parser_.isSet(rampChannel_) || rampChannel()) &&
           (!parser_.isSet(deviceLibrary_) || !parser_.value(deviceLibrary_).isEmpty());
}

// No value means the option was not given. An empty value is a different case, which parse
// refuses.
std::optional<std::string> CommandLine::deviceLibrary() const
{
    if (!parser_.isSet(deviceLibrary_))
        return std::nullopt;
    return parser_.value(deviceLibrary_).toStdString();
}

// Empty both without --view and for --view without a file; viewRequested tells the two apart.
QString CommandLine::viewFile() const
{
    return viewRequested() && !parser_.positionalArguments().isEmpty()
               ? parser_.positionalArguments().front()
               : QString();
}

// An absent option gives no value either, since its empty text is no number. To tell that from a
// bad channel, check isSet first, as parse and errorText do. "15" gives 15; "16", "-1" and "x"
// give nothing.
std::optional<int> CommandLine::rampChannel() const
{
    bool ok = false;
    const int channel = parser_.value(rampChannel_).toInt(&ok);
    if (!ok || channel < 0 || channel > 15)
        return std::nullopt;
    return channel;
}

QString CommandLine::errorText() const
{
    // The parser's own message goes first, as the option values mean little on a line it could not
    // read.
    if (!parser_.errorText().isEmpty())
        return parser_.errorText();
    if (parser_.isSet(rampChannel_) && !rampChannel())
        return QStringLiteral("--ramp-channel takes a channel from 0 to 15.");
    if (parser_.isSet(deviceLibrary_) && parser_.value(deviceLibrary_).isEmpty())
        return QStringLiteral("--device-library takes a file, or stand-in or comedi.");
    const QStringList files = parser_.positionalArguments();
    if (viewRequested() && files.size() > 1)
        return QStringLiteral("--view takes one recording, not %1.").arg(files.size());
    if (!viewRequested() && !files.isEmpty())
        return QStringLiteral("Unexpected argument '%1'.").arg(files[0]);
    // Reached when parse returned true.
    return {};
}

QString versionText(const device::VortaqLoad &load)
{
    QString library;
    // Tested first, because the wording for a missing call needs a file to name.
    if (load.file.empty())
        library = QStringLiteral("none loaded (%1)").arg(QString::fromStdString(load.loaderError));
    else if (!load.missingCall.empty())
        library =
            QStringLiteral("%1 (lacks the call %2)")
                .arg(QString::fromStdString(load.file), QString::fromStdString(load.missingCall));
    else
        library = QString::fromStdString(load.file);
    // One arg call fills both places in a single pass, so a "%1" within a file name stays as it
    // is.
    return QStringLiteral("ring-etest %1\ndevice library: %2\n")
        .arg(QStringLiteral(RING_ETEST_VERSION), library);
}

} // namespace startup
