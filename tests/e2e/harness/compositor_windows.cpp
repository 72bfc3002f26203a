/*
 * Finds client windows by asking the Weston compositor itself. Each call of windows() runs
 * weston-debug and parses its text dump into CompositorWindow records; the other methods filter
 * that list by role and by title or pid, and the waiting ones repeat the whole dump until a match
 * appears.
 */
#include "process_util.h"
#include "wayland_desktop.h"

#include <QRegularExpression>
#include <QString>

namespace e2e {
namespace {

// "(x1, y1) -> (x2, y2)", the end exclusive, as the scene graph writes a box.
QRect box(const QRegularExpressionMatch &m)
{
    // QRect takes an inclusive bottom-right corner, hence the 1 subtracted: (210, 198) -> (927,
    // 992) becomes 717 wide and 794 high.
    const QPoint from(m.captured(1).toInt(), m.captured(2).toInt());
    const QPoint to(m.captured(3).toInt(), m.captured(4).toInt());
    return QRect(from, to - QPoint(1, 1));
}

// Reads the views of the scene graph's dump that are windows of clients or their subsurfaces:
//   View 0 (role xdg_toplevel, PID 42, surface ID 7, top-level window 'T' of app, 0x...):
//       position: (210, 198) -> (927, 992)
//       [opaque: (213, 228) -> (924, 989)]
std::vector<CompositorWindow> parseSceneGraph(const QString &dump)
{
    static const QRegularExpression view(
        QStringLiteral(R"(^\s*View \d+ \(role (xdg_\w+|wl_subsurface), PID (\d+), (.*)$)"));
    // The greedy match runs to the last "' of " on the line, so a title containing an apostrophe
    // stays whole.
    static const QRegularExpression title(QStringLiteral(R"(top-level window '(.*)' of )"));
    static const QRegularExpression position(
        QStringLiteral(R"(^\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\))"));
    static const QRegularExpression opaque(
        QStringLiteral(R"(^\s*\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\])"));
    std::vector<CompositorWindow> out;
    // Says whether the latest View line was one that is collected. Without the reset, the boxes of
    // a skipped view would overwrite those of the window before it, or reach for the back of an
    // empty vector.
    bool inWindow = false;
    for (const QString &line : dump.split(u'\n')) {
        if (line.trimmed().startsWith(u"View "))
            inWindow = false;
        if (const auto m = view.match(line); m.hasMatch()) {
            const auto named = title.match(m.captured(3));
            // The boxes start empty and are filled in by the position and opaque lines that
            // follow; a view without a title gets "".
            out.push_back({m.captured(1).toStdString(),
                           named.hasMatch() ? named.captured(1).toStdString() : std::string(),
                           pid_t(m.captured(2).toInt()),
                           {},
                           {}});
            inWindow = true;
        } else if (const auto p = position.match(line); inWindow && p.hasMatch()) {
            out.back().frame = box(p);
        } else if (const auto o = opaque.match(line); inWindow && o.hasMatch()) {
            out.back().opaque = box(o);
        }
    }
    return out;
}

} // namespace

// A dump that fails or times out looks the same as no windows, so the waiting methods simply try
// again.
std::vector<CompositorWindow> WaylandDesktop::windows() const
{
    Launch launch;
    launch.argv = {"weston-debug", "scene-graph"};
    launch.env = environment().set;
    launch.unset = environment().unset;
    // A single dump may take up to 10 seconds, so a waiting method can overrun its own time-out by
    // that much.
    const Finished dump = runToEnd(launch, Millis(10000));
    if (!dump.ended || dump.exitCode != 0)
        return {};
    return parseSceneGraph(QString::fromStdString(dump.out));
}

std::optional<CompositorWindow> WaylandDesktop::waitForWindow(const std::string &title,
                                                              Millis timeout) const
{
    std::optional<CompositorWindow> found;
    waitUntil(
        [&] {
            // The loop runs on after a match, so of several windows with the same title the last
            // in the dump is returned.
            for (const CompositorWindow &w : windows())
                if (w.role == "xdg_toplevel" && w.title == title)
                    found = w;
            return found.has_value();
        },
        timeout);
    return found;
}

// Takes one snapshot without waiting, in the order of the dump.
std::vector<CompositorWindow> WaylandDesktop::subsurfaces(pid_t pid) const
{
    std::vector<CompositorWindow> out;
    for (const CompositorWindow &w : windows())
        if (w.role == "wl_subsurface" && w.pid == pid)
            out.push_back(w);
    return out;
}

std::optional<CompositorWindow> WaylandDesktop::waitForPopup(pid_t pid, Millis timeout) const
{
    std::optional<CompositorWindow> found;
    waitUntil(
        [&] {
            // Here `!found` keeps the first popup of the process, unlike the search by title.
            for (const CompositorWindow &w : windows())
                if (w.role == "xdg_popup" && w.pid == pid && !found)
                    found = w;
            return found.has_value();
        },
        timeout);
    return found;
}

} // namespace e2e
