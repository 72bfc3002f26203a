#include "application_choice.h"
#include "argument_parser.h"
#include "cli_program.h"
#include "comedi_boards.h"
#include "csv_export.h"
#include "exit_codes.h"
#include "library_choice.h"
#include "load_report.h"
#include "open_database.h"
#include "runtime_folder.h"
#include "stop_signals.h"
#include "vortaq_loader.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A run and a board test check for a stop and end themselves; every other mode ends at once
// (--summary too: its temporary files have no names), an export removing its partial file, and
// the runtime folder made for Qt goes either way. The same order of modes as runProgram's.
void chooseStopHandling(cli::StopSignals &stop, const cli::ParseOutcome &parsed,
                        const cli::RuntimeFolder &runtime)
{
    const cli::Options &o = parsed.options;
    const bool run = parsed.kind == cli::ParseOutcome::Kind::Run;
    stop.setChecked(run && !o.printDefaultPlan && !o.exportCsv && !o.listDevices && !o.lineReport &&
                    o.summaryFile.isEmpty() && !o.syncResults);
    std::string partial;
    if (run && !o.printDefaultPlan && o.exportCsv && o.exportCsv->out != QLatin1String("-"))
        partial = recorder::partialCsvPath(o.exportCsv->out.toStdString());
    stop.setCleanup([partial, &runtime] {
        if (!partial.empty())
            std::remove(partial.c_str());
        runtime.remove();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    const cli::RuntimeFolder runtime; // before Qt looks for it; outlives the stop's thread
    cli::StopSignals stop;            // before any thread
    // A closed pipe on stdout is a failed report, not a reason to die with the ring on.
    std::signal(SIGPIPE, SIG_IGN);
    // A file size limit makes a record's or an export's write fail, said and exit 5, instead of
    // killing the program with a partial file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::unique_ptr<QCoreApplication> app = cli::makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ring-etest-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RING_ETEST_VERSION));
    const cli::ParseOutcome parsed = cli::parseArguments(QCoreApplication::arguments());
    chooseStopHandling(stop, parsed, runtime);
    cli::FileSink out(stdout);
    cli::FileSink err(stderr);
    // A usage error, the help and the version open no device library at all.
    if (const auto answered =
            cli::answerWithoutDevice(parsed, out, err, QCoreApplication::applicationVersion()))
        return *answered;

    // The device library is opened and its nine calls bound before any device call; which
    // file the loader took, and which it passed over, is never a guess.
    std::vector<std::string> arguments(argv, argv + argc);
    const std::optional<std::string> chosen = device::deviceLibraryArgument(arguments);
    if (chosen && chosen->empty()) {
        std::fprintf(stderr, "ring-etest-cli: --device-library takes a file, or stand-in or "
                             "comedi. Try --help.\n");
        return static_cast<int>(cli::ExitCode::Usage);
    }
    const device::VortaqLoad load = device::loadVortaq(device::libraryToOpen(chosen));
    for (const std::string &warning : device::passedOverWarnings(load))
        std::fprintf(stderr, "ring-etest-cli: warning: %s\n", warning.c_str());
    if (!load.ok()) {
        std::fprintf(stderr, "ring-etest-cli: %s\n", device::loadFailureText(load).c_str());
        return static_cast<int>(cli::ExitCode::NoRun);
    }
    device::DeviceLibrary &library = *load.library;
    SteadyCounter counter;
    cli::Environment env{library,
                         counter,
                         out,
                         err,
                         isatty(STDERR_FILENO) ? &err : nullptr,
                         [&stop] { return stop.requested(); },
                         QCoreApplication::applicationVersion(),
                         QString::fromStdString(load.file)};
    env.boardNames = cli::comediBoardsInUse;
    env.defaultResultsDb = results::defaultDatabaseFile();
    return cli::runProgram(QCoreApplication::arguments(), env);
}
