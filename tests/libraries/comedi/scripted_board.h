#pragma once

#include "comedi_port.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vortaq_comedi::testing {

// A board as a test describes it, behind the DeviceFile interface: its subdevices, a driver
// test that rounds timings to whole microseconds (as the kernel's simulated board does), and
// a stream of byte chunks and errors that reads and waits take in order. Every call that
// changes the board is logged.
struct ScriptedBoard {
    struct Subdevice {
        int type = COMEDI_SUBD_AI;
        int flags = SDF_READABLE | SDF_GROUND | SDF_CMD_READ;
        unsigned channels = 8;
        std::uint32_t maxData = 0xFFFF;
        std::vector<Range> ranges{{-10, 10, UNIT_volt}, {-5, 5, UNIT_volt}};
    };
    // One step of the stream: bytes to read, or -errno for read(); a wait on an empty stream
    // returns `waitResult` (0: the bound passed).
    struct Chunk {
        std::vector<unsigned char> bytes;
        long error = 0;
    };

    std::vector<Subdevice> subdevices{Subdevice{}};
    comedi_cmd sources{};        // the source masks; set to the simulated board's by default
    std::vector<int> testStages; // forced results of successive command tests; then the rounding
    int startError = 0;          // -errno for the next command starts
    int bufferBytes = 65536;
    int maxBufferBytes = 1 << 20;
    std::deque<Chunk> stream;
    int waitResult = 0;
    unsigned digitalBits = 0;
    std::map<unsigned, bool> lineOutputs;
    std::map<unsigned, std::uint32_t> written; // analog output channel -> raw value
    std::vector<std::string> log;
    std::vector<comedi_cmd> started;
    std::vector<unsigned> startedChannels;

    ScriptedBoard();
    std::unique_ptr<DeviceFile> file();

    // Little-endian 16-bit samples.
    static Chunk samples16(const std::vector<std::uint16_t> &values);
    static Chunk error(int errnoValue) { return {{}, -errnoValue}; }
};

// Opens the boards of a test by index; any other index is missing (ENOENT) unless listed in
// `errors`.
struct ScriptedOpener : DeviceOpener {
    std::map<unsigned, ScriptedBoard *> boards;
    std::map<unsigned, int> errors; // index -> errno
    int opens = 0;
    OpenResult open(unsigned index) override;
};

} // namespace vortaq_comedi::testing
