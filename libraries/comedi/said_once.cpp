/*
 * Takes a lock and prints a line only if its set lacked it.
 */
#include "said_once.h"

namespace vortaq_comedi {

void SaidOnce::operator()(const std::string &line)
{
    const std::lock_guard lock(mutex_);
    if (said_.insert(line).second)
        std::fprintf(stream_, "%s%s\n", prefix_.c_str(), line.c_str());
}

} // namespace vortaq_comedi
