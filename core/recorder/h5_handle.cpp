/*
 * Sets up HDF5's process-wide behaviour and turns its error stack into text: the entries are
 * collected outermost first, joined into one line and cleared, so the next failure starts with an
 * empty stack.
 */
#include "h5_handle.h"

#include <vector>

namespace recorder {

void keepH5FromClosingAtExit()
{
    // Only takes effect before the library starts; a later call is harmless.
    static const bool once = (H5dont_atexit(), true);
    (void)once;
}

void silenceH5Errors()
{
    keepH5FromClosingAtExit();
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
}

namespace {

herr_t collect(unsigned, const H5E_error2_t *error, void *data)
{
    auto *messages = static_cast<std::vector<std::string> *>(data);
    if (error->desc && *error->desc)
        messages->emplace_back(error->desc);
    // Zero lets the walk go on to the next entry; another value would end it.
    return 0;
}

} // namespace

std::string lastH5Error()
{
    std::vector<std::string> messages;
    H5Ewalk2(H5E_DEFAULT, H5E_WALK_DOWNWARD, collect, &messages);
    std::string text;
    for (const std::string &m : messages) {
        if (!text.empty())
            text += ": ";
        text += m;
    }
    H5Eclear2(H5E_DEFAULT);
    return text;
}

std::string systemReason(const std::string &stack)
{
    const std::string key = "error message = '";
    const auto at = stack.rfind(key);
    if (at == std::string::npos)
        return stack;
    // "error message = 'File too large'" gives "File too large"; without a closing quote the
    // length is cut to the rest of the text.
    const auto from = at + key.size();
    return stack.substr(from, stack.find('\'', from) - from);
}

} // namespace recorder
