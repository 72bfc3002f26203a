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
    if (row.size() < std::size_t(cut.width()) || row.front() != background)
        row.assign(std::size_t(std::max(cut.width(), to.rect.width())), background);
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
        put(line + cut.left(), row.data(), drawn.left() - cut.left());
        put(line + drawn.left(), source + (drawn.left() - area.left()), drawn.width());
        put(line + drawn.right() + 1, row.data(), cut.right() - drawn.right());
    }
}

} // namespace acquisition
