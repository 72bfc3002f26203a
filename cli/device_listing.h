#pragma once

#include "cli_environment.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace cli {

// The indexes a GetDevices mask reports: "0, 3", or "none".
QString deviceIndexes(std::uint32_t mask);

// --list-devices: each index GetDevices reports, one a line, with its driver and board name
// where the environment knows them: "0  comedi_test comedi_test".
int listDevices(Environment &env);

// For --device N: exit 2, said, when GetDevices reports no device at N; none when one answers.
std::optional<int> refuseMissingDevice(std::uint32_t index, Environment &env);

} // namespace cli
