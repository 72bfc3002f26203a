/*
 * Stores a board test result as an HDF5 file in two stages: the tree of groups, attributes and
 * datasets is written to a part file and closed, then that part is synced and renamed to the final
 * path. The write helpers report trouble by throwing RawFileError, which writePart turns into the
 * returned text; from there on, failures travel as optional strings. Whichever stage fails, the
 * part is unlinked at the end.
 */
#include "raw_file.h"

#include "raw_h5.h"
#include "record_json.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace board_test {
namespace {

void writeRoot(hid_t root, const BoardTestResult &r)
{
    addInt(root, "recordVersion", kRecordVersion);
    addText(root, "serial", r.serial);
    addText(root, "planName", r.planName);
    addText(root, "planSha256", r.planSha256);
    addText(root, "verdict", verdictName(r.verdict));
    addText(root, "verdictReason", r.verdictReason);
    addText(root, "startTime", r.startTime);
    addText(root, "endTime", r.endTime);
    addText(root, "programVersion", r.programVersion);
    addText(root, "libraryFile", r.libraryFile);
}

void writeBlock(hid_t step, const RawBlock &b)
{
    // The samples are interleaved scan by scan, so the count has to divide by the channels: 6
    // samples of 2 channels give 3 x 2, while 7 are refused. Testing for more than one channel
    // first also keeps a count of zero out of the modulo.
    const hsize_t values = b.samples.size();
    if (b.channels > 1 && values % hsize_t(b.channels) != 0)
        throw RawFileError(QStringLiteral("block %1: %2 samples are not whole scans of %3 channels")
                               .arg(b.name)
                               .arg(values)
                               .arg(b.channels)
                               .toStdString());
    // A channel count below 1 is shaped as one column, yet the "channels" attribute below stores
    // the number as given.
    const hsize_t channels = hsize_t(std::max(b.channels, 1));
    const std::array<hsize_t, 2> dims{values / channels, channels};
    // One channel takes only the first dimension, giving a 1-D dataset; the handle is kept because
    // the attributes go on the dataset itself.
    const recorder::H5Dataset set =
        addFloats(step, b.name, b.samples, std::span(dims).first(channels > 1 ? 2 : 1));
    addDouble(set.get(), "rateHz", b.rateHz);
    addInt(set.get(), "channels", b.channels);
}

void writeCurve(hid_t curves, const Curve &c)
{
    const H5Group group = addGroup(curves, c.name);
    addText(group.get(), "xUnits", c.xUnits);
    addText(group.get(), "yUnits", c.yUnits);
    addDoubles(group.get(), QStringLiteral("x"), c.x);
    addDoubles(group.get(), QStringLiteral("y"), c.y);
}

void writeStep(hid_t steps, int index, const StepResult &s)
{
    // The zero-padded index keeps two steps of the same kind from clashing and lists them in run
    // order: index 3 of kind "noise" becomes "03_noise".
    const QString name =
        QStringLiteral("%1_%2").arg(index, 2, 10, QLatin1Char('0')).arg(kindName(s.kind));
    const H5Group group = addGroup(steps, name);
    addText(group.get(), "name", s.name);
    addText(group.get(), "kind", kindName(s.kind));
    addText(group.get(), "outcome", outcomeName(s.outcome));
    addText(group.get(), "fixtureError", s.fixtureError);
    addDouble(group.get(), "seconds", s.seconds);
    for (const RawBlock &b : s.raw)
        writeBlock(group.get(), b);
    const H5Group curves = addGroup(group.get(), QStringLiteral("curves"));
    for (const Curve &c : s.curves)
        writeCurve(curves.get(), c);
}

void writeContents(hid_t root, const BoardTestResult &r)
{
    writeRoot(root, r);
    const H5Group steps = addGroup(root, QStringLiteral("steps"));
    for (std::size_t i = 0; i < r.steps.size(); ++i)
        writeStep(steps.get(), int(i), r.steps[i]);
}

QString h5Reason()
{
    return QString::fromStdString(recorder::systemReason(recorder::lastH5Error()));
}

// Writes and closes the whole file at `part`; the reason when it failed.
std::optional<QString> writePart(const QString &path, const QByteArray &part,
                                 const BoardTestResult &r)
{
    // H5F_ACC_TRUNC overwrites a part left over from an interrupted run.
    recorder::H5File file(H5Fcreate(part.constData(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT));
    if (!file.valid())
        return QStringLiteral("cannot create %1: %2").arg(path, h5Reason());
    try {
        writeContents(file.get(), r);
    } catch (const RawFileError &e) {
        // Closing would try the failed writes again; the library keeps the file until exit.
        file.abandon();
        return QStringLiteral("cannot write %1: %2").arg(path, QString::fromStdString(e.what()));
    }
    // Closing can still flush data, so its result counts as part of the write. The group and
    // dataset handles are local to writeContents and gone by now; HDF5 puts off the real close
    // while objects in the file are open.
    if (!file.reset())
        return QStringLiteral("cannot write %1: %2").arg(path, h5Reason());
    return std::nullopt;
}

QString systemError(const char *what, const QString &path)
{
    return QStringLiteral("cannot %1 %2: %3")
        .arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Makes the part durable before it takes the final name: a crash leaves a part, or a whole file.
std::optional<QString> publish(const QString &path, const QByteArray &part)
{
    const int fd = ::open(part.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // The message is built before close(), which may overwrite the errno it reads.
        const auto failure = systemError("write", path);
        if (fd >= 0)
            ::close(fd);
        return failure;
    }
    ::close(fd);
    if (std::rename(part.constData(), QFile::encodeName(path).constData()) != 0)
        return systemError("rename the finished file to", path);
    return std::nullopt;
}

} // namespace

std::optional<QString> writeRawFile(const QString &path, const BoardTestResult &r)
{
    recorder::silenceH5Errors();
    // The part lies in the same directory as the target, because rename() replaces a file
    // atomically only within one filesystem. An earlier file at the path stays until that rename.
    const QByteArray part = QFile::encodeName(path + QStringLiteral(".part"));
    std::optional<QString> failure = writePart(path, part, r);
    if (!failure)
        failure = publish(path, part);
    if (failure)
        ::unlink(part.constData());
    return failure;
}

} // namespace board_test
