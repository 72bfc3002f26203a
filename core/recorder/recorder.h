#pragma once

#include "read_listener.h"
#include "read_queue.h"
#include "recorder_status.h"
#include "recording_info.h"
#include "recording_writer.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace recorder {

struct RecorderOptions {
    std::string path{};
    RecordingInfo info{};
    double queueSeconds = 2.0; // reads the queue holds, in seconds of the run's clock
    double flushSeconds = 0.5; // at most this long between flushes
    // Runs on the writer thread before each read is written: lets tests and benchmarks play a
    // slow disk.
    std::function<void()> beforeEachWrite{};
};

// Records every delivered scan of a run to an HDF5 file. The reading thread only copies a
// read into a free slot of a fixed pool; a writer thread writes. When the pool is full the read
// is dropped, counted and entered in the gap table. A write error stops the recording, never
// the run.
class Recorder final : public acquisition::ReadListener {
public:
    explicit Recorder(RecorderOptions options);
    ~Recorder() override;
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    // Creates the file and starts the writer; also right for a run already going.
    bool start(const acquisition::RunStart &start);
    // Writes what is queued, closes the file and waits for the writer.
    void stop();

    void runStarted(const acquisition::RunStart &start) override;
    void readDone(const acquisition::ReadEvent &read,
                  std::span<const acquisition::Gap> gaps) override;
    void runEnded(std::span<const acquisition::Gap> settled) override;

    RecorderStatus status() const;
    // Waits until the writer has closed the file after an end or a failure.
    void waitFinished();

private:
    void requestEnd(std::span<const acquisition::Gap> settled);
    void writerLoop();
    bool writeQueued(QueuedRead *read);
    void finishWriting();
    void publishStatus(RecorderStatus::State state, const std::string &error = {});
    void setFailed();

    RecorderOptions options_;
    std::unique_ptr<ReadQueue> queue_;
    RecordingWriter writer_;
    std::thread thread_;

    // Reading side; the mutex only guards against a stop from another thread.
    std::mutex producerMutex_;
    bool accepting_ = false;
    std::vector<layout::GapRow> pending_; // losses not yet handed to the writer
    std::atomic<bool> failed_{false};
    std::atomic<std::uint64_t> droppedReads_{0};
    std::atomic<std::uint64_t> droppedScans_{0};

    std::atomic<bool> endRequested_{false};
    std::vector<layout::GapRow> finalGaps_; // handed over with the end request

    mutable std::mutex statusMutex_;
    RecorderStatus status_;

    // The rate is taken over the stream, never over when the writer happened to run: scans
    // written since a point against the stream's span since it, at the run's real rate.
    struct RatePoint {
        std::uint64_t streamEnd; // the end of the scans written, as a stream index
        std::uint64_t rows;      // the scans written by then
    };
    void noteWritten(const QueuedRead &read);
    void updateRate();
    double realRateHz_ = 0;
    std::optional<std::uint64_t> streamEnd_; // of the last read written; writer side
    std::deque<RatePoint> ratePoints_;       // the newest spans no more of the stream than needed
};

} // namespace recorder
