/*
 * Maps device indexes and the first-device selector to boards, opening each on first use and
 * keeping it in its slot until it is closed. closeDevice and devices hold the mutex while they
 * work on the slots; open and find take no lock themselves.
 */
#include "board_table.h"

#include "result_mapping.h"

#include <vortaq/result_codes.h>

#include <cerrno>

namespace vortaq_comedi {

using namespace vortaq;

BoardTable::BoardTable(DeviceOpener &opener, Board::Say say) : opener_(opener), say_(std::move(say))
{
}

// The index must be below kIndexes. A failed open stores nothing, so the next call tries the
// device again.
Board *BoardTable::open(unsigned index)
{
    if (boards_[index])
        return boards_[index].get();
    OpenResult opened = opener_.open(index);
    if (!opened.file) {
        // A file that is not there is simply no device; one that is there and will not open
        // is something the user can mend.
        if (opened.error != -ENOENT)
            say_(opened.path + ": cannot open: " + errnoText(opened.error) + "; " +
                 openAdvice(opened.error));
        return nullptr;
    }
    boards_[index] = std::make_unique<Board>(std::move(opened.file), opened.path, say_);
    return boards_[index].get();
}

Board *BoardTable::find(std::uint32_t selector)
{
    if (selector == kFirstDeviceSelector) {
        // Boards without a streaming input are skipped here but stay open in their slots.
        for (unsigned i = 0; i < kIndexes; ++i)
            if (Board *board = open(i); board && board->streams())
                return board;
        return nullptr;
    }
    return selector < kIndexes ? open(selector) : nullptr;
}

std::uint32_t BoardTable::closeDevice(std::uint32_t index)
{
    const std::lock_guard lock(mutex_);
    if (index == kFirstDeviceSelector) {
        // This may open a board only to close it again, which is how a device not yet in use still
        // answers 0.
        Board *board = find(index);
        for (auto &slot : boards_)
            if (board && slot.get() == board)
                slot.reset();
        return board ? kOk : kNoSuchDevice;
    }
    if (index >= kIndexes)
        return kNoSuchDevice;
    if (boards_[index]) {
        boards_[index].reset(); // ends a run left on
        return kOk;
    }
    // The probe never enters the table; its file is released on return.
    OpenResult probe = opener_.open(index);
    return probe.file ? kOk : kNoSuchDevice;
}

std::uint32_t BoardTable::devices()
{
    const std::lock_guard lock(mutex_);
    std::uint32_t mask = 0;
    // Boards at indexes 0 and 2 give the mask 5.
    for (unsigned i = 0; i < kIndexes; ++i)
        if (Board *board = open(i); board && board->streams())
            mask |= 1u << i;
    return mask;
}

} // namespace vortaq_comedi
