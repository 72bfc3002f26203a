#pragma once

#include <cstdint>
#include <string>

namespace vortaq_comedi {

// The device interface's result for a failure that the system reported as -errno.
std::uint32_t resultOfErrno(int negativeErrno);

// The system's words for -errno, e.g. "Permission denied".
std::string errnoText(int negativeErrno);

// What a user can do about a device file that would not open.
std::string openAdvice(int negativeErrno);

} // namespace vortaq_comedi
