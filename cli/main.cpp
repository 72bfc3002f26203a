#include "cli_program.h"
#include "library_file.h"
#include "stop_signals.h"
#include "vortaq_library.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    cli::StopSignals stop; // before any thread
    // A closed pipe on stdout is a failed report, not a reason to die with the ring on.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ring-etest-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RING_ETEST_VERSION));

    device::VortaqLibrary library;
    SteadyCounter counter;
    cli::FileSink out(stdout);
    cli::FileSink err(stderr);
    cli::Environment env{library,
                         counter,
                         out,
                         err,
                         isatty(STDERR_FILENO) ? &err : nullptr,
                         [&stop] { return stop.requested(); },
                         QCoreApplication::applicationVersion(),
                         cli::deviceLibraryFile()};
    return cli::runProgram(QCoreApplication::arguments(), env);
}
