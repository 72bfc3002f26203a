/*
 * Checks the order of a recording's tables in one pass each, comparing a row with what the rows
 * before it left behind. The reads can be checked piece by piece, with the position carried in a
 * ReadsOrder; gaps and inexact samples are checked as whole tables. The first row out of order
 * ends the check with a message that names it.
 */
#include "table_order.h"

namespace recorder {

namespace {

std::string atRow(const char *table, std::size_t i)
{
    return std::string("/") + table + " row " + std::to_string(i);
}

} // namespace

std::optional<std::string> readsFault(std::span<const layout::ReadRow> reads)
{
    // A fresh order stands at 0, so the first read must start at scan row 0.
    ReadsOrder order;
    return readsFault(reads, order);
}

// After a read at row 0, stream index 100, with 50 scans, the next must start at row 50 and at
// index 150 or later; 170 would mean a gap of 20 scans.
std::optional<std::string> readsFault(std::span<const layout::ReadRow> reads, ReadsOrder &order)
{
    for (std::size_t k = 0; k < reads.size(); ++k) {
        const layout::ReadRow &r = reads[k];
        // Counted over the whole table, not within this piece.
        const auto i = std::size_t(order.index + k);
        if (r.row != order.row)
            return atRow(layout::kReads, i) + " starts at scan row " + std::to_string(r.row) +
                   ", the reads before end at " + std::to_string(order.row);
        if (r.firstScan < order.stream)
            return atRow(layout::kReads, i) + " goes back in the stream to scan " +
                   std::to_string(r.firstScan);
        if (r.firstScan > kMaxStreamIndex)
            return atRow(layout::kReads, i) + " has a stream index no run reaches";
        order.row += r.scans;
        order.stream = r.firstScan + r.scans;
    }
    order.index += reads.size();
    return std::nullopt;
}

std::optional<std::string> gapsFault(std::span<const layout::GapRow> gaps)
{
    std::uint64_t row = 0;
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        const layout::GapRow &g = gaps[i];
        // Equal rows pass, so several gaps may share one.
        if (g.row < row)
            return atRow(layout::kGaps, i) + " goes back to scan row " + std::to_string(g.row);
        if (g.firstScan > kMaxStreamIndex || g.count > kMaxStreamIndex)
            return atRow(layout::kGaps, i) + " has a stream index no run reaches";
        row = g.row;
    }
    return std::nullopt;
}

std::optional<std::string> inexactFault(std::span<const layout::InexactRow> rows, int channels)
{
    std::uint64_t row = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const layout::InexactRow &r = rows[i];
        if (r.row < row)
            return atRow(layout::kInexact, i) + " goes back to scan row " + std::to_string(r.row);
        // Channels count from 0, so the number of channels itself is already out of range.
        if (r.channel >= std::uint32_t(channels))
            return atRow(layout::kInexact, i) + " names channel " + std::to_string(r.channel) +
                   " of " + std::to_string(channels);
        row = r.row;
    }
    return std::nullopt;
}

} // namespace recorder
