#pragma once

#include "queued_read.h"
#include "recording_file.h"
#include "summary_builder.h"

#include <optional>

#include <vector>

namespace recorder {

// Gathers reads into batches and hands them to the file: scans as float32, the reads table,
// the gaps (each placed at the row where it falls), the inexact samples and the summary of
// the scans, written with them so that every flush leaves a summary matching the scans.
class RecordingWriter {
public:
    bool create(const std::string &path, const acquisition::RunStart &start,
                const RecordingInfo &info);

    void add(const QueuedRead &read);
    void addGaps(std::span<const layout::GapRow> gaps);
    // Scans waiting for the file.
    std::uint64_t bufferedScans() const { return pendingRows_; }
    // Writes every batch; with `durable` also flushes the file.
    bool write(bool durable);
    bool close();

    const RecordingFile &file() const { return file_; }
    std::uint64_t rowsAdded() const { return file_.scanRows() + pendingRows_; }
    std::uint64_t readsAdded() const { return readsAdded_; }
    std::uint64_t gapsAdded() const { return gapsAdded_; }
    std::uint64_t inexactSamples() const { return inexactSamples_; }

private:
    RecordingFile file_;
    int channels_ = 0;
    std::vector<float> scans_;
    std::uint64_t pendingRows_ = 0;
    std::vector<layout::ReadRow> reads_;
    std::vector<layout::GapRow> gaps_;
    std::vector<layout::InexactRow> inexact_;
    std::optional<SummaryBuilder> summary_;
    std::uint64_t readsAdded_ = 0, gapsAdded_ = 0, inexactSamples_ = 0, inexactKept_ = 0;
};

} // namespace recorder
