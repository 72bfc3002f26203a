#pragma once

#include <QPainter>
#include <QRectF>

#include <functional>
#include <vector>

namespace board_test_report {

// How a block sits in the flow of pages.
struct BlockShape {
    double height = 0;
    double spaceBefore = 0;    // dropped at the top of a page
    bool keepWithNext = false; // on the same page as the block after it
    bool newPage = false;      // starts a page
};

// A piece of the report that is never cut across pages: a line of text, a table row, a plot.
struct Block {
    BlockShape shape;
    std::function<void(QPainter &, const QRectF &)> paint;
};

struct Placement {
    int page = 0;
    double top = 0;

    bool operator==(const Placement &) const = default;
};

// Where each block goes on pages of `pageHeight`: a block that does not fit goes to the next
// page, with the blocks before it that are kept with it when they all fit on one page.
std::vector<Placement> paginate(const std::vector<BlockShape> &blocks, double pageHeight);

} // namespace board_test_report
