/*
 * Copies bands of pixels into a target and finds where a source differs from it. Both functions
 * first cut the area to the target's rectangle and do nothing when no pixel is left. to.pixels is
 * addressed as the pixel at (0, 0), and strides count pixels, not bytes.
 */
#include "band_pixels.h"

#include <algorithm>
#include <cstring>

namespace acquisition {

void writeBand(const PixelTarget &to, const QRect &area, QRgb background, const QImage &picture,
               const QRect &inked, std::vector<QRgb> &row)
{
    const QRect cut = area & to.rect;
    if (cut.isEmpty())
        return;
    // The row survives between calls and is refilled only when too short or of another colour; one
    // pixel tells, since a fill uses a single colour. An empty row fails the size test before
    // front() is reached.
    if (row.size() < std::size_t(cut.width()) || row.front() != background)
        row.assign(std::size_t(std::max(cut.width(), to.rect.width())), background);
    // Without a picture or an overlap this is QRect(), with top 0 and bottom -1, so each row below
    // becomes plain background.
    const QRect drawn = picture.isNull() ? QRect() : inked.translated(area.topLeft()) & cut;
    auto put = [](QRgb *target, const QRgb *from, int count) {
        if (count > 0)
            std::memcpy(target, from, std::size_t(count) * sizeof(QRgb));
    };
    QRgb *line = to.pixels + cut.top() * to.stride;
    for (int y = cut.top(); y <= cut.bottom(); ++y, line += to.stride) {
        if (y < drawn.top() || y > drawn.bottom()) {
            put(line + cut.left(), row.data(), cut.width());
            continue;
        }
        const auto *source = reinterpret_cast<const QRgb *>(picture.constScanLine(y - area.top()));
        // For a cut of columns 0 to 99 and drawn columns 10 to 59, the three pieces are 10, 50 and
        // 40 pixels wide.
        put(line + cut.left(), row.data(), drawn.left() - cut.left());
        put(line + drawn.left(), source + (drawn.left() - area.left()), drawn.width());
        put(line + drawn.right() + 1, row.data(), cut.right() - drawn.right());
    }
}

QRect differingPixels(const PixelTarget &to, const QRect &area, const QRgb *source,
                      qsizetype stride)
{
    const QRect cut = area & to.rect;
    if (cut.isEmpty())
        return {};
    // source starts at the area's top-left, so it skips the rows and columns that the cut removed.
    source += (cut.top() - area.top()) * stride + (cut.left() - area.left());
    const QRgb *line = to.pixels + cut.top() * to.stride + cut.left();
    int left = cut.width(), right = -1, top = -1, bottom = -1;
    for (int y = cut.top(); y <= cut.bottom(); ++y, line += to.stride, source += stride) {
        int x = 0;
        while (x < cut.width() && line[x] == source[x])
            ++x;
        if (x == cut.width())
            continue;
        // Needs no lower bound: column x is known to differ and stops the search.
        int last = cut.width() - 1;
        while (line[last] == source[last])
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
