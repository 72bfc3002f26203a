/*
 * Translates negative errno values into the interface's result codes and into text for people. The
 * functions share no state, and each negates its argument to get the errno back.
 */
#include "result_mapping.h"

#include <vortaq/result_codes.h>

#include <cerrno>
#include <cstring>

namespace vortaq_comedi {

using namespace vortaq;

std::uint32_t resultOfErrno(int negativeErrno)
{
    // Call this for failures only: 0 matches no case and would come out as kNoSuchDevice.
    switch (-negativeErrno) {
    case EBUSY:
        return kBusy;
    case EINVAL:
    case ERANGE:
    case EFAULT:
    case E2BIG:
        return kInvalidParameter;
    // comedi reports an overflowed stream buffer as EPIPE.
    case EPIPE:
        return kOverrun;
    case ETIMEDOUT:
        return kTimeout;
    case ENOTTY:
    case ENOSYS:
    case EOPNOTSUPP:
        return kNotSupported;
    default: // ENOENT, ENODEV, ENXIO, EACCES, EIO: the device cannot be used
        return kNoSuchDevice;
    }
}

std::string errnoText(int negativeErrno)
{
    // The returned string is a copy, so a later strerror call cannot change it.
    return std::strerror(-negativeErrno);
}

std::string openAdvice(int negativeErrno)
{
    switch (-negativeErrno) {
    case EACCES:
    case EPERM:
        return "this user needs read and write permission on it (usually membership of its "
               "group, iocard on Debian, after logging in again)";
    case ENOENT:
        return "no such device file: load the board's comedi driver (modprobe) and, for a board "
               "that needs it, configure it with comedi_config";
    case ENODEV:
    case ENXIO:
        return "no board is attached to it";
    default:
        return "the device file cannot be used";
    }
}

} // namespace vortaq_comedi
