#include "x_session.h"

#include <atspi/atspi.h>

#include <cstdlib>

namespace e2e {

A11yReader::A11yReader(const DisplayEnvironment &display)
{
    // The library binds to one bus for the life of the process. Without an X display it asks
    // the session bus for the accessibility bus, as it does on Wayland.
    static const bool initialised = [&] {
        for (const std::string &name : display.unset)
            unsetenv(name.c_str());
        if (const auto bus = display.set.find("DBUS_SESSION_BUS_ADDRESS"); bus != display.set.end())
            setenv(bus->first.c_str(), bus->second.c_str(), 1);
        return atspi_init() >= 0;
    }();
    (void)initialised;
}

} // namespace e2e
