/*
 * Turns the outcome of a load into sentences for a person, and changes nothing in it.
 */
#include "load_report.h"

namespace device {

std::string loadFailureText(const VortaqLoad &load)
{
    if (!load.file.empty() && !load.missingCall.empty())
        return "the device library " + load.file + " lacks the call " + load.missingCall + ".";
    if (load.file.empty())
        return std::string("the device library ") + kVortaqFileName +
               " cannot be loaded: " + load.loaderError + ".";
    // A file that lacks no call is a load that succeeded, so there is no failure to tell.
    return {};
}

std::vector<std::string> passedOverWarnings(const VortaqLoad &load)
{
    std::vector<std::string> out;
    const std::string taken =
        load.file.empty() ? std::string("no other was found") : "using " + load.file;
    for (const PassedOver &p : load.passedOver)
        out.push_back("passed over " + p.file + " (" + p.reason + "); " + taken + ".");
    return out;
}

} // namespace device
