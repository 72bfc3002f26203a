/*
 * Reads the bit mask that GetDevices returns, where bit i stands for a device at index i.
 * listDevices and refuseMissingDevice each ask for a fresh mask and test it with the same helper,
 * one to print the indexes, the other to let a run go on or stop it with a message.
 */
#include "device_listing.h"

#include "exit_codes.h"

#include <QStringList>

namespace cli {
namespace {

constexpr int kIndexes = 32;

// `index` must be 0 to 31, as a wider shift is undefined. Mask 0x9 answers for 0 and 3.
bool answers(std::uint32_t mask, int index)
{
    return (mask >> index) & 1u;
}

} // namespace

QString deviceIndexes(std::uint32_t mask)
{
    QStringList indexes;
    for (int i = 0; i < kIndexes; ++i)
        if (answers(mask, i))
            indexes << QString::number(i);
    return indexes.isEmpty() ? QStringLiteral("none") : indexes.join(QStringLiteral(", "));
}

int listDevices(Environment &env)
{
    const std::uint32_t mask = std::uint32_t(env.device.GetDevices());
    const std::map<int, QString> names = env.boardNames();
    QByteArray lines;
    for (int i = 0; i < kIndexes; ++i) {
        if (!answers(mask, i))
            continue;
        lines += QByteArray::number(i);
        if (const auto name = names.find(i); name != names.end())
            lines += "  " + name->second.toUtf8();
        lines += '\n';
    }
    // With no device the output is empty, and the status still rests on the write alone.
    return int(env.out.write(lines) ? ExitCode::Passed : ExitCode::ReportFailed);
}

std::optional<int> refuseMissingDevice(std::uint32_t index, Environment &env)
{
    const std::uint32_t mask = std::uint32_t(env.device.GetDevices());
    if (answers(mask, int(index)))
        return std::nullopt;
    env.err.write(QStringLiteral("ring-etest-cli: no device at index %1: GetDevices reported "
                                 "0x%2 (devices at %3)\n")
                      .arg(index)
                      .arg(mask, 8, 16, QLatin1Char('0'))
                      .arg(deviceIndexes(mask))
                      .toUtf8());
    return int(ExitCode::NoRun);
}

} // namespace cli
