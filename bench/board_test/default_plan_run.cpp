// The default plan's wall time on the real stand-in library, step by step: most of it is
// waiting for scans at the plan's rates.
#include "board_test_run.h"
#include "default_plan.h"
#include "plan_parser.h"
#include "vortaq_loader.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Handed to runBoardTest as its progress sink, so each step's line is printed as that step ends
// and a long plan shows where it has got to.
class StepTimes final : public board_test::Progress {
public:
    void stepEnded(const board_test::StepResult &r) override
    {
        std::printf("  %-40s %-10s %6.2f s  %s\n", qPrintable(r.name),
                    qPrintable(board_test::kindName(r.kind)), r.seconds,
                    qPrintable(board_test::outcomeName(r.outcome)));
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const device::VortaqLoad load = device::loadVortaq();
    // Exit code 2 keeps a library that did not load apart from a plan that ran without passing,
    // which exits 1.
    if (!load.ok()) {
        std::fprintf(stderr, "default_plan_run: no device library: %s\n", load.loaderError.c_str());
        return 2;
    }
    const auto parsed = board_test::parsePlan(board_test::defaultPlanJson());
    // std::get throws std::bad_variant_access if the parser returned anything but a Plan, so a
    // broken default plan ends the program here.
    const auto &plan = std::get<board_test::Plan>(parsed);
    SteadyCounter counter;
    StepTimes progress;
    QElapsedTimer wall;
    // Started after loading and parsing, so the printed wall time leaves both out.
    wall.start();
    board_test::RunInfo info;
    info.planText = board_test::defaultPlanJson();
    info.libraryFile = QString::fromStdString(load.file);
    const auto result = board_test::runBoardTest(plan, info, *load.library, counter, progress, {});
    std::printf("default-plan wall %.1f s verdict %s (library %s)\n",
                double(wall.nsecsElapsed()) / 1e9,
                qPrintable(board_test::verdictName(result.verdict)), load.file.c_str());
    return result.verdict == board_test::Verdict::Passed ? 0 : 1;
}
