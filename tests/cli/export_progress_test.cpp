// The CSV export's progress line: rows, MB and the share of the recording, on a terminal only.
#include "cli_harness.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class ExportProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CliHarness recorder;
        ASSERT_EQ(recorder.run({"--reads", "3", "--record", recording}), 0);
    }

    QTemporaryDir dir;
    QString recording = dir.filePath("run.h5");
    QString csv = dir.filePath("out.csv");
};

TEST_F(ExportProgress, RewritesOneLineOnTheTerminalAndEndsIt)
{
    CliHarness cli;
    cli.withProgress = true;
    ASSERT_EQ(cli.run({"--export-csv", recording, csv}), 0) << cli.err.text.toStdString();
    const QString p = QString::fromUtf8(cli.progress.text);
    // Three reads of two scans, a block each.
    EXPECT_EQ(p.count('\r'), 3) << p.toStdString();
    EXPECT_TRUE(p.contains("\r2 rows | 0.0 MB | 33 %\x1b[K")) << p.toStdString();
    EXPECT_TRUE(p.endsWith("\r6 rows | 0.0 MB | 100 %\x1b[K\n")) << p.toStdString();
    EXPECT_TRUE(cli.err.text.isEmpty());
    EXPECT_TRUE(cli.out.text.isEmpty());
}

TEST_F(ExportProgress, NothingWithoutATerminal)
{
    CliHarness cli;
    ASSERT_EQ(cli.run({"--export-csv", recording, csv}), 0) << cli.err.text.toStdString();
    EXPECT_TRUE(cli.err.text.isEmpty());
    EXPECT_TRUE(cli.progress.text.isEmpty());
    EXPECT_TRUE(QFile::exists(csv));
}

} // namespace
