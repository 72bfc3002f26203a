#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Ways to spoil a sound recording, as a corrupt disk, a truncated copy or another program's
// file would: each alters the file at `path` in place.
namespace hostile {

void flipBit(const std::string &path, std::size_t offset, int bit);
// Flips a bit inside the n-th object header of the file (0: the root group's).
void flipInObjectHeader(const std::string &path, int n);
void truncateTo(const std::string &path, std::size_t bytes);
void writeText(const std::string &path, const std::string &text);
// An HDF5 file of the library's default, oldest format, whose metadata has no checksums.
void writeOldFormatFile(const std::string &path);

// Replaces a dataset with one of `rank` dimensions of `rows` rows and `columns` columns, of the
// HDF5 type `type`, chunked by `chunkRows` rows and extendible.
void replaceDataset(const std::string &path, const char *name, long long type, int rank,
                    std::uint64_t rows, std::uint64_t columns, std::uint64_t chunkRows = 64);
// Replaces /scans (scans x `columns`) with one compressed by a filter, or one whose samples lie
// in `elsewhere`, another file.
void replaceScansCompressed(const std::string &path, std::uint64_t columns);
void replaceScansStoredIn(const std::string &path, const std::string &elsewhere,
                          std::uint64_t columns);
void removeObject(const std::string &path, const char *name);
// Sets a dataset's first dimension without writing its rows: a claim that costs the file nothing.
void claimRows(const std::string &path, const char *name, std::uint64_t rows);

void setNumberAttribute(const std::string &path, const char *name, double value, int count = 1);
void setTextAttribute(const std::string &path, const char *name, const std::string &text);

// Rewrites one field of one row of a table of the layout.
enum class ReadField { Row, FirstScan };
void setReadField(const std::string &path, std::size_t row, ReadField field, std::uint64_t value);
void setGapRow(const std::string &path, std::size_t row, std::uint64_t scanRow);
void setInexactChannel(const std::string &path, std::size_t row, std::uint32_t channel);

} // namespace hostile
