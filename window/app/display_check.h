#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace startup {

// Whether the platform Qt would start for these arguments and this environment has a display
// to connect to: an X platform needs DISPLAY, a Wayland one WAYLAND_DISPLAY or the connection
// a compositor hands over in WAYLAND_SOCKET; platforms of their own (offscreen, minimal, vnc,
// framebuffers) always have one.
bool displayAvailable(const QStringList &arguments, const QProcessEnvironment &environment);

// The one line the program prints when it has no display, `reason` saying what is missing.
QString noDisplayLine(const QString &reason);

} // namespace startup
