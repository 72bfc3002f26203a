#pragma once

#include <QByteArray>
#include <QString>

#include <map>

namespace cli {

// Each attached board's driver and board name by index, "comedi_test comedi_test", from the
// kernel's /proc/comedi text: lines " 0: driver board subdevices". The nine calls cannot ask.
std::map<int, QString> comediBoards(const QByteArray &procText);

// The same from the running kernel when the device library in use is the comedi build (it has
// brought in comedilib); empty otherwise.
std::map<int, QString> comediBoardsInUse();

} // namespace cli
