// Writing a band's pixels into the panel's image, and finding where two images differ.
#include "band_pixels.h"

#include <gtest/gtest.h>

#include <QImage>

#include <ostream>
#include <vector>

namespace {

constexpr QRgb kBackground = 0xff'ff'ff'ff;
constexpr QRgb kInk = 0xff'00'00'00;
constexpr QRgb kStale = 0xff'12'34'56;

acquisition::PixelTarget targetOf(QImage &image)
{
    return {reinterpret_cast<QRgb *>(image.bits()), image.bytesPerLine() / 4, image.rect()};
}

struct WriteCase {
    const char *name;
    QSize image;  // the target, filled with stale pixels first
    QRect area;   // where the band goes
    QRect inked;  // of the band's picture
    bool picture; // false: the area is all background
    friend void PrintTo(const WriteCase &c, std::ostream *os) { *os << c.name; }
};

class WriteBand : public testing::TestWithParam<WriteCase> {};

// Every pixel of the area, cut to the image, is the picture's within `inked` and background
// elsewhere; nothing outside the area is touched.
TEST_P(WriteBand, WritesEveryPixelOfTheAreaAndNothingElse)
{
    const WriteCase &c = GetParam();
    QImage image(c.image, QImage::Format_RGB32);
    image.fill(kStale);
    QImage picture(c.area.size(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (x + y) % 2 ? kInk : kBackground);

    acquisition::writeBand(targetOf(image), c.area, kBackground, c.picture ? picture : QImage(),
                           c.inked);

    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QPoint p(x, y);
            const QPoint inPicture = p - c.area.topLeft();
            const QRgb expected = !c.area.contains(p) ? kStale
                                  : c.picture && c.inked.contains(inPicture)
                                      ? picture.pixel(inPicture)
                                      : kBackground;
            ASSERT_EQ(image.pixel(p), expected) << c.name << " at " << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteBand,
    testing::Values(WriteCase{"FullWidthRowsInARow", {9, 8}, {0, 2, 9, 4}, {2, 1, 4, 2}, true},
                    WriteCase{"NarrowerThanTheImage", {9, 8}, {2, 1, 5, 5}, {1, 0, 3, 5}, true},
                    WriteCase{"InkedAtTheEdges", {9, 8}, {0, 0, 9, 3}, {0, 0, 9, 3}, true},
                    WriteCase{"PastTheImage", {9, 8}, {6, 5, 6, 6}, {1, 1, 4, 2}, true},
                    WriteCase{"BackgroundOnly", {9, 8}, {1, 3, 7, 5}, {}, false}),
    [](const testing::TestParamInfo<WriteCase> &info) { return info.param.name; });

struct DifferCase {
    const char *name;
    std::vector<QPoint> changed; // pixels of the target that differ from the source
    QRect area;
    QRect expected;
    friend void PrintTo(const DifferCase &c, std::ostream *os) { *os << c.name; }
};

class DifferingPixels : public testing::TestWithParam<DifferCase> {};

TEST_P(DifferingPixels, BoundsExactlyThePixelsThatDiffer)
{
    const DifferCase &c = GetParam();
    QImage source(8, 5, QImage::Format_RGB32);
    source.fill(kBackground);
    QImage target = source.copy();
    for (const QPoint &p : c.changed)
        target.setPixel(p, kInk);
    const QRect cut = c.area & source.rect();
    const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(cut.top())) + cut.left();

    const QRect found = acquisition::differingPixels(targetOf(target), cut, from, 8);

    EXPECT_EQ(found, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DifferingPixels,
    testing::Values(DifferCase{"Same", {}, {0, 0, 8, 5}, {}},
                    DifferCase{"OnePixel", {{3, 1}}, {0, 0, 8, 5}, {3, 1, 1, 1}},
                    DifferCase{"FirstAndLastColumn", {{0, 2}, {7, 2}}, {0, 0, 8, 5}, {0, 2, 8, 1}},
                    // Later rows widen the bounds only where they reach past them.
                    DifferCase{"RowsWidenTheBounds",
                               {{2, 0}, {5, 0}, {3, 1}, {7, 3}, {1, 4}},
                               {0, 0, 8, 5},
                               {QPoint(1, 0), QPoint(7, 4)}},
                    DifferCase{"ARowInsideTheBoundsStillCounts",
                               {{2, 0}, {5, 0}, {4, 3}},
                               {0, 0, 8, 5},
                               {QPoint(2, 0), QPoint(5, 3)}},
                    DifferCase{"OutsideTheAreaIsNotLookedAt",
                               {{0, 0}, {6, 4}, {3, 2}},
                               {1, 1, 5, 3},
                               {3, 2, 1, 1}}),
    [](const testing::TestParamInfo<DifferCase> &info) { return info.param.name; });

// A stride of 0 compares every row with the same one, as against a row of background.
TEST(DifferingPixelsAgainstOneRow, ComparesEveryRowWithIt)
{
    QImage target(6, 4, QImage::Format_RGB32);
    target.fill(kBackground);
    target.setPixel(1, 1, kInk);
    target.setPixel(4, 3, kInk);
    const std::vector<QRgb> background(6, kBackground);

    EXPECT_EQ(acquisition::differingPixels(targetOf(target), target.rect(), background.data(), 0),
              QRect(QPoint(1, 1), QPoint(4, 3)));
}

} // namespace
