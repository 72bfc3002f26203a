// The PDF report read back with poppler's pdftotext and pdfinfo: the text is real text, every
// measurement is there as the terminal prints it, the page size follows the locale.
#include "measurement_text.h"
#include "record_fixture.h"
#include "report_page_size.h"
#include "report_pdf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace board_test_report {
namespace {

using namespace board_test;

// A loopback that failed its gain, with its curves; a noise step that could not measure; a
// step with so many measurements that its table runs onto another page.
BoardTestResult sampleResult()
{
    // Lookup finds this function before any sampleResult() of board_test, because the
    // using-directive places that namespace's names in an outer scope.
    StepResult loopback;
    loopback.name = QStringLiteral("output 0 into input 0");
    loopback.kind = StepKind::Loopback;
    loopback.outcome = Outcome::Failed;
    loopback.seconds = 1.5;
    // The order matters to the first-page test: 0.312 lies above the limit of 0.1 and fails, while
    // 0.0144 lies between -2 and 2 and passes.
    loopback.measurements = {
        judgedMeasurement("gainErrorPercent", "output 0 -> input 0", "%", 0.312,
                          Limit{-0.1, 0.1, "%"}),
        judgedMeasurement("offsetMv", "output 0 -> input 0", "mV", 0.0144, Limit{-2, 2, "mV"})};
    loopback.curves = {{"transfer", "output code", "V", {0, 32768, 65535}, {0, 2.5, 5}},
                       {"INL, best fit", "output code", "LSB", {0, 32768, 65535}, {0.1, -0.2, 0}}};
    StepResult noise;
    noise.name = QStringLiteral("inputs at rest");
    noise.kind = StepKind::Noise;
    noise.outcome = Outcome::Error;
    noise.fixtureError = QStringLiteral("input 1 is saturated: it is not at rest");
    StepResult many;
    many.name = QStringLiteral("many readings");
    many.kind = StepKind::Integrity;
    many.outcome = Outcome::Passed;
    // i % 7 runs from 0 to 6, below the limit of 10, so all 90 pass. The input number makes each
    // line different, so that a missing one is noticed.
    for (int i = 0; i < 90; ++i)
        many.measurements.push_back(
            judgedMeasurement("scansLost", qPrintable(QString("input %1").arg(i)), "scans", i % 7,
                              Limit{std::nullopt, 10, "scans"}));
    // Serial, plan and verdict are not set here; the tests expect them in what recordOf() returns.
    return recordOf(QStringLiteral("bench 3"), QStringLiteral("/usr/lib/ring-etest/libvortaq.so"),
                    QStringLiteral("2024-05-01T10:00:12.500Z"), {loopback, noise, many});
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    // Also false when the program could not be started, so a missing pdftotext or pdfinfo fails
    // here with its name.
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Runs of blanks as one space: the PDF's text comes back with its own spacing.
QString squeezed(const QString &text)
{
    // Line breaks are kept, so a text is found only if it stands on one line. Lines from
    // measurementLine() have double blanks between their parts and must be squeezed too before
    // they are searched for.
    return QString(text).replace(QRegularExpression(QStringLiteral("[ \\t]+")),
                                 QStringLiteral(" "));
}

class ReportPdf : public ::testing::Test {
protected:
    // The default locale belongs to the whole process. Without this the last locale of the page
    // size test would carry over into the tests after it.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QString write(const BoardTestResult &r)
    {
        // The same name on each call, so a second write in one test replaces the first report.
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        const std::optional<QString> error = writeReportPdf(path, r);
        EXPECT_FALSE(error) << error->toStdString();
        return path;
    }
    QString pageSize(const QString &pdf)
    {
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        // The dot stops at the line's end, so this captures the rest of the Page size line, with
        // the name of the format in brackets last. Without a match the result is empty and the
        // caller's endsWith() fails.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Page size:\\s+(.*)")).match(info);
        return m.captured(1).trimmed();
    }

    QTemporaryDir dir;
};

TEST_F(ReportPdf, HoldsTheVerdictTheBoardThePlanAndEveryMeasurementLine)
{
    const BoardTestResult r = sampleResult();
    // -layout keeps the cells of a table row on one text line, which the search for whole
    // measurement lines needs; the final - sends the text to standard output.
    const QString text =
        squeezed(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), write(r), "-"}));
    EXPECT_TRUE(text.contains("Verdict: fixture error")) << text.toStdString();
    EXPECT_TRUE(text.contains("a step could not measure"));
    EXPECT_TRUE(text.contains("SN-0042"));
    EXPECT_TRUE(text.contains(r.planSha256));
    EXPECT_TRUE(text.contains("bench 3"));
    EXPECT_TRUE(text.contains("2024-05-01 10:00:00 UTC"));
    EXPECT_TRUE(text.contains("/usr/lib/ring-etest/libvortaq.so"));
    EXPECT_TRUE(text.contains("input 1 is saturated: it is not at rest"));
    for (const StepResult &s : r.steps)
        for (const Measurement &m : s.measurements)
            EXPECT_TRUE(text.contains(squeezed(measurementLine(m))))
                << measurementLine(m).toStdString();
    EXPECT_TRUE(text.contains("Transfer curve")); // the plots' text too
}

TEST_F(ReportPdf, TheFirstPageListsWhatFailedAndThePagesAreNumbered)
{
    const BoardTestResult r = sampleResult();
    const QString pdf = write(r);
    // -f and -l give the first and last page to extract, so this is the text of page 1 alone.
    const QString first =
        squeezed(run(QStringLiteral("pdftotext"), {"-layout", "-f", "1", "-l", "1", pdf, "-"}));
    EXPECT_TRUE(first.contains(squeezed(measurementLine(r.steps[0].measurements[0]))));
    // The offset passed, so its line must not be on the summary page; the full table comes later.
    EXPECT_FALSE(first.contains(squeezed(measurementLine(r.steps[0].measurements[1]))));
    EXPECT_TRUE(first.contains("input 1 is saturated"));
    const QString all = run(QStringLiteral("pdftotext"), {pdf, "-"});
    // pdftotext ends each page with a form feed, so their count is the number of pages.
    const int pages = all.count(QLatin1Char('\f'));
    ASSERT_GE(pages, 3); // the summary, and a table too long for one page
    // arg() replaces both %1 at once: with 5 pages it looks for "page 5 of 5", the number on the
    // last page.
    EXPECT_TRUE(all.contains(QStringLiteral("page %1 of %1").arg(pages)));
}

TEST_F(ReportPdf, ThePageSizeFollowsTheLocale)
{
    const struct {
        QLocale locale;
        const char *size;
    } rows[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "(letter)"},
                {QLocale(QLocale::English, QLocale::UnitedKingdom), "(A4)"},
                {QLocale(QLocale::German, QLocale::Germany), "(A4)"}};
    for (const auto &row : rows) {
        // Set before write(), since the page size is chosen while the report is written.
        QLocale::setDefault(row.locale);
        EXPECT_TRUE(pageSize(write(sampleResult())).endsWith(row.size))
            << row.locale.name().toStdString();
    }
}

TEST_F(ReportPdf, AReportThatCannotBeWrittenSaysWhyAndLeavesNoFile)
{
    // Two ways to fail: a folder that does not exist, and a path that is itself a folder.
    for (const QString &path : {dir.filePath(QStringLiteral("missing/report.pdf")), dir.path()}) {
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const std::optional<QString> error = writeReportPdf(path, sampleResult());
        ASSERT_TRUE(error) << path.toStdString();
        EXPECT_TRUE(error->startsWith(path + QStringLiteral(": "))) << error->toStdString();
        // Compared with the listing from before the call, so a part file left beside the target
        // would show as well.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
}

} // namespace
} // namespace board_test_report
