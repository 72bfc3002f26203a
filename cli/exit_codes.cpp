/*
 * Words the exit codes for people. The text is a literal, with nothing generated from ExitCode or
 * kExitCodePrecedence, so a change to either needs the same change here.
 */
#include "exit_codes.h"

namespace cli {

QString exitCodeHelp()
{
    // The order given for a run matches kExitCodePrecedence: with too many scans lost and a report
    // that failed to write, the status is 4, not 5. The board test has an order of its own, with
    // 130 first. Codes 7, 8 and 9 stand only in the closing paragraphs, because a run does not end
    // with them.
    return QStringLiteral(
        "Exit codes:\n"
        "  0    passed\n"
        "  1    usage error: a bad option or value, or an option of another mode; nothing\n"
        "       was started\n"
        "  2    no device found, or the ring start failed\n"
        "  3    more time-outs than --max-timeouts, or a read failed with another code\n"
        "  4    more scans lost than --max-lost (an overrun or a ramp break)\n"
        "  5    a report could not be written to stdout, the recording (--record) or the\n"
        "       export (--export-csv) could not be written, or the recording dropped reads\n"
        "       its writer could not keep up with (listed in the file's /gaps table)\n"
        "  6    --require-caught-up: a read after the first two was not about 200 ms after\n"
        "       the one before\n"
        "  130  interrupted by SIGINT (Ctrl+C) or SIGTERM; the run was ended cleanly\n"
        "When several apply, the first of 2, 4, 3, 6, 5, 130 in that order wins.\n"
        "A board test (--board-test) exits with 0 passed, 1 a usage or plan error (nothing\n"
        "was called), 2 no device, 7 a measurement outside its limits, 8 a step that could\n"
        "not measure (a fixture error), 5 a record that could not be written, 130\n"
        "interrupted (the outputs put back first); the first of 130, 2, 8, 7, 5 wins.\n"
        "--sync-results exits with 0 every run sent (or there already), 1 a usage error or\n"
        "an address with a password in it, 9 the line's database could not be reached or\n"
        "failed on the way (the station keeps every run; call again to send the rest).\n");
}

} // namespace cli
