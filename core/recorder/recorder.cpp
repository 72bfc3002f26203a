/*
 * Moves a run's reads from the reading thread to a file through a fixed queue and a writer thread.
 * readDone copies a read into a free slot or, with none free, notes it as a loss that travels with
 * the next read queued. writerLoop hands the slots in order to writer_, which writes when enough
 * scans are buffered or a flush is due. requestEnd closes the intake, leaves the last gaps and
 * wakes the writer to drain the queue and close the file. Once the thread runs, writer_ belongs to
 * it alone; others see its progress through status_.
 */
#include "recorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>

namespace recorder {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kGapsPerSlot = 32;
constexpr std::size_t kMaxSlots = 4096;
constexpr std::size_t kMaxQueueBytes = std::size_t(256) << 20;
// Each rate spans at least this much of the stream once so much is written.
constexpr double kRateSpanSeconds = 0.5;

layout::GapCause causeOf(acquisition::GapCause cause)
{
    return cause == acquisition::GapCause::RampBreak ? layout::GapCause::RampBreak
                                                     : layout::GapCause::Overrun;
}

layout::GapRow rowOf(const acquisition::Gap &gap)
{
    return {gap.firstScan, gap.count,          0,
            gap.atSeconds, causeOf(gap.cause), std::uint8_t(gap.exact ? 1 : 0)};
}

std::size_t samplesPerRead(const acquisition::RunStart &start)
{
    const auto &s = start.settings;
    // Negative settings count as zero; converted to unsigned as they are, they would become huge
    // sizes.
    return std::size_t(std::max(s.scansPerRead, 0)) * std::size_t(std::max(s.channelCount, 0));
}

// Enough slots for `seconds` of reads at the run's clock, within a memory budget.
std::size_t slotCount(const acquisition::RunStart &start, double seconds)
{
    const double rate = start.realRateHz > 0 ? start.realRateHz : start.settings.rateHz;
    const double perRead = std::max(start.settings.scansPerRead, 1);
    const double wanted = std::ceil(seconds * rate / perRead);
    const std::size_t slotBytes =
        samplesPerRead(start) * sizeof(double) + kGapsPerSlot * sizeof(layout::GapRow);
    // The room for gap rows keeps slotBytes above zero even for a read without samples.
    const std::size_t affordable = std::max<std::size_t>(kMaxQueueBytes / slotBytes, 2);
    // 2 s at 100000 Hz in reads of 1000 scans want 200 slots. At least 4 are asked for, but the
    // memory budget may bring that down to 2.
    const std::size_t slots = std::isfinite(wanted) ? std::size_t(std::max(wanted, 4.0)) : 4;
    return std::min({slots, kMaxSlots, affordable});
}

} // namespace

Recorder::Recorder(RecorderOptions options) : options_(std::move(options))
{
    status_.path = options_.path;
}

Recorder::~Recorder()
{
    stop();
}

bool Recorder::start(const acquisition::RunStart &start)
{
    // No path leads back to Idle, so one Recorder records one run; a later start changes nothing.
    if (status().state != RecorderStatus::State::Idle)
        return false;
    // A file size limit must make write() fail with EFBIG, not kill the process.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!writer_.create(options_.path, start, options_.info)) {
        setFailed();
        return false;
    }
    realRateHz_ = start.realRateHz > 0 ? start.realRateHz : start.settings.rateHz;
    queue_ = std::make_unique<ReadQueue>(slotCount(start, options_.queueSeconds),
                                         samplesPerRead(start), kGapsPerSlot);
    pending_.reserve(kGapsPerSlot);
    // Must come before the thread starts: it reads writer_, and later it could overwrite a failure
    // the writer had already published.
    publishStatus(RecorderStatus::State::Recording);
    {
        const std::lock_guard lock(producerMutex_);
        // Set last, since readDone uses queue_ as soon as it sees this.
        accepting_ = true;
    }
    thread_ = std::thread(&Recorder::writerLoop, this);
    return true;
}

void Recorder::runStarted(const acquisition::RunStart &start)
{
    this->start(start);
}

void Recorder::readDone(const acquisition::ReadEvent &read, std::span<const acquisition::Gap> gaps)
{
    // Nobody empties the queue after a failure; reads from then on are ignored and not counted as
    // dropped.
    if (failed_.load(std::memory_order_relaxed))
        return;
    const std::lock_guard lock(producerMutex_);
    if (!accepting_)
        return;
    QueuedRead *slot = queue_->tryAcquire();
    if (!slot) {
        // The gaps lie before this read in the stream, so they go in ahead of its own drop. Two
        // dropped reads of 1000 scans from 0 and 1000 then end up as one row of 2000, if no gap
        // comes between them.
        for (const acquisition::Gap &gap : gaps)
            addGap(pending_, rowOf(gap), kGapsPerSlot);
        if (read.scans > 0)
            addGap(
                pending_,
                {read.firstScan, read.scans, 0, read.seconds, layout::GapCause::RecordingDrop, 1},
                kGapsPerSlot);
        droppedReads_.fetch_add(1, std::memory_order_relaxed);
        droppedScans_.fetch_add(read.scans, std::memory_order_relaxed);
        return;
    }
    slot->firstScan = read.firstScan;
    slot->scans = read.scans;
    slot->code = read.code;
    slot->seconds = read.seconds;
    // Losses from dropped reads are older than this read's own gaps and must precede them to keep
    // stream order.
    for (const layout::GapRow &gap : pending_)
        addGap(slot->gaps, gap, kGapsPerSlot);
    pending_.clear();
    for (const acquisition::Gap &gap : gaps)
        addGap(slot->gaps, rowOf(gap), kGapsPerSlot);
    const std::span<const double> delivered = read.delivered();
    slot->samples.assign(delivered.begin(), delivered.end());
    // From here the slot is the writer's and must not be touched.
    queue_->publish(slot);
}

void Recorder::runEnded(std::span<const acquisition::Gap> settled)
{
    requestEnd(settled);
}

void Recorder::requestEnd(std::span<const acquisition::Gap> settled)
{
    const std::lock_guard lock(producerMutex_);
    if (!accepting_)
        return;
    // Makes a second end request do nothing: a stop() after runEnded() cannot replace the final
    // gaps.
    accepting_ = false;
    finalGaps_ = pending_;
    pending_.clear();
    for (const acquisition::Gap &gap : settled)
        finalGaps_.push_back(rowOf(gap));
    // Stored after finalGaps_ is complete, so a writer that sees the flag also sees the gaps; and
    // before the wake, so the writer finds it set when it looks.
    endRequested_.store(true, std::memory_order_release);
    queue_->wake();
}

void Recorder::stop()
{
    requestEnd({});
    waitFinished();
}

void Recorder::waitFinished()
{
    // A writer that ended by itself after a failure must still be joined before its std::thread is
    // destroyed.
    if (thread_.joinable())
        thread_.join();
}

void Recorder::writerLoop()
{
    silenceH5Errors();
    const auto flushEvery = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(options_.flushSeconds));
    const std::uint64_t batchRows = 4 * layout::chunkRows(writer_.file().channels());
    auto nextFlush = Clock::now() + flushEvery;
    while (true) {
        // Waits no longer than the next flush, so buffered scans get written even when no reads
        // arrive.
        QueuedRead *read = queue_->waitPublished(nextFlush);
        if (read) {
            if (options_.beforeEachWrite)
                options_.beforeEachWrite();
            writer_.add(*read);
            noteWritten(*read);
            queue_->release(read);
        }
        const bool due = Clock::now() >= nextFlush;
        if (due || writer_.bufferedScans() >= batchRows) {
            if (!writer_.write(due))
                return setFailed();
            if (due) {
                nextFlush = Clock::now() + flushEvery;
                publishStatus(RecorderStatus::State::Recording);
            }
        }
        // The end is asked for after the last read was queued.
        if (endRequested_.load(std::memory_order_acquire) && queue_->empty())
            return finishWriting();
    }
}

void Recorder::finishWriting()
{
    writer_.addGaps(finalGaps_);
    if (!writer_.write(true))
        return setFailed();
    // Published while the file is still open, because the rate is not updated after the close.
    publishStatus(RecorderStatus::State::Recording);
    if (!writer_.close())
        return setFailed();
    publishStatus(RecorderStatus::State::Finished);
}

void Recorder::setFailed()
{
    // Set before the close, which may take a while, so that readDone stops filling slots at once.
    failed_.store(true, std::memory_order_relaxed);
    // The close adds to the error what became of the file.
    writer_.close();
    publishStatus(RecorderStatus::State::Failed, "Recording stopped: " + writer_.file().error());
}

void Recorder::noteWritten(const QueuedRead &read)
{
    if (read.scans == 0)
        return;
    // The first read with scans sets the starting point: its rows are already added, so they are
    // taken off again.
    if (!streamEnd_)
        ratePoints_.push_back({read.firstScan, writer_.rowsAdded() - read.scans});
    streamEnd_ = read.firstScan + read.scans;
}

// With the status locked, at a point where every scan added is written.
void Recorder::updateRate()
{
    if (!streamEnd_ || realRateHz_ <= 0)
        return;
    const RatePoint now{*streamEnd_, writer_.rowsAdded()};
    // A flush without new scans adds no point; two with the same stream end would leave no span to
    // divide by.
    if (now.streamEnd > ratePoints_.back().streamEnd)
        ratePoints_.push_back(now);
    const double minSpan = kRateSpanSeconds * realRateHz_;
    // Drops the oldest point while the next one still spans enough, 50000 scans at 100000 Hz. Two
    // points stay, so a span remains.
    while (ratePoints_.size() > 2 && double(now.streamEnd - ratePoints_[1].streamEnd) >= minSpan)
        ratePoints_.pop_front();
    const RatePoint &from = ratePoints_.front();
    // 40000 rows over 50000 scans of stream at 100000 Hz give 80000 scans per second: losses lower
    // the rate, a late writer does not.
    if (now.streamEnd > from.streamEnd)
        status_.scansPerSecond =
            double(now.rows - from.rows) * realRateHz_ / double(now.streamEnd - from.streamEnd);
}

void Recorder::publishStatus(RecorderStatus::State state, const std::string &error)
{
    const std::lock_guard lock(statusMutex_);
    const std::uint64_t scans = writer_.file().scanRows();
    if (writer_.file().isOpen()) {
        status_.bytesWritten = writer_.file().bytesOnDisk();
        updateRate();
    }
    // A closed file's size, including what the close wrote; none where there is no file.
    if (state != RecorderStatus::State::Recording && !writer_.file().isOpen()) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(options_.path, ec);
        status_.bytesWritten = ec ? 0 : size;
    }
    status_.state = state;
    status_.scansWritten = scans;
    status_.readsWritten = writer_.readsAdded();
    status_.gaps = writer_.gapsAdded();
    status_.inexactSamples = writer_.inexactSamples();
    if (!error.empty())
        status_.error = error;
}

RecorderStatus Recorder::status() const
{
    RecorderStatus copy;
    {
        const std::lock_guard lock(statusMutex_);
        copy = status_;
    }
    // The reading thread counts these without the status lock, so they may be newer than the rest
    // of the copy.
    copy.droppedReads = droppedReads_.load(std::memory_order_relaxed);
    copy.droppedScans = droppedScans_.load(std::memory_order_relaxed);
    return copy;
}

} // namespace recorder
