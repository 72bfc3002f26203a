#pragma once

#include <QByteArray>

#include <cstdio>

namespace cli {

// Where reports and messages go; says whether the bytes got through.
class TextSink {
public:
    virtual ~TextSink() = default;
    virtual bool write(const QByteArray &bytes) = 0;
};

// A C stream, flushed at every write so that a reader of a pipe sees each line at once and a
// full disk shows at the write that hit it.
class FileSink final : public TextSink {
public:
    explicit FileSink(std::FILE *file) : file_(file) {}
    bool write(const QByteArray &bytes) override;

private:
    std::FILE *file_;
};

} // namespace cli
