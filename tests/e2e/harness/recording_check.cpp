/*
 * Puts the interpreter and script before the caller's arguments, waits up to 60 seconds and turns
 * a nonzero exit code plus the error file into the failure text.
 */
#include "recording_check.h"

#include "child_process.h"

using namespace std::chrono_literals;

namespace recorder_test {

std::string checkRecording(const TempFolder &folder, std::vector<std::string> args)
{
    args.insert(args.begin(), {RECORDER_PYTHON, CHECK_RECORDING_PY});
    const std::string errors = folder.file("check.err");
    ChildProcess python({.argv = args, .stderrFile = errors});
    const int code = python.wait(60s);
    return code == 0 ? "" : "exit " + std::to_string(code) + ": " + fileText(errors);
}

} // namespace recorder_test
