/*
 * Finds the names of the attached comedi boards by index. comediBoardsInUse reads the kernel's
 * text, but only in a process that has comedilib loaded, and comediBoards parses it without
 * touching the system.
 */
#include "comedi_boards.h"

#include <QFile>
#include <QRegularExpression>

#include <dlfcn.h>

namespace cli {

std::map<int, QString> comediBoards(const QByteArray &procText)
{
    // The multiline option lets ^ match at every line; lines without a leading "number:" are
    // skipped.
    static const QRegularExpression line(QStringLiteral("^\\s*(\\d+):\\s+(\\S+)\\s+(\\S+)"),
                                         QRegularExpression::MultilineOption);
    std::map<int, QString> boards;
    for (auto it = line.globalMatch(QString::fromUtf8(procText)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        boards[m.captured(1).toInt()] = m.captured(2) + QLatin1Char(' ') + m.captured(3);
    }
    return boards;
}

std::map<int, QString> comediBoardsInUse()
{
    // Only asks whether comedilib is loaded already: the comedi build brought it in.
    void *comedilib = dlopen("libcomedi.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!comedilib)
        return {};
    // RTLD_NOLOAD still takes a reference when the library is loaded; this gives it back.
    dlclose(comedilib);
    QFile proc(QStringLiteral("/proc/comedi"));
    if (!proc.open(QIODevice::ReadOnly))
        return {};
    return comediBoards(proc.readAll());
}

} // namespace cli
