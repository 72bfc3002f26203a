// The board-test plan parser on any bytes, as --board-test PLAN.json reads a plan.
#include "plan_parser.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    const board_test::ParsedPlan parsed = board_test::parsePlan(json);
    if (const auto *errors = std::get_if<std::vector<board_test::PlanError>>(&parsed))
        for (const board_test::PlanError &e : *errors)
            (void)e.text();
    return 0;
}
