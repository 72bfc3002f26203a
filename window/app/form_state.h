/*
 * Plain data that carries acquisition settings, poll timing and the state of port A from one
 * handler call to the next.
 */
#pragma once

#include <vortaq/config_block.h>

#include <QPixmap>
#include <QStringList>

#include <array>
#include <cstdint>

class ImageBox;

// Everything the window's handlers share; lives exactly as long as the window.
struct FormState {
    std::int32_t ScansPerRead = 2;
    std::int32_t ConfigByte19 = 0;
    std::int32_t ChannelCount = 16;
    std::int32_t RingOption = 0;
    vortaq::ConfigBlock ConfigBlock{};
    std::int32_t PollCount = 0;
    std::int64_t TimeoutCount = 0;
    std::int64_t PerfFrequency = 0;
    double MsPerTick = 0.0;
    std::int64_t LastStamp = 0;
    std::int64_t PrevStamp = 0;
    // The result panel holds the address of this list until ~TForm1() takes it back.
    QStringList ResultLines;
    std::array<ImageBox *, 8> BitImages{};
    QPixmap LowBitmap;
    QPixmap HighBitmap;
    std::uint32_t DIOBits = 0;
    // Makes the next DIOReadTimeTimer() redraw all eight pictures, changed or not.
    bool DIOFirstRead = false;
};
