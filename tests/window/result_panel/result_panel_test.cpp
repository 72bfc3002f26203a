/*
 * Compares the result panel's drawing pixel by pixel with a plain reference that lays each line
 * out on its own. A test puts lines into the form, then runs the paint handler on an image or a
 * recorder, or lets the widget draw itself to the screen or a grab. The handler reads the lines
 * from the form, so they have to be set before each draw. Random polls drawn over the picture of
 * the poll before bring out pixels left behind by longer or different lines.
 */
#include "paint_box.h"
#include "paint_recorder.h"
#include "qt_printers.h"
#include "result_geometry.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTest>

#include <random>

namespace {

// Images start out in this colour, and the tests take a pixel that still has it as one the drawing
// missed.
const QColor kUnpainted(255, 0, 255);

// Lines as a run with the start-up values shows them, with a status line as long as any.
QStringList fullPoll()
{
    QStringList lines;
    // The values run from -4321 for channel 0 through -2 for channel 7 to 4934 for channel 15, so
    // signs and lengths vary.
    for (int c = 0; c < 16; ++c)
        lines << QStringLiteral("Ch %1: %2 mV").arg(c).arg(c * 617 - 4321);
    lines << ""
          << "123456 polls @ 1234.6 ms delay"
          << "Caught Up";
    return lines;
}

class ResultPanelTest : public WindowFixture {
protected:
    QSize size() const { return form.ResultPaint->size(); }
    QColor background() const { return form.ResultPaint->palette().color(QPalette::Base); }
    QColor ink() const { return form.ResultPaint->palette().color(QPalette::Text); }

    QImage blank(QSize s) const
    {
        QImage image(s, QImage::Format_RGB32);
        image.fill(kUnpainted);
        return image;
    }

    // The panel's paint handler run on `image` with these lines.
    QImage draw(const QStringList &lines, QImage image)
    {
        // The lines stay in the form after the draw. The image is taken by value, so the caller's
        // own picture is unchanged and can still be compared or drawn over.
        form.S.ResultLines = lines;
        QPainter painter(&image);
        form.ResultPaintPaint(painter);
        return image;
    }
    QImage draw(const QStringList &lines) { return draw(lines, blank(size())); }

    // Each line laid out on its own with its text cell's top-left at (10, 16i + 10), as
    // QPainter aligns text to the top of a rectangle, on an image like `like`.
    QImage expected(const QStringList &lines, const QImage &like = QImage()) const
    {
        QImage image(size(), QImage::Format_RGB32);
        if (!like.isNull()) {
            // The resolution decides how many pixels a point-sized font takes, so the reference
            // must share it, and must have it before the painter starts.
            image.setDotsPerMeterX(like.dotsPerMeterX());
            image.setDotsPerMeterY(like.dotsPerMeterY());
        }
        image.fill(background());
        QPainter painter(&image);
        painter.setFont(form.font());
        painter.setPen(ink());
        // The rectangle is one row of 16 pixels high, and without Qt::TextDontClip the text is cut
        // to it, so tall glyphs do not run into the rows around them.
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(QRect(acquisition::textOrigin(i), QSize(size().width(), 16)),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, lines[i]);
        return image;
    }

    // Rows [top, bottom) that hold any pixel other than the background.
    std::vector<int> inkedRows(const QImage &image, int top, int bottom) const
    {
        std::vector<int> rows;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != background()) {
                    // A row counts once however many inked pixels it holds, and rows come in
                    // ascending order, so front() is the topmost one.
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
};

TEST_F(ResultPanelTest, WithNoLinesTheWholePanelHasTheWindowColour)
{
    const QImage image = draw({});
    QImage all(size(), QImage::Format_RGB32);
    all.fill(background());
    EXPECT_EQ(image, all);
}

TEST_F(ResultPanelTest, TextCellsSitAtTheirOriginsInTheWindowsFontAndColours)
{
    const QStringList cases[] = {
        {"Ch 0: 62 mV"},
        {"Timeout: 3", "17 polls @ 16.0 ms delay", "Caught Up"},
        fullPoll(),
        {"gjpqy|", "ÄÉÖ{}", "Wj"}, // ink far above and below the baseline
    };
    for (const QStringList &lines : cases)
        EXPECT_TRUE(draw(lines) == expected(lines)) << lines.join(" / ").toStdString();
}

TEST_F(ResultPanelTest, EachLineInksOnlyItsOwnBand)
{
    const QStringList lines = fullPoll();
    const QImage image = draw(lines);
    EXPECT_TRUE(inkedRows(image, 0, 10).empty()) << "band 0 starts at the top, text at 10";
    for (int i = 0; i < lines.size(); ++i) {
        const std::vector<int> rows =
            inkedRows(image, acquisition::bandTop(i), acquisition::bandBottom(i));
        if (lines[i].isEmpty()) {
            EXPECT_TRUE(rows.empty()) << "an empty line is a blank band, line " << i;
            continue;
        }
        ASSERT_FALSE(rows.empty()) << i;
        EXPECT_GE(rows.front(), acquisition::textOrigin(i).y()) << i;
    }
    // The first row below the last band is where the remaining fill starts; it has to reach the
    // panel's bottom.
    EXPECT_TRUE(
        inkedRows(image, acquisition::bandBottom(int(lines.size()) - 1), size().height()).empty())
        << "below the last line the panel is filled";
}

TEST_F(ResultPanelTest, EveryPixelIsPainted)
{
    // No lines at all, a single blank line and a full poll take the drawing through the cases
    // where the fill alone, one blank band or many bands cover the panel.
    for (const QStringList &lines : {QStringList{}, QStringList{""}, fullPoll()}) {
        const QImage image = draw(lines);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_NE(image.pixelColor(x, y), kUnpainted) << x << ", " << y;
    }
}

TEST_F(ResultPanelTest, AShorterPollClearsTheRowsOfTheLongerOne)
{
    const QStringList shorter{"Timeout: 1", "2 polls @ 400.0 ms delay"};
    QImage image = draw(fullPoll());
    // The shorter poll goes over the longer one's picture, and must come out the same as when
    // drawn on an untouched image.
    image = draw(shorter, image);
    EXPECT_TRUE(image == draw(shorter)) << "nothing of the longer poll is left";
    EXPECT_TRUE(inkedRows(image, acquisition::bandBottom(1), size().height()).empty());
}

TEST_F(ResultPanelTest, OpaqueBandsTileThePanelWithoutAWholePanelErase)
{
    for (const QStringList &lines : {QStringList{"A"}, QStringList{"", "B", ""}, fullPoll()}) {
        PaintRecorder recorder(size());
        form.S.ResultLines = lines;
        {
            // The inner scope ends the painter before its records are read.
            QPainter painter(&recorder);
            form.ResultPaintPaint(painter);
        }
        QRegion covered;
        long area = 0;
        int texts = 0;
        for (const PaintRecorder::Op &op : recorder.ops) {
            if (op.kind == PaintRecorder::Op::Text) {
                ++texts;
                continue;
            }
            // A band may reach past the panel, so only the part inside it counts.
            const QRect r = op.rect & QRect(QPoint(0, 0), size());
            EXPECT_NE(r, QRect(QPoint(0, 0), size())) << "a whole-panel erase";
            area += long(r.width()) * r.height();
            covered += r;
        }
        EXPECT_EQ(covered, QRegion(QRect(QPoint(0, 0), size())));
        // The union shows that nothing is left out, the sum that nothing is painted twice. On a
        // panel of 100 pixels, rectangles of 60 and 50 could still cover it all, but their sum
        // would be 110.
        EXPECT_EQ(area, long(size().width()) * size().height()) << "a pixel painted twice";
        // Blank lines must draw no text at all: a full poll has 19 lines, one of them blank, and
        // so gives 18 texts.
        EXPECT_EQ(texts, int(lines.size() - lines.count(QString())));
    }
}

TEST_F(ResultPanelTest, TextIsCutAtThePanelsRightEdge)
{
    // The image is 40 pixels wider than the panel, which leaves room to see text that runs over
    // the edge.
    const QImage image = draw({QString(80, u'H')}, blank(size() + QSize(40, 0)));
    bool inkAtTheEdge = false;
    for (int y = 10; y < 26; ++y) {
        // Some ink has to reach the last four columns; otherwise the text would have ended before
        // the edge and the check beyond it would prove nothing.
        for (int x = size().width() - 4; x < size().width(); ++x)
            inkAtTheEdge |= image.pixelColor(x, y) != background();
        for (int x = size().width(); x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), kUnpainted) << x << ", " << y;
    }
    EXPECT_TRUE(inkAtTheEdge);
}

TEST_F(ResultPanelTest, ColoursComeFromThePalette)
{
    QPalette palette = form.ResultPaint->palette();
    palette.setColor(QPalette::Base, QColor(10, 20, 30));
    palette.setColor(QPalette::Text, QColor(250, 240, 100));
    // Window and WindowText get colours of their own, so a drawing that used these roles in place
    // of Base and Text would fail.
    palette.setColor(QPalette::Window, QColor(1, 2, 3));
    palette.setColor(QPalette::WindowText, QColor(4, 5, 6));
    form.ResultPaint->setPalette(palette);
    const QImage image = draw({"Ch 1: 188 mV"});
    EXPECT_EQ(image.pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(image.pixelColor(size().width() - 1, size().height() - 1), QColor(10, 20, 30));
    bool textColour = false;
    // Smoothed glyph edges are blends of both colours, so one pixel in the pure text colour is
    // enough.
    for (int y = 10; y < 26 && !textColour; ++y)
        for (int x = 10; x < 100 && !textColour; ++x)
            textColour = image.pixelColor(x, y) == QColor(250, 240, 100);
    EXPECT_TRUE(textColour);
    EXPECT_TRUE(image == expected({"Ch 1: 188 mV"}));
}

TEST_F(ResultPanelTest, TheFontFollowsTheWindow)
{
    QFont big = form.font();
    big.setPixelSize(30); // taller than a band: clipped to it, cut by the next band
    form.setFont(big);
    const QStringList lines{"Ag", "Ag", ""};
    EXPECT_TRUE(draw(lines) == expected(lines));
}

// Lines of a run whose readings change between polls: digits, signs, lengths, lines that come
// and go, now and then a character the glyph cache does not handle.
QStringList nextPoll(std::mt19937 &random, int poll)
{
    std::uniform_int_distribution<int> millivolts(-10000, 10000), kind(0, 19);
    QStringList lines;
    // One poll in twenty on average has only 3 channels, which moves every later line up by 13
    // bands.
    const int channels = kind(random) == 0 ? 3 : 16;
    for (int c = 0; c < channels; ++c) {
        const int k = kind(random);
        lines << (k == 0   ? QStringLiteral("Ch %1: out of range").arg(c)
                  : k == 1 ? QStringLiteral("Ch %1: %2 µV").arg(c).arg(millivolts(random))
                           : QStringLiteral("Ch %1: %2 mV")
                                 .arg(c)
                                 .arg(millivolts(random) / (1 + k % 4 * 10)));
    }
    lines << ""
          << QStringLiteral("%1 polls @ %2 ms delay").arg(poll).arg(kind(random) * 11.1, 0, 'f', 1);
    // About half of the polls have this last line, so it appears and disappears.
    if (kind(random) < 10)
        lines << "Caught Up";
    return lines;
}

TEST_F(ResultPanelTest, EachDrawOfAChangingPanelEqualsAFreshDrawing)
{
    QFont crowded = form.font(); // glyphs whose pixels overlap their neighbours'
    crowded.setLetterSpacing(QFont::AbsoluteSpacing, -3);
    QFont slanted = form.font();
    slanted.setItalic(true);
    slanted.setPixelSize(17);
    const struct {
        QFont font;
        QImage::Format format;
    } cases[] = {{form.font(), QImage::Format_RGB32},
                 {form.font(), QImage::Format_ARGB32_Premultiplied},
                 {crowded, QImage::Format_RGB32},
                 {slanted, QImage::Format_RGB32}};
    for (const auto &c : cases) {
        form.setFont(c.font);
        // The fixed seed, set anew for each case, gives all fonts and formats the same polls.
        std::mt19937 random(5);
        QImage image(size(), c.format);
        image.fill(kUnpainted);
        for (int poll = 1; poll <= 200; ++poll) {
            const QStringList lines = nextPoll(random, poll);
            // Each result is the starting picture of the next draw; only the first draw meets an
            // unpainted image.
            image = draw(lines, image);
            // QImage's comparison also looks at the format, so the premultiplied picture is
            // converted to the reference's format first.
            ASSERT_TRUE(image.convertToFormat(QImage::Format_RGB32) == expected(lines))
                << c.font.toString().toStdString() << ", format " << c.format << ", poll " << poll
                << ": " << lines.join(" / ").toStdString();
        }
    }
}

// Pixels where two images of one size differ.
QRegion differences(const QImage &a, const QImage &b)
{
    QRegion region;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                region += QRect(x, y, 1, 1);
    return region;
}

TEST_F(ResultPanelTest, EachDrawTellsEveryPixelItChanged)
{
    QFont crowded = form.font();
    crowded.setLetterSpacing(QFont::AbsoluteSpacing, -3);
    const struct {
        QFont font;
        QImage::Format format;
    } cases[] = {{form.font(), QImage::Format_RGB32},
                 {form.font(), QImage::Format_ARGB32_Premultiplied},
                 {crowded, QImage::Format_RGB32}};
    for (const auto &c : cases) {
        form.setFont(c.font);
        std::mt19937 random(11);
        QImage image(size(), c.format);
        image.fill(kUnpainted);
        for (int poll = 1; poll <= 150; ++poll) {
            // Taken before the draw, as the painter then changes the image in place.
            const QImage before = image.copy();
            const QStringList lines = nextPoll(random, poll);
            form.S.ResultLines = lines;
            QRegion changed;
            {
                QPainter painter(&image);
                form.ResultPaintPaint(painter, &changed);
            }
            // The reported region may be larger than the real change, but a changed pixel outside
            // it is an error.
            const QRegion missed = differences(before, image) - changed;
            ASSERT_TRUE(missed.isEmpty())
                << "poll " << poll << ", first missed pixel at " << missed.boundingRect().x()
                << ", " << missed.boundingRect().y() << ": " << lines.join(" / ").toStdString();
            // The first draw covers an unpainted image, so there the whole panel has changed. From
            // the second on, even the bounds of the region must be smaller than the panel.
            if (poll > 1) {
                EXPECT_LT(changed.boundingRect().width() * changed.boundingRect().height(),
                          size().width() * size().height())
                    << "only what changed, poll " << poll;
            }
        }
    }
}

TEST_F(ResultPanelTest, EveryDrawPaintsEveryPixelEvenWhenNothingChanged)
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(kUnpainted);
    for (int round = 0; round < 3; ++round) {
        // The lines are the same in every round, yet the image is wiped in between. A draw that
        // skipped lines it had drawn before would leave unpainted pixels.
        form.S.ResultLines = fullPoll();
        {
            QPainter painter(&image);
            form.ResultPaintPaint(painter);
        }
        ASSERT_TRUE(image == expected(fullPoll())) << "round " << round;
        image.fill(kUnpainted); // what the next draw must cover again
    }
}

// What the window shows of the panel, as the platform would put it on the screen.
QImage onScreen(TForm1 &form)
{
    // The grab takes coordinates relative to the form's window, so the panel's corner is mapped to
    // the form first.
    const QRect panel(form.ResultPaint->mapTo(&form, QPoint(0, 0)), form.ResultPaint->size());
    return form.screen()
        ->grabWindow(form.winId(), panel.x(), panel.y(), panel.width(), panel.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

TEST_F(ResultPanelTest, AfterManyPollsTheScreenShowsAFreshDrawing)
{
    form.show();
    // The window has to be exposed before anything drawn can be found on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    std::mt19937 random(3);
    for (int poll = 1; poll <= 300; ++poll) {
        const QStringList lines = nextPoll(random, poll);
        form.S.ResultLines = lines;
        if (poll % 50 == 0) {
            // The same drawing code used elsewhere in between must not confuse the panel.
            QImage other = blank(size());
            QPainter painter(&other);
            form.ResultPaintPaint(painter);
        }
        // No events are processed between this call and the grab, so drawNow() has to bring the
        // picture to the screen by itself.
        form.ResultPaint->drawNow();
        ASSERT_TRUE(onScreen(form) == expected(lines))
            << "poll " << poll << ": " << lines.join(" / ").toStdString();
    }
}

TEST_F(ResultPanelTest, AWidgetOverThePanelKeepsItsPixelsOnTheScreen)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // A child of the form, but local to the test: it is destroyed before the fixture's form, which
    // therefore never deletes it.
    QWidget cover(&form);
    cover.setAutoFillBackground(true);
    QPalette palette = cover.palette();
    palette.setColor(QPalette::Window, kUnpainted);
    cover.setPalette(palette);
    const QRect over(10, 20, 60, 40); // the panel's coordinates, across its first lines
    cover.setGeometry(QRect(form.ResultPaint->mapTo(&form, over.topLeft()), over.size()));
    cover.show();
    cover.raise();
    // The cover must be on the screen before the panel draws, or the test would not show that
    // drawNow() leaves it alone.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return onScreen(form).pixelColor(over.center()) == kUnpainted; }));
    form.S.ResultLines = fullPoll();
    form.ResultPaint->drawNow();
    QImage want = expected(fullPoll());
    // The temporary painter ends with this statement, so the picture is complete when it is
    // compared.
    QPainter(&want).fillRect(over, kUnpainted);
    EXPECT_TRUE(onScreen(form) == want);
}

TEST_F(ResultPanelTest, ARepaintTheWindowAsksForShowsTheCurrentLines)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.S.ResultLines = fullPoll();
    form.ResultPaint->drawNow();
    const QStringList later{"Timeout: 1", "2 polls @ 400.0 ms delay"};
    form.S.ResultLines = later;
    // Only 20 by 20 pixels are asked for, but the lines have changed since the last draw, so the
    // whole panel has to show the new ones; repainting just that corner would mix two polls.
    form.ResultPaint->update(QRect(0, 0, 20, 20)); // a small part, as an uncovered corner
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(form) == expected(later); }));
    // The lines change again with no update requested, so the grab is the first drawing to meet
    // them. It must show them, and the screen must follow.
    form.S.ResultLines = fullPoll();
    EXPECT_TRUE(form.ResultPaint->grab().toImage().convertToFormat(QImage::Format_RGB32) ==
                expected(fullPoll()));
    // nor does a grab leave the screen behind
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(form) == expected(fullPoll()); }));
}

TEST_F(ResultPanelTest, APointSizedFontIsLaidOutForTheDevice)
{
    QFont font = form.font();
    // Eight points are 16 pixels at 144 dots per inch, as 8 * 144 / 72 = 16; the plain image has
    // another resolution and so another glyph size.
    font.setPointSize(8);
    form.setFont(font);
    QImage image = blank(size());
    image.setDotsPerMeterX(5669); // 144 dots per inch
    image.setDotsPerMeterY(5669);
    const QStringList lines{"Ch 3: -1234 mV", "", "7 polls @ 199.7 ms delay"};
    EXPECT_TRUE(draw(lines, image) == expected(lines, image));
    EXPECT_FALSE(draw(lines) == expected(lines, image)) << "the resolution matters";
}

TEST_F(ResultPanelTest, RepaintRequestsRunTheSameDrawing)
{
    form.S.ResultLines = fullPoll();
    // grab() renders the widget through its own painting, which has to match the handler called
    // directly.
    const QImage grabbed = form.ResultPaint->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(grabbed == draw(fullPoll()));
}

} // namespace
