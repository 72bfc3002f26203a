#include "report_block.h"

namespace board_test_report {
namespace {

// The height from block i to the end of the blocks kept with it, or block i's own when they
// would not fit on a page together.
double keptHeight(const std::vector<BlockShape> &blocks, std::size_t i, double pageHeight)
{
    double height = blocks[i].height;
    for (std::size_t k = i;
         blocks[k].keepWithNext && k + 1 < blocks.size() && !blocks[k + 1].newPage; ++k)
        height += blocks[k + 1].spaceBefore + blocks[k + 1].height;
    return height <= pageHeight ? height : blocks[i].height;
}

} // namespace

std::vector<Placement> paginate(const std::vector<BlockShape> &blocks, double pageHeight)
{
    std::vector<Placement> placed;
    int page = 0;
    double y = 0;
    bool keptFromBefore = false; // this block was already counted with the one before
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const BlockShape &b = blocks[i];
        if (b.newPage && (i > 0)) {
            page += y > 0 ? 1 : 0;
            y = 0;
        }
        double space = y > 0 ? b.spaceBefore : 0;
        const double needed = keptFromBefore ? b.height : keptHeight(blocks, i, pageHeight);
        if (y > 0 && y + space + needed > pageHeight) {
            ++page;
            y = 0;
            space = 0;
        }
        placed.push_back({page, y + space});
        y += space + b.height;
        keptFromBefore = b.keepWithNext;
    }
    return placed;
}

} // namespace board_test_report
