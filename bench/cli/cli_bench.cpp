// Runs the command-line program against the stand-in library and reports, per setting, the
// CPU share of the child (user + system time over wall time), scans lost and reads off pace.
//
//   cli_bench [--seconds S] [--exe PROGRAM] [case...]
//   cases: 500k-2, 500k-6144, 31k (default: all three); PROGRAM defaults to the build's.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// One setting to measure. The name is the label printed in the report; the key typed on the
// command line is the map's.
struct Case {
    const char *name;
    std::vector<std::string> arguments;
};

const std::map<std::string, Case> &cases()
{
    // Built on the first call and never changed, so the references main takes from it stay valid
    // throughout.
    static const std::map<std::string, Case> table{
        {"500k-2",
         {"16 ch x 31250 Hz, 2 scans a read",
          {"--rate", "31250", "--channels", "16", "--scans-per-read", "2", "--ramp-channel", "2"}}},
        {"500k-6144",
         {"16 ch x 31250 Hz, 6144 scans a read",
          {"--rate", "31250", "--channels", "16", "--scans-per-read", "6144", "--ramp-channel",
           "2"}}},
        {"31k",
         {"31k preset, caught up required",
          {"--preset", "31k", "--ramp-channel", "2", "--require-caught-up"}}},
    };
    return table;
}

// The defaults are what a run reports when its pipe could not be made: exit code -1 and no times.
struct Run {
    int exitCode = -1;
    double wallSeconds = 0;
    rusage usage{};
    QByteArray lastLine;
};

// For example, 2 s and 500000 us give 2.5.
double seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// Starts the program with its stdout on a pipe, keeps the last line, reaps it with its usage.
Run runChild(std::vector<std::string> arguments)
{
    // execv wants a null-terminated array of mutable char pointers. These point into the strings
    // of the by-value parameter, which must therefore not be changed or resized before the exec.
    std::vector<char *> argv;
    for (std::string &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which exit would run and flush a second time.
        _exit(127);
    }
    // The parent has to drop its copy of the write end, or the read loop below would never see end
    // of file.
    close(fds[1]);
    Run run;
    QByteArray all;
    char buffer[4096];
    // Drained before the wait: a child blocked on a full pipe would never exit, and wait4 would
    // never return.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        all.append(buffer, n);
    close(fds[0]);
    int status = 0;
    // wait4 gives the usage of this one child, where getrusage with RUSAGE_CHILDREN would add up
    // the cases run so far.
    wait4(pid, &status, 0, &run.usage);
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // A child ended by a signal has no exit status and is reported as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Trimming first removes the final newline, which would otherwise leave an empty last piece.
    const QList<QByteArray> lines = all.trimmed().split('\n');
    run.lastLine = lines.isEmpty() ? QByteArray() : lines.last();
    return run;
}

void report(const Case &c, const Run &run)
{
    // A last line that is not a JSON object parses to an empty one, so the counters below print as
    // 0.
    const QJsonObject summary = QJsonDocument::fromJson(run.lastLine).object();
    const QJsonObject counters = summary.value("counters").toObject();
    // The share is of one core: 3 s user and 1.5 s system over 600 s of wall time print as 0.75 %,
    // and several busy threads can pass 100 %. Linux gives ru_maxrss in KiB, hence the division by
    // 1024 for MiB.
    const double cpu = seconds(run.usage.ru_utime) + seconds(run.usage.ru_stime);
    std::printf("%-38s wall %7.1f s  cpu %5.2f %%  (user %.1f s, sys %.1f s)  maxrss %5.1f MiB  "
                "reads %9lld  scans %11lld  lost %lld  overruns %lld  caught-up %lld  "
                "late %lld  exit %d\n",
                c.name, run.wallSeconds, 100.0 * cpu / run.wallSeconds, seconds(run.usage.ru_utime),
                seconds(run.usage.ru_stime), double(run.usage.ru_maxrss) / 1024.0,
                counters.value("reads").toInteger(), counters.value("scans").toInteger(),
                summary.value("scansLost").toInteger(), counters.value("overruns").toInteger(),
                counters.value("caughtUpReads").toInteger(),
                counters.value("lateReads").toInteger(), run.exitCode);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    std::string secondsText = "600";
    std::string program = RING_ETEST_CLI_EXE;
    std::vector<std::string> chosen;
    for (int i = 1; i < argc; ++i) {
        // An option given last, without its value, fails the bound check and falls through to the
        // usage message.
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            secondsText = argv[++i];
        else if (std::strcmp(argv[i], "--exe") == 0 && i + 1 < argc)
            program = argv[++i];
        else if (cases().count(argv[i]))
            chosen.push_back(argv[i]);
        else {
            std::fprintf(
                stderr,
                "usage: cli_bench [--seconds S] [--exe PROGRAM] [500k-2|500k-6144|31k]...\n");
            return 1;
        }
    }
    if (chosen.empty())
        chosen = {"500k-2", "500k-6144", "31k"};
    for (const std::string &name : chosen) {
        const Case &c = cases().at(name);
        // The program comes first because runChild uses that element both as the path to execute
        // and as argv[0]; execv does not search PATH.
        std::vector<std::string> arguments{program, "--json", "--seconds", secondsText};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        report(c, runChild(arguments));
    }
    return 0;
}
