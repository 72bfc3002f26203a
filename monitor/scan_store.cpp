/*
 * Reduces a run's samples to buckets at three time scales. append cuts each read at the edges of
 * the shortest level's buckets, and addRun summarises each piece once per channel and merges it
 * into every level. A bucket's number is its scan index divided by scansPerBucket, and its slot is
 * that number modulo slotCount; numbers records which bucket a slot holds at present. touch
 * prepares slots for writing, while row looks them up without changing anything. reset must come
 * first, as append ignores data while there are no channels.
 */
#include "scan_store.h"

#include <cmath>

namespace monitor {

void ScanStore::reset(double rateHz, int channels)
{
    // Unusable input leaves channels_ and each slotCount at 0, the values that append, touch and
    // row test before dividing or indexing.
    const bool usable = std::isfinite(rateHz) && rateHz > 0 && channels > 0;
    rateHz_ = usable ? rateHz : 0;
    channels_ = usable ? std::min(channels, kMaxChannels) : 0;
    hasData_ = false;
    end_ = 0;
    added_ = 0;
    ++resets_;
    run_.assign(std::size_t(channels_), Bucket{});
    // At 100000 Hz, 100000 / 2048 = 48.8 rounds up to 49 scans per bucket, and the longer levels
    // get 490 and 2940. At 1000 Hz a bucket is a single scan.
    const auto base =
        usable ? std::max<std::uint64_t>(1, std::uint64_t(std::ceil(rateHz_ * kWindowSeconds[0] /
                                                                    double(kBucketsPerWindow))))
               : 1;
    for (std::size_t i = 0; i < kLevels; ++i) {
        Level &l = levels_[i];
        l.scansPerBucket = base * std::uint64_t(kWindowSeconds[i] / kWindowSeconds[0]);
        // At 100000 Hz the shortest window needs 100000 / 49, rounded up to 2041 buckets, so 2043
        // slots.
        const double windowScans = rateHz_ * kWindowSeconds[i];
        // The window, a partly filled newest bucket and one cut at the window's left edge.
        l.slotCount =
            usable ? std::uint64_t(std::ceil(windowScans / double(l.scansPerBucket))) + 2 : 0;
        // Bucket numbers start at 0, so -1 marks an empty ring and, in numbers, an unused slot.
        l.head = -1;
        l.numbers.assign(l.slotCount, -1);
        l.buckets.assign(l.slotCount * std::size_t(channels_), Bucket{});
    }
}

Bucket *ScanStore::touch(Level &l, std::uint64_t number)
{
    if (l.slotCount == 0)
        return nullptr;
    const auto n = static_cast<std::int64_t>(number);
    if (n > l.head) {
        // Buckets skipped on the way are held as lost: scans of theirs never came.
        const std::int64_t from =
            l.head < 0 ? n : std::max(l.head + 1, n - std::int64_t(l.slotCount) + 1);
        // A jump longer than the ring prepares just the newest slotCount numbers, so no slot is
        // written twice. With 5 slots and head 10, moving to 20 starts at max(11, 16) = 16, marks
        // 16 to 19 as lost and leaves 20 clean.
        for (std::int64_t k = from; k <= n; ++k) {
            const std::size_t slot = std::size_t(std::uint64_t(k) % l.slotCount);
            l.numbers[slot] = k;
            Bucket fresh;
            fresh.lost = k < n;
            std::fill_n(l.buckets.begin() + std::ptrdiff_t(slot * std::size_t(channels_)),
                        channels_, fresh);
        }
        l.head = n;
    }
    const std::size_t slot = std::size_t(number % l.slotCount);
    if (l.numbers[slot] != n)
        return nullptr; // older than the ring holds
    return &l.buckets[slot * std::size_t(channels_)];
}

const Bucket *ScanStore::row(std::size_t level, std::uint64_t number) const
{
    const Level &l = levels_[level];
    if (l.slotCount == 0)
        return nullptr;
    const std::size_t slot = std::size_t(number % l.slotCount);
    // The stored number differs when the slot was never filled or now holds another bucket with
    // the same remainder.
    if (l.numbers[slot] != static_cast<std::int64_t>(number))
        return nullptr;
    return &l.buckets[slot * std::size_t(channels_)];
}

// Takes the missing scans from `from` up to but not including `to`, which must be greater. Only
// the buckets of the first and last missing scan are marked here; touch marks those between as it
// advances. With 49 scans per bucket, losing 100 to 299 marks buckets 2 and 6 here and 3 to 5 in
// touch.
void ScanStore::markLost(std::uint64_t from, std::uint64_t to)
{
    for (Level &l : levels_) {
        for (const std::uint64_t scan : {from, to - 1})
            if (Bucket *r = touch(l, scan / l.scansPerBucket))
                for (int c = 0; c < channels_; ++c)
                    r[c].lost = true;
    }
}

void ScanStore::append(std::uint64_t firstScan, std::uint32_t scans, int channelCount,
                       std::span<const double> samples)
{
    if (channels_ == 0 || channelCount <= 0 || scans == 0)
        return;
    // The division drops an incomplete last scan: 10 samples of 4 channels hold 2 scans.
    const std::uint64_t held =
        std::min<std::uint64_t>(scans, samples.size() / std::size_t(channelCount));
    if (held == 0)
        return;
    // hasData_ keeps a run's first read from counting as a loss, whatever index it starts at.
    if (hasData_ && firstScan > end_)
        markLost(end_, firstScan);
    const std::uint64_t base = levels_[0].scansPerBucket;
    for (std::uint64_t i = 0; i < held;) {
        const std::uint64_t scan = firstScan + i;
        // Stops at the bucket's edge: with a base of 49, scan 100 is 2 scans into its bucket, so
        // at most 47 are taken.
        const std::uint64_t count = std::min(held - i, base - scan % base);
        addRun(samples.data() + i * std::size_t(channelCount), scan, count, channelCount,
               std::min(channels_, channelCount));
        i += count;
    }
    hasData_ = true;
    // A read that starts before end_ never moves it back, though its scans still count in added_.
    end_ = std::max(end_, firstScan + held);
    added_ += held;
}

// Scans of one bucket of the shortest window, hence of one bucket of every window.
void ScanStore::addRun(const double *scan, std::uint64_t firstScan, std::uint64_t count, int stride,
                       int used)
{
    for (int c = 0; c < used; ++c) {
        Bucket part;
        // Samples are interleaved, so a channel's next value lies one whole scan, or stride
        // values, further on.
        const double *v = scan + c;
        for (std::uint64_t s = 0; s < count; ++s, v += stride)
            part.add(*v);
        run_[std::size_t(c)] = part;
    }
    // touch gives null for scans older than a ring holds; they are dropped at that level but may
    // still enter a longer one.
    for (Level &l : levels_)
        if (Bucket *r = touch(l, firstScan / l.scansPerBucket))
            for (int c = 0; c < channels_; ++c)
                r[c].merge(run_[std::size_t(c)]);
}

std::size_t ScanStore::bytes() const
{
    std::size_t sum = 0;
    for (const Level &l : levels_)
        sum += l.numbers.size() * sizeof(std::int64_t) + l.buckets.size() * sizeof(Bucket);
    return sum;
}

} // namespace monitor
