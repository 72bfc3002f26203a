#pragma once

#include "queued_read.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace recorder {

// A fixed pool of reads between one producer that must never wait and one consumer. The lock
// is held only to move a pointer, never while copying or writing.
class ReadQueue {
public:
    ReadQueue(std::size_t slots, std::size_t samplesPerSlot, std::size_t gapsPerSlot);

    // Producer: a free slot, or nullptr when every slot waits for the writer.
    QueuedRead *tryAcquire();
    void publish(QueuedRead *read);

    // Consumer: the oldest published read; nullptr at the deadline or after wake().
    QueuedRead *waitPublished(std::chrono::steady_clock::time_point deadline);
    void release(QueuedRead *read);
    bool empty() const;
    void wake();

    std::size_t capacity() const { return slots_.size(); }

private:
    mutable std::mutex mutex_;
    std::condition_variable published_;
    std::vector<QueuedRead> slots_;
    std::vector<QueuedRead *> free_;
    std::vector<QueuedRead *> ring_; // published, oldest at head_
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    bool woken_ = false;
};

} // namespace recorder
