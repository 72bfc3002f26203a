// What the program writes: JSON lines, the summary table, the progress line, help and version.
#include "cli_harness.h"
#include "exit_codes.h"
#include "option_table.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// Runs the program in CliHarness and checks the text it leaves in the captured output, error and
// progress streams. The harness scripts the device by read index counted from 0: readCodes sets
// the code a read returns and rampSkips makes the ramp jump ahead before a read. Reads come 200 ms
// apart, which fixes the times and counts expected below. This helper turns the output into one
// object per line, so a test can check both the number of lines and their order. The help tests
// compare with the option table, and the last test writes to real files.
std::vector<QJsonObject> jsonLines(const QByteArray &text)
{
    std::vector<QJsonObject> out;
    for (const QByteArray &line : text.split('\n')) {
        // The output ends with a newline, so the split leaves an empty last piece that is no JSON
        // line.
        if (line.isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        // A line that does not parse is reported, but still adds an empty object, so the count of
        // lines stays true. ASSERT cannot be used here, as it returns no value.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        out.push_back(doc.object());
    }
    return out;
}

TEST(JsonReport, OneHealthObjectASecondThenTheSummary)
{
    CliHarness cli; // a read every 200 ms
    // Twelve reads at 200 ms last 2.4 s, so the health lines fall at 1 s and 2 s, and the summary
    // makes the third line.
    ASSERT_EQ(cli.run({"--json", "--reads", "12", "--preset", "31k"}), 0);
    const auto lines = jsonLines(cli.out.text);
    ASSERT_EQ(lines.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(lines[i]["type"].toString(), "health");
        EXPECT_NEAR(lines[i]["seconds"].toDouble(), 1.0 * (i + 1), 1e-9);
        // Five reads fit in a second: the second health line shows 10 reads and 61440 scans.
        EXPECT_EQ(lines[i]["reads"].toInteger(), 5 * (i + 1));
        EXPECT_EQ(lines[i]["scans"].toInteger(), 5 * (i + 1) * 6144);
    }
    const QJsonObject &s = lines[2];
    EXPECT_EQ(s["type"].toString(), "summary");
    EXPECT_EQ(s["library"].toString(), "/opt/lib/libvortaq.so");
    EXPECT_EQ(s["version"].toString(), "9.8.7");
    EXPECT_EQ(s["settings"]["preset"].toString(), "31k");
    EXPECT_EQ(s["settings"]["scansPerRead"].toInt(), 6144);
    EXPECT_EQ(s["settings"]["channelCount"].toInt(), 3);
    EXPECT_EQ(s["settings"]["ringOption"].toInt(), 6);
    EXPECT_DOUBLE_EQ(s["realRateHz"].toDouble(), 30722.0); // the fake writes back nothing
    EXPECT_EQ(s["counters"]["reads"].toInteger(), 12);
    EXPECT_EQ(s["counters"]["caughtUpReads"].toInteger(), 12);
    // Integer division: 67108864 / 2 / 3 gives 11184810 whole scans.
    EXPECT_EQ(s["backlog"]["capacityScans"].toInteger(), 0x4000000 / 2 / 3);
    EXPECT_NEAR(s["delay"]["meanMs"].toDouble(), 200.0, 1e-6);
    EXPECT_EQ(s["verdict"]["exitCode"].toInt(), 0);
    EXPECT_EQ(s["verdict"]["result"].toString(), "passed");
    EXPECT_TRUE(s["gaps"].toArray().isEmpty());
    EXPECT_TRUE(cli.err.text.isEmpty());
}

TEST(JsonReport, NamesTheLostRange)
{
    CliHarness cli;
    // Read 3 reports the overrun and read 4 resumes 500 scans further on. The two make a single
    // gap: the overrun gives the cause, and the ramp gives the exact count.
    cli.readCodes = {{3, 111}};
    cli.rampSkips = {{4, 500}};
    ASSERT_EQ(cli.run({"--json", "--reads", "6", "--ramp-channel", "2"}), 4);
    const QJsonObject s = jsonLines(cli.out.text).back();
    const QJsonArray gaps = s["gaps"].toArray();
    ASSERT_EQ(gaps.size(), 1);
    EXPECT_EQ(gaps[0]["cause"].toString(), "overrun");
    EXPECT_EQ(gaps[0]["firstScan"].toInteger(), 6); // three reads of two scans came first
    // The last scan is inclusive: 6 + 500 - 1 = 505.
    EXPECT_EQ(gaps[0]["lastScan"].toInteger(), 505);
    EXPECT_EQ(gaps[0]["count"].toInteger(), 500);
    EXPECT_TRUE(gaps[0]["exact"].toBool());
    EXPECT_EQ(s["counters"]["overruns"].toInteger(), 1);
    EXPECT_EQ(s["verdict"]["exitCode"].toInt(), 4);
}

TEST(JsonReport, AFailedStartStillEndsInASummary)
{
    CliHarness cli;
    // The start itself fails, so there are no reads and no health lines, and the real rate is null
    // rather than 0.
    cli.device.results["ADC_FullStartRing"] = 87;
    ASSERT_EQ(cli.run({"--json"}), 2);
    const auto lines = jsonLines(cli.out.text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["start"]["code"].toInteger(), 87);
    EXPECT_TRUE(lines[0]["realRateHz"].isNull());
    EXPECT_EQ(lines[0]["verdict"]["exitCode"].toInt(), 2);
}

TEST(SummaryTable, ShowsTheFiguresTheGapsAndTheVerdict)
{
    CliHarness cli;
    // Reads 0 and 1 deliver scans 0 to 3, so the 7 lost before read 2 are 4 to 10, noticed at 0.6
    // s. Read 4 times out, which leaves 5 reads of 2 scans, 10 in all.
    cli.rampSkips = {{2, 7}};
    cli.readCodes = {{4, 1460}};
    // The time-out is counted in the table but adds no reason: the verdict line has to end right
    // after the lost scans.
    ASSERT_EQ(cli.run({"--reads", "6", "--ramp-channel", "2"}), 4);
    const QString text = QString::fromUtf8(cli.out.text);
    for (const char *line :
         {"ring-etest-cli 9.8.7\n", "  Library:             /opt/lib/libvortaq.so\n",
          "  Reads:               6\n", "  Scans read:          10\n", "  Time-outs:           1\n",
          "  Ramp:                1 breaks, 0 repeats\n", "  Scans lost:          7\n",
          "    scans 4..10 (7, ramp break, exact) at 0.600 s\n",
          "  End:                 0 (success)\n",
          "  Verdict:             scans lost (exit 4): 7 scans lost, more than the 0 allowed\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
}

TEST(ProgressLine, RewritesOneLineOnTheTerminalOnly)
{
    // Without withProgress nothing may appear on the error stream either.
    CliHarness quiet;
    ASSERT_EQ(quiet.run({"--reads", "3"}), 0);
    EXPECT_TRUE(quiet.err.text.isEmpty());

    CliHarness cli;
    cli.withProgress = true;
    ASSERT_EQ(cli.run({"--reads", "3"}), 0);
    const QString p = QString::fromUtf8(cli.progress.text);
    EXPECT_EQ(p.count('\r'), 4) << p.toStdString(); // reads 200 ms apart: each, then the end
    // The escape sequence at the end erases the rest of the terminal line, so a shorter text
    // leaves nothing of a longer one behind.
    EXPECT_TRUE(p.contains("\r0.6 s | 3 of 3 reads | 6 scans | delay 200.0 ms | backlog 0.9 % "
                           "| lost 0\x1b[K"))
        << p.toStdString();
    // The closing newline leaves the rewritten line, so that later output starts on a line of its
    // own.
    EXPECT_TRUE(p.endsWith('\n'));
    EXPECT_FALSE(cli.out.text.contains('\r'));
}

TEST(ProgressLine, ShowsTheTimeOfTheTotal)
{
    CliHarness cli;
    cli.withProgress = true;
    // With a time limit the line shows seconds out of the total instead of reads. The second read
    // ends at 0.4 s, the last multiple of 200 ms before 0.5 s.
    ASSERT_EQ(cli.run({"--seconds", "0.5"}), 0);
    EXPECT_TRUE(cli.progress.text.contains("\r0.4 of 0.5 s | 2 reads |"))
        << cli.progress.text.toStdString();
}

TEST(Help, ListsEveryOptionWithItsDefaultAndTheExitCodes)
{
    CliHarness cli;
    ASSERT_EQ(cli.run({"--help"}), 0);
    const QString help = QString::fromUtf8(cli.out.text);
    // Collapses line breaks and runs of spaces into single spaces, so a phrase is found wherever
    // it was wrapped.
    const QString flowing = help.simplified(); // descriptions wrap
    for (const cli::OptionRow &row : cli::optionTable())
        EXPECT_TRUE(help.contains("--" + row.names.first())) << row.names.first().toStdString();
    for (const char *text :
         {"Default: startup.", "Default: 10.", "Default: 0.", "Default: any number.", "--version"})
        EXPECT_TRUE(flowing.contains(text)) << text;
    // Searched in the unchanged text, because the exit code table has to appear with its own line
    // breaks.
    EXPECT_TRUE(help.contains(cli::exitCodeHelp()));
    // Asking for help must not touch the device.
    EXPECT_TRUE(cli.device.calls.empty());
}

TEST(Help, MarksEveryOptionWithTheModesItBelongsTo)
{
    CliHarness cli;
    ASSERT_EQ(cli.run({"--help"}), 0);
    const QString flowing = QString::fromUtf8(cli.out.text).simplified();
    // These literals fix the wording of the marks. The loop below could not do that, as it builds
    // its expectation with the same modesMark.
    for (const char *text :
         {"--seconds <S> [run] Run", "--json [run, --board-test, --line-report] Write",
          "With --board-test: write its record, as --results writes it, instead",
          "--device-library <FILE> [all modes]", "--record <FILE> [run]",
          "--raw <OUT.h5> [--board-test]", "--from <S> [--export-csv]",
          "--print-default-plan [--print-default-plan]"})
        EXPECT_TRUE(flowing.contains(text)) << text;
    // Rebuilds the head of each entry from its row, such as "--record <FILE> [run]". An option
    // without a value has its mark straight after the name.
    for (const cli::OptionRow &row : cli::optionTable()) {
        const QString value = row.valueName.isEmpty() ? QString() : " <" + row.valueName + ">";
        const QString head = "--" + row.names.first() + value + " " + cli::modesMark(row.modes);
        EXPECT_TRUE(flowing.contains(head)) << head.toStdString();
    }
}

TEST(Help, VersionIsTheBuildsVersion)
{
    CliHarness cli;
    ASSERT_EQ(cli.run({"--version"}), 0);
    // Compared for equality: the version line is the whole output.
    EXPECT_EQ(cli.out.text, "ring-etest-cli 9.8.7\n");
    EXPECT_TRUE(cli.device.calls.empty());
}

TEST(FileSink, ReportsAFullDevice)
{
    // On Linux, every write to this device fails for lack of space. The C library buffers so short
    // a text, so the failure shows only on a flush, and write must include that in its result.
    std::FILE *full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(cli::FileSink(full).write("summary\n"));
    std::fclose(full);

    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(cli::FileSink(file).write("summary\n"));
    // C requires a reposition between writing to a stream and reading from it, and the read has to
    // begin at the start.
    std::rewind(file);
    // Zero-filled and larger than the 8 bytes expected, so the text read back is terminated for
    // the string comparison.
    char back[16] = {};
    EXPECT_EQ(std::fread(back, 1, sizeof back, file), 8u);
    EXPECT_STREQ(back, "summary\n");
    std::fclose(file);
}

} // namespace
