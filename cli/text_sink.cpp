/*
 * Writes and flushes the bytes; an error flag left on the stream by an earlier write also counts
 * as failure.
 */
#include "text_sink.h"

namespace cli {

bool FileSink::write(const QByteArray &bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    const bool written = std::fwrite(bytes.constData(), 1, size, file_) == size;
    return std::fflush(file_) == 0 && written && !std::ferror(file_);
}

} // namespace cli
