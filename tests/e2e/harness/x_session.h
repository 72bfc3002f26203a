#pragma once

// End-to-end harness: a private X server and session bus, the real program started on
// them with the stand-in library's call trace, and clients that act and look from outside
// as a user or an assistive tool would.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

using Display = struct _XDisplay;

namespace e2e {

using Millis = std::chrono::milliseconds;

// Xvfb on a free display plus a session D-Bus (for the accessibility bus); both stop with it.
class Desktop {
public:
    explicit Desktop(QSize screen = QSize(1600, 1200));
    ~Desktop();
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    bool ok() const { return xvfb_ > 0 && !busAddress_.empty(); }
    const std::string &display() const { return display_; }
    const std::string &busAddress() const { return busAddress_; }

private:
    pid_t xvfb_ = -1;
    pid_t bus_ = -1;
    std::string display_;
    std::string busAddress_;
};

// What a program needs in its environment to reach a desktop: variables to set (display,
// session bus, Qt's platform) and variables to remove.
struct DisplayEnvironment {
    std::map<std::string, std::string> set;
    std::vector<std::string> unset;
};

// How to start the program under test; by default the build's own, as it is.
struct ProgramOptions {
    ProgramOptions() {} // not an aggregate: a braced list of arguments means the other constructor
    std::string executable; // empty: the build's ring-etest
    std::vector<std::string> arguments;
    std::map<std::string, std::string> env; // added to the desktop's
    bool captureStderr = false;
};

// The real program with the build's own stand-in library, tracing every device call to a pipe.
class Program {
public:
    explicit Program(const Desktop &desktop, const ProgramOptions &options = {});
    // On another desktop, such as a Wayland compositor, reached through `display`.
    explicit Program(const DisplayEnvironment &display, const ProgramOptions &options = {});
    // `args` go to the program's command line, `env` adds to its environment.
    Program(const Desktop &desktop, const std::vector<std::string> &args,
            const std::map<std::string, std::string> &env = {});
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Every trace line received so far, oldest first.
    const std::vector<std::string> &trace();
    // Waits until some trace line satisfies `match`; returns it.
    std::optional<std::string> waitForTrace(const std::function<bool(const std::string &)> &match,
                                            Millis timeout);
    // Its exit code once it has ended by itself (-1 when a signal ended it); nothing when it
    // still runs after `timeout` (it is stopped then).
    std::optional<int> waitForExit(Millis timeout);
    bool endedBySignal() const { return signal_ != 0; }
    // What it wrote to standard error so far, when captured.
    const std::string &stderrText();

private:
    pid_t pid_ = -1;
    int traceFd_ = -1;
    int stderrFd_ = -1;
    int signal_ = 0;
    std::string stderr_;
    std::string partial_;
    std::vector<std::string> lines_;
};

// An X client that finds windows by caption, sends real input through XTest and grabs pixels.
class XClient {
public:
    explicit XClient(const Desktop &desktop);
    ~XClient();
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    bool ok() const { return display_ != nullptr; }
    // The top-level window with this caption, or 0 when none appears in time.
    unsigned long waitForWindow(const std::string &title, Millis timeout);
    // The window's client area in screen coordinates.
    QRect geometry(unsigned long window);
    // Mouse press and release at a point of the window's client area.
    void click(unsigned long window, QPoint at, unsigned button = 1);
    // The left button pressed at `from`, the pointer moved to `to` and the button released there.
    void drag(unsigned long window, QPoint from, QPoint to);
    // Press and release of a key named as X names it: "Tab", "Right", "space", "Home".
    void key(const char *keysymName);
    // Asks the window to close, as a window manager's close button does.
    void close(unsigned long window);
    // The same with a modifier held down, named as X names it: "Control_L".
    void key(const char *modifierName, const char *keysymName);
    QImage grab(unsigned long window);
    // The window once it shows more than one colour, that is once it has been painted.
    QImage grabPainted(unsigned long window, Millis timeout);
    QImage grabScreen();

private:
    Display *display_ = nullptr;
};

struct AccessibleNode {
    int depth = 0;
    std::string role; // e.g. "push button", "list item", "label"
    std::string name;
    std::string description;
    std::string text; // the Text interface's content, when the object has one
    bool enabled = false;
    bool checked = false;
};

// Reads a program's accessibility tree over the desktop's accessibility bus. The library
// binds to the first desktop's bus for the life of the process, so one desktop per process:
// CTest runs every end-to-end test in a process of its own.
class A11yReader {
public:
    explicit A11yReader(const Desktop &desktop);
    // For a desktop reached through `display`: its session bus, without the variables it
    // removes (so no X display).
    explicit A11yReader(const DisplayEnvironment &display);
    // Depth-first, the application first; empty until the program has registered.
    std::vector<AccessibleNode> tree(pid_t pid);
    std::vector<AccessibleNode> waitForTree(pid_t pid, Millis timeout);
    // Sets the value of the `occurrence`-th object (from 0, depth-first) with `role` through
    // its Value interface, as an assistive tool does; false when there is none.
    bool setValue(pid_t pid, const std::string &role, int occurrence, double value);
    // Does the first action of the first object with `role` and `name` (depth-first), as an
    // assistive tool presses a button; false when there is none.
    bool doAction(pid_t pid, const std::string &role, const std::string &name);
};

const AccessibleNode *findNode(const std::vector<AccessibleNode> &tree, const std::string &role,
                               const std::string &name);
std::vector<std::string> namesWithRole(const std::vector<AccessibleNode> &tree,
                                       const std::string &role);

// Polls `condition` until it holds or the time is up, pumping nothing but time.
bool waitUntil(const std::function<bool()> &condition, Millis timeout);

} // namespace e2e
