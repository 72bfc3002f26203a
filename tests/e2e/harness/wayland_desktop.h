#pragma once

// The end-to-end harness on Wayland: Weston's headless compositor and a session bus, beside
// the X desktop of x_session.h. A program reaches it through `environment()`; it is read
// through the accessibility bus and looked at through the compositor's scene graph and
// screenshots, since X input and X grabs do not reach a Wayland compositor.

#include "x_session.h"

#include <QImage>
#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// The frame Qt draws around a window on a compositor that draws none, as Weston: a title bar
// above and thin borders, outside the window's own size.
inline constexpr QMargins kQtWaylandFrame{3, 30, 3, 3};

// A window as the compositor shows it: a top-level, a pop-up (a menu) or a subsurface of one.
struct CompositorWindow {
    std::string role;  // "xdg_toplevel", "xdg_popup", "wl_subsurface"
    std::string title; // empty for a pop-up
    pid_t pid = 0;
    QRect frame;  // all of its surface on the output, the frame Qt draws included
    QRect opaque; // the part it declared opaque: the window's own area
};

// Weston on its headless back end with the pixman renderer, on a socket of its own in a
// private runtime folder (mode 0700), with screenshots allowed, no panel and a plain
// background; plus a session D-Bus for the accessibility bus. Both stop with it, and the
// folder goes.
class WaylandDesktop {
public:
    explicit WaylandDesktop(QSize screen = QSize(1600, 1200));
    // Weston's X11 back end instead: its output a window of `x`'s server, its seat that
    // server's pointer and keyboard, so that X input (XTest) reaches its Wayland clients as
    // the compositor's own input. The headless back end has no seat at all.
    WaylandDesktop(const Desktop &x, QSize screen);
    ~WaylandDesktop();
    WaylandDesktop(const WaylandDesktop &) = delete;
    WaylandDesktop &operator=(const WaylandDesktop &) = delete;

    bool ok() const { return failure_.empty(); }
    // Whether the compositor runs, the bus aside: where it cannot, the tests skip.
    bool compositorRunning() const { return weston_ > 0; }
    // Why the compositor or the bus did not start; empty when both run.
    const std::string &failure() const { return failure_; }
    // WAYLAND_DISPLAY, XDG_RUNTIME_DIR, the session bus, Qt's Wayland platform, and no
    // DISPLAY, so that nothing falls back to an X server.
    DisplayEnvironment environment() const;
    // The whole output as weston-screenshooter saves it; a null image when that failed.
    QImage screenshot() const;
    // The windows on the output and their subsurfaces, topmost first, from the compositor's
    // scene graph.
    std::vector<CompositorWindow> windows() const;
    // The subsurfaces of the program `pid` shown now.
    std::vector<CompositorWindow> subsurfaces(pid_t pid) const;
    // The top-level window with this title once the compositor shows it.
    std::optional<CompositorWindow> waitForWindow(const std::string &title, Millis timeout) const;
    // The first pop-up of the program `pid` once the compositor shows one.
    std::optional<CompositorWindow> waitForPopup(pid_t pid, Millis timeout) const;
    // What the compositor logged so far.
    std::string log() const;

private:
    void start(QSize screen, const std::string &xDisplay);
    bool startWeston(QSize screen, const std::string &xDisplay);
    bool startBus();

    pid_t weston_ = -1;
    pid_t bus_ = -1;
    std::string runtimeDir_;
    std::string socket_;
    std::string busAddress_;
    std::string failure_;
};

} // namespace e2e
