#pragma once

#include "board.h"
#include "comedi_port.h"

#include <vortaq/call_arguments.h>
#include <vortaq/result_codes.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace vortaq_comedi {

// The boards behind the device indexes: index n is /dev/comedi<n>, opened when first needed
// and kept open until closed. The selector 0xFFFFFFFD names the first that streams analog
// input. One lock serialises the calls; a waiting read holds it.
class BoardTable {
public:
    static constexpr std::uint32_t kFirstDeviceSelector = vortaq::kFirstDeviceSelector;
    static constexpr unsigned kIndexes = vortaq::kDeviceIndexes;

    BoardTable(DeviceOpener &opener, Board::Say say);

    std::uint32_t closeDevice(std::uint32_t index);
    std::uint32_t devices();

    // Runs `call` on the board a selector names, or returns 1167 when there is none.
    template <class Call> std::uint32_t onBoard(std::uint32_t selector, Call call)
    {
        const std::lock_guard lock(mutex_);
        Board *board = find(selector);
        return board ? call(*board) : vortaq::kNoSuchDevice;
    }

private:
    Board *find(std::uint32_t selector);
    Board *open(unsigned index);

    DeviceOpener &opener_;
    Board::Say say_;
    std::mutex mutex_;
    std::array<std::unique_ptr<Board>, kIndexes> boards_;
};

} // namespace vortaq_comedi
