#include "display_check.h"

namespace startup {
namespace {

// The platforms named by "-platform NAME" or QT_QPA_PLATFORM ("a;b" tries a, then b), without
// their ":options"; empty when none is named.
QStringList requestedPlatforms(const QStringList &arguments, const QProcessEnvironment &env)
{
    QString platform = env.value(QStringLiteral("QT_QPA_PLATFORM"));
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == u"-platform" || arguments[i] == u"--platform")
            platform = arguments[i + 1];
    QStringList names;
    for (const QString &entry : platform.split(u';', Qt::SkipEmptyParts))
        names << entry.section(u':', 0, 0).trimmed();
    return names;
}

bool platformHasDisplay(const QString &platform, const QProcessEnvironment &env)
{
    if (platform == u"xcb")
        return !env.value(QStringLiteral("DISPLAY")).isEmpty();
    // A compositor that starts a client may hand it its connection in WAYLAND_SOCKET alone.
    if (platform.startsWith(u"wayland"))
        return !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
               !env.value(QStringLiteral("WAYLAND_SOCKET")).isEmpty();
    return true;
}

} // namespace

bool displayAvailable(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QStringList platforms = requestedPlatforms(arguments, environment);
    if (platforms.isEmpty())
        platforms = {QStringLiteral("wayland"), QStringLiteral("xcb")}; // what Qt picks between
    for (const QString &p : platforms)
        if (platformHasDisplay(p, environment))
            return true;
    return false;
}

QString noDisplayLine(const QString &reason)
{
    return QStringLiteral("ring-etest: the window needs a display (%1); the command-line twin "
                          "ring-etest-cli runs without one.")
        .arg(reason);
}

} // namespace startup
