#include "application_choice.h"

#include "argument_parser.h"

#include <QGuiApplication>
#include <QStringList>

namespace cli {
namespace {

bool wantsReport(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ParseOutcome parsed = parseArguments(arguments);
    const Options &o = parsed.options;
    return parsed.kind == ParseOutcome::Kind::Run &&
           ((o.boardTest && !o.boardTest->reportFile.isEmpty()) ||
            (o.lineReport && !o.lineReport->reportFile.isEmpty()));
}

} // namespace

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    if (!wantsReport(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    // Drawing a PDF needs no screen; a platform of the user's choice would want one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace cli
