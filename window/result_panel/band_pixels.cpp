#include "band_pixels.h"

#include <algorithm>
#include <cstring>

namespace acquisition {

namespace {

// Background runs that touch in memory, as whole rows of a full-width area do, are filled
// as one: a few long fills are much cheaper than many short ones.
class RunFiller {
public:
    explicit RunFiller(QRgb pixel) : pixel_(pixel) {}
    ~RunFiller() { fillPixelRun(start_, count_, pixel_); }

    void add(QRgb *at, qsizetype count)
    {
        if (count <= 0)
            return;
        if (start_ + count_ == at) {
            count_ += count;
            return;
        }
        fillPixelRun(start_, count_, pixel_);
        start_ = at;
        count_ = count;
    }

private:
    QRgb pixel_;
    QRgb *start_ = nullptr;
    qsizetype count_ = 0;
};

} // namespace

void writeBand(const PixelTarget &to, const QRect &area, QRgb background, const QImage &picture,
               const QRect &inked)
{
    const QRect cut = area & to.rect;
    if (cut.isEmpty())
        return;
    const QRect drawn = picture.isNull() ? QRect() : inked.translated(area.topLeft()) & cut;
    RunFiller fill(background);
    QRgb *line = to.pixels + cut.top() * to.stride;
    for (int y = cut.top(); y <= cut.bottom(); ++y, line += to.stride) {
        if (y < drawn.top() || y > drawn.bottom()) {
            fill.add(line + cut.left(), cut.width());
            continue;
        }
        const auto *source = reinterpret_cast<const QRgb *>(picture.constScanLine(y - area.top()));
        fill.add(line + cut.left(), drawn.left() - cut.left());
        std::memcpy(line + drawn.left(), source + (drawn.left() - area.left()),
                    std::size_t(drawn.width()) * sizeof(QRgb));
        fill.add(line + drawn.right() + 1, cut.right() - drawn.right());
    }
}

QRect differingPixels(const PixelTarget &to, const QRect &area, const QRgb *source,
                      qsizetype stride)
{
    const QRect cut = area & to.rect;
    if (cut.isEmpty())
        return {};
    source += (cut.top() - area.top()) * stride + (cut.left() - area.left());
    const QRgb *line = to.pixels + cut.top() * to.stride + cut.left();
    int left = cut.width(), right = -1, top = -1, bottom = -1;
    const std::size_t rowBytes = std::size_t(cut.width()) * sizeof(QRgb);
    for (int y = cut.top(); y <= cut.bottom(); ++y, line += to.stride, source += stride) {
        // The library's compare passes a row that is the same far faster than a pixel loop.
        if (std::memcmp(line, source, rowBytes) == 0)
            continue;
        // Only pixels outside the bounds found so far can widen them.
        int x = 0;
        while (x < left && line[x] == source[x])
            ++x;
        int last = cut.width() - 1;
        while (last > right && line[last] == source[last])
            --last;
        left = std::min(left, x);
        right = std::max(right, last);
        top = top < 0 ? y : top;
        bottom = y;
    }
    if (right < 0)
        return {};
    return QRect(QPoint(cut.left() + left, top), QPoint(cut.left() + right, bottom));
}

} // namespace acquisition
