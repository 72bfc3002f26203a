// The raw HDF5 file read back through the C library, and failed writes that leave nothing.
#include "h5_read.h"
#include "raw_file.h"
#include "record_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace board_test {
namespace {

namespace h5 = h5_read;

// Writes the sample record with writeRawFile into a temporary folder, reads it back through the
// HDF5 C library and the h5_read helpers, and compares it with a freshly built sampleResult(). The
// reading tests start from written(), which also checks that raw.h5 is the one entry in the
// folder. The two failure tests call writeRawFile themselves and expect a reason that names the
// path, and an empty folder. GoogleTest builds a new fixture object for each test, so each has its
// own folder and sees no files from another.
class RawFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder::silenceH5Errors();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test builds paths on
        // a folder that was not created.
        ASSERT_TRUE(folder_.isValid());
    }

    QString path(const char *name) const { return folder_.filePath(name); }
    QStringList filesLeft() const
    {
        return QDir(folder_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    }

    // Writes the sample record and opens the file for reading.
    recorder::H5File written()
    {
        const std::optional<QString> failure = writeRawFile(path("raw.h5"), sampleResult());
        // The streamed part runs only when the check fails, which is when failure holds a text, so
        // the dereference is not reached on an empty optional.
        EXPECT_FALSE(failure) << failure->toStdString();
        EXPECT_EQ(filesLeft(), QStringList{"raw.h5"}) << "no part file left";
        // ASSERT cannot be used in a function that returns a value, so a failed write still gets
        // here. The tests catch a file that did not open by checking valid() on it or on an object
        // opened from it.
        return recorder::H5File(
            H5Fopen(path("raw.h5").toUtf8().constData(), H5F_ACC_RDONLY, H5P_DEFAULT));
    }

    QTemporaryDir folder_;
};

TEST_F(RawFile, HasTheRunsAttributesOnItsRoot)
{
    const recorder::H5File file = written();
    ASSERT_TRUE(file.valid());
    const BoardTestResult r = sampleResult();
    // The verdict is spelled out because the result holds an enum while the file holds its words;
    // the other rows compare with the result's own strings.
    const std::pair<const char *, QString> texts[] = {{"serial", r.serial},
                                                      {"planName", r.planName},
                                                      {"planSha256", r.planSha256},
                                                      {"verdict", "fixture error"},
                                                      {"verdictReason", r.verdictReason},
                                                      {"startTime", r.startTime},
                                                      {"endTime", r.endTime},
                                                      {"programVersion", r.programVersion},
                                                      {"libraryFile", r.libraryFile}};
    for (const auto &[name, value] : texts)
        EXPECT_EQ(h5::text(file.get(), name), value.toStdString()) << name;
    EXPECT_EQ(h5::number(file.get(), "recordVersion"), 1);
    // Attributes are not links, so the texts above do not count as members and steps must be the
    // root's only child.
    EXPECT_EQ(h5::members(file.get()), std::vector<std::string>{"steps"});
}

TEST_F(RawFile, HasOneGroupPerStepNamedByIndexAndKind)
{
    const recorder::H5File file = written();
    const h5::Object steps = h5::open(file.get(), "/steps");
    ASSERT_TRUE(steps.valid());
    // The zero-padded index keeps name order equal to step order: 02 sorts before 10, where a
    // plain 2 would sort after it.
    EXPECT_EQ(h5::members(steps.get()),
              (std::vector<std::string>{"00_loopback", "01_noise", "02_histogram"}));
    struct Expected {
        const char *group, *name, *kind, *outcome;
        std::string fixtureError;
        double seconds;
    };
    // A step without a fixture error still has the attribute, as an empty text, and a step that
    // was not run has 0 seconds.
    const Expected table[] = {
        {"/steps/00_loopback", "loopback 0", "loopback", "passed", "", 1.25},
        {"/steps/01_noise", "noise", "noise", "error", kFixtureError.toStdString(), 0.5},
        {"/steps/02_histogram", "histogram", "histogram", "not run", "", 0}};
    for (const Expected &e : table) {
        const h5::Object group = h5::open(file.get(), e.group);
        ASSERT_TRUE(group.valid()) << e.group;
        EXPECT_EQ(h5::text(group.get(), "name"), e.name);
        EXPECT_EQ(h5::text(group.get(), "kind"), e.kind);
        EXPECT_EQ(h5::text(group.get(), "outcome"), e.outcome);
        EXPECT_EQ(h5::text(group.get(), "fixtureError"), e.fixtureError);
        EXPECT_EQ(h5::number(group.get(), "seconds"), e.seconds);
    }
    EXPECT_EQ(h5::members(h5::open(file.get(), "/steps/01_noise").get()),
              std::vector<std::string>{"curves"});
}

TEST_F(RawFile, HoldsTheBlocksAsScansByChannels)
{
    const recorder::H5File file = written();
    // A named copy, because the table below keeps references to its raw blocks and they must
    // outlive the loop.
    const StepResult step = sampleResult().steps[0];
    struct Expected {
        const char *path;
        std::vector<hsize_t> dims;
        const RawBlock &block;
    };
    // Dimensions {50000, 2} hold 100000 samples with the channel running fastest, so scan 3 of
    // channel 1 is sample 2 * 3 + 1 = 7 of the block.
    const Expected table[] = {{"/steps/00_loopback/averaged scans", {3}, step.raw[0]},
                              {"/steps/00_loopback/scans_2", {50000, 2}, step.raw[1]}};
    for (const Expected &e : table) {
        const h5::Object set = h5::open(file.get(), e.path);
        ASSERT_TRUE(set.valid()) << e.path;
        const recorder::H5Type type(H5Dget_type(set.get()));
        // H5Tequal gives a positive number for equal, 0 for different and a negative one for an
        // error, so a plain truth test would take an error for a match.
        EXPECT_GT(H5Tequal(type.get(), H5T_IEEE_F32LE), 0) << e.path;
        EXPECT_EQ(h5::dims(set.get()), e.dims) << e.path;
        const std::vector<double> values = h5::values(set.get());
        // Widening a float to double is exact, so the samples can be compared without a tolerance.
        EXPECT_EQ(values, std::vector<double>(e.block.samples.begin(), e.block.samples.end()))
            << e.path;
        EXPECT_EQ(h5::number(set.get(), "rateHz"), e.block.rateHz);
        EXPECT_EQ(h5::number(set.get(), "channels"), e.block.channels);
    }
}

TEST_F(RawFile, HoldsEachCurveAsXAndYWithUnits)
{
    const recorder::H5File file = written();
    const std::vector<Curve> curves = sampleResult().steps[0].curves;
    const h5::Object group = h5::open(file.get(), "/steps/00_loopback/curves");
    ASSERT_TRUE(group.valid());
    EXPECT_EQ(h5::members(group.get()), (std::vector<std::string>{"INL_best fit", "transfer"}));
    const std::pair<const char *, const Curve &> table[] = {{"INL_best fit", curves[1]},
                                                            {"transfer", curves[0]}};
    for (const auto &[name, curve] : table) {
        const std::string at = std::string("/steps/00_loopback/curves/") + name;
        const h5::Object c = h5::open(file.get(), at);
        ASSERT_TRUE(c.valid()) << at;
        EXPECT_EQ(h5::text(c.get(), "xUnits"), curve.xUnits.toStdString());
        EXPECT_EQ(h5::text(c.get(), "yUnits"), curve.yUnits.toStdString());
        const h5::Object x = h5::open(file.get(), at + "/x");
        const h5::Object y = h5::open(file.get(), at + "/y");
        ASSERT_TRUE(x.valid() && y.valid()) << at;
        const recorder::H5Type type(H5Dget_type(y.get()));
        EXPECT_GT(H5Tequal(type.get(), H5T_IEEE_F64LE), 0) << at;
        EXPECT_EQ(h5::values(x.get()), curve.x) << at;
        EXPECT_EQ(h5::values(y.get()), curve.y) << at;
    }
}

TEST_F(RawFile, ReplacesAnOlderFileOfTheSameName)
{
    // Three bytes that are no HDF5 file: if they were kept or added to, the open in written()
    // would not give a valid file.
    QFile old(path("raw.h5"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    const recorder::H5File file = written();
    EXPECT_TRUE(file.valid());
}

TEST_F(RawFile, InAFolderThatDoesNotExistGivesTheReasonAndLeavesNothing)
{
    const QString missing = path("missing/raw.h5");
    const std::optional<QString> failure = writeRawFile(missing, sampleResult());
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(missing)) << failure->toStdString();
    EXPECT_TRUE(failure->contains("No such file or directory")) << failure->toStdString();
    // Also shows that the missing folder was not created on the way.
    EXPECT_TRUE(filesLeft().isEmpty()) << filesLeft().join(", ").toStdString();
}

// A file size limit stands in for a full disk: writes past it fail as they would there.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Must come before the limit is lowered: by default SIGXFSZ ends the process. Once it is
        // ignored, a write past the limit fails with EFBIG, the "File too large" the test looks
        // for.
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit changes. The hard one stays, since a process without privileges
        // could not raise it again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // Undone in reverse order, so the old signal action is not back while the low limit still
        // holds.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, signal_);
    }

private:
    rlimit saved_{};
    void (*signal_)(int) = nullptr;
};

TEST_F(RawFile, ThatCannotBeWrittenWholeGivesTheReasonAndLeavesNothing)
{
    BoardTestResult r = sampleResult();
    RawBlock noise{QStringLiteral("scans"), 10000, 4, {}};
    std::uint32_t state = 12345; // values that do not compress
    // 250000 scans of 4 channels are 1000000 floats, about 4 MB, far past the limit of 262144
    // bytes even after some compression.
    for (int i = 0; i < 4 * 250000; ++i) {
        state = state * 1664525u + 1013904223u;
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on each
        // run. The shift leaves 24 bits, which a float holds exactly.
        noise.samples.push_back(float(state >> 8));
    }
    r.steps[1].raw.push_back(std::move(noise));
    std::optional<QString> failure;
    {
        // The limit holds for the whole process, so it covers just the write and is lifted before
        // the checks below print or list anything.
        const FileSizeLimit limit(256 * 1024);
        failure = writeRawFile(path("raw.h5"), r);
    }
    ASSERT_TRUE(failure) << "the limit did not stop the write";
    EXPECT_TRUE(failure->contains(path("raw.h5"))) << failure->toStdString();
    EXPECT_TRUE(failure->contains("File too large")) << failure->toStdString();
    EXPECT_TRUE(filesLeft().isEmpty()) << filesLeft().join(", ").toStdString();
}

} // namespace
} // namespace board_test
