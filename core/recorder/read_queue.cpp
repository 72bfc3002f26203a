/*
 * Passes preallocated reads round a loop: tryAcquire takes one from the free list, publish puts it
 * in the ring, waitPublished hands out the oldest and release returns it. Between those calls a
 * read belongs to one side alone and is used without the lock.
 */
#include "read_queue.h"

namespace recorder {

ReadQueue::ReadQueue(std::size_t slots, std::size_t samplesPerSlot, std::size_t gapsPerSlot)
    : slots_(slots), ring_(slots, nullptr)
{
    free_.reserve(slots);
    for (QueuedRead &slot : slots_) {
        slot.samples.reserve(samplesPerSlot);
        slot.gaps.reserve(gapsPerSlot);
        free_.push_back(&slot);
    }
}

QueuedRead *ReadQueue::tryAcquire()
{
    const std::lock_guard lock(mutex_);
    if (free_.empty())
        return nullptr;
    QueuedRead *read = free_.back();
    free_.pop_back();
    return read;
}

void ReadQueue::publish(QueuedRead *read)
{
    {
        const std::lock_guard lock(mutex_);
        // The ring has a place for every slot, so it cannot overflow. With 4 places, head 3 and 2
        // waiting, the next goes to place 1.
        ring_[(head_ + count_) % ring_.size()] = read;
        ++count_;
    }
    published_.notify_one();
}

QueuedRead *ReadQueue::waitPublished(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    published_.wait_until(lock, deadline, [this] { return count_ > 0 || woken_; });
    // A wake is used up by one wait, even when that wait returns a read.
    woken_ = false;
    if (count_ == 0)
        return nullptr;
    QueuedRead *read = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --count_;
    return read;
}

void ReadQueue::release(QueuedRead *read)
{
    // Clearing keeps the reserved memory for the next use.
    read->samples.clear();
    read->gaps.clear();
    const std::lock_guard lock(mutex_);
    free_.push_back(read);
}

bool ReadQueue::empty() const
{
    const std::lock_guard lock(mutex_);
    return count_ == 0;
}

void ReadQueue::wake()
{
    {
        const std::lock_guard lock(mutex_);
        woken_ = true;
    }
    published_.notify_one();
}

} // namespace recorder
