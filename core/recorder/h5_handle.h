#pragma once

#include <hdf5.h>

#include <string>
#include <utility>

namespace recorder {

// Owns one HDF5 identifier and closes it with the matching call.
template <herr_t (*Close)(hid_t)> class H5Handle {
public:
    H5Handle() = default;
    explicit H5Handle(hid_t id) : id_(id) {}
    H5Handle(const H5Handle &) = delete;
    H5Handle &operator=(const H5Handle &) = delete;
    H5Handle(H5Handle &&other) noexcept : id_(std::exchange(other.id_, H5I_INVALID_HID)) {}
    H5Handle &operator=(H5Handle &&other) noexcept
    {
        if (this != &other) {
            reset();
            id_ = std::exchange(other.id_, H5I_INVALID_HID);
        }
        return *this;
    }
    ~H5Handle() { reset(); }

    hid_t get() const { return id_; }
    bool valid() const { return id_ >= 0; }
    // Gives the identifier up without closing it.
    void abandon() { id_ = H5I_INVALID_HID; }
    // Closes now; returns false when the close itself failed (a last flush may fail there).
    bool reset()
    {
        const hid_t id = std::exchange(id_, H5I_INVALID_HID);
        return id < 0 || Close(id) >= 0;
    }

private:
    hid_t id_ = H5I_INVALID_HID;
};

using H5File = H5Handle<H5Fclose>;
using H5Dataset = H5Handle<H5Dclose>;
using H5Space = H5Handle<H5Sclose>;
using H5Type = H5Handle<H5Tclose>;
using H5Plist = H5Handle<H5Pclose>;
using H5Attr = H5Handle<H5Aclose>;

// Call before any other HDF5 call of the process: keeps the library from closing files at exit.
// A file left unclosed after failed writes must stay as its last flush left it, and the
// library's own attempt at exit would write it or crash on it; the recorder closes every file
// it can itself.
void keepH5FromClosingAtExit();

// Turns off the library's printing of its error stack on this thread; errors are read with
// lastH5Error instead.
void silenceH5Errors();

// The current thread's error stack as one line, innermost cause last ("" when empty).
std::string lastH5Error();

// The operating system's reason in an error stack ("File too large"), or the whole stack.
std::string systemReason(const std::string &stack);

} // namespace recorder
