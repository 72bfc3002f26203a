/*
 * Brings up a private Weston compositor and then a session bus, which is given the compositor's
 * socket name in its environment. Both share one temporary folder for the configuration, log,
 * socket and screenshots. The first step that fails leaves its reason in failure_ and ends the
 * sequence, though a compositor that is already up keeps running when only the bus fails. Clients
 * get the folder, socket and bus address through environment().
 */
#include "wayland_desktop.h"

#include "process_util.h"

#include <QDir>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {
namespace {

constexpr Millis kStartWait{15000};

// No panel, no lock screen, no on-screen keyboard, no animations: a bare desktop whose
// background is one colour, so a screenshot shows the windows and nothing else, and a window
// takes input where it shows as soon as it shows.
constexpr const char *kWestonIni = "[core]\n"
                                   "idle-time=0\n"
                                   "[shell]\n"
                                   "panel-position=none\n"
                                   "locking=false\n"
                                   "background-color=0xff204060\n"
                                   "animation=none\n"
                                   "close-animation=none\n"
                                   "startup-animation=none\n"
                                   "focus-animation=none\n"
                                   "[input-method]\n"
                                   "path=\n";

// Makes a real connection, because a socket file appears when it is bound, before anyone listens
// on it.
bool accepts(const std::string &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs a terminating zero, which the zeroed address supplies: with Linux's 108
    // bytes, 107 characters is the longest path accepted.
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

bool alive(pid_t pid)
{
    return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

} // namespace

WaylandDesktop::WaylandDesktop(QSize screen)
{
    // An empty display name selects the headless back end in startWeston().
    start(screen, {});
}

WaylandDesktop::WaylandDesktop(const Desktop &x, QSize screen)
{
    if (!x.ok()) {
        failure_ = "no X server for the compositor's window";
        return;
    }
    start(screen, x.display());
}

void WaylandDesktop::start(QSize screen, const std::string &xDisplay)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ring-etest-wayland-XXXXXX");
    // mkdtemp() replaces the X's in place, so `pattern` holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) { // made with mode 0700, as the runtime folder must be
        failure_ = "cannot make a runtime folder";
        return;
    }
    runtimeDir_ = pattern;
    socket_ = "wayland-ring-etest-" + std::to_string(getpid());
    if (startWeston(screen, xDisplay))
        startBus();
}

WaylandDesktop::~WaylandDesktop()
{
    stop(bus_);
    stop(weston_);
    // Empty when start() was not reached or could not make the folder.
    if (!runtimeDir_.empty()) {
        // The overload with an error code does not throw on a file it cannot remove, which matters
        // in a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(runtimeDir_, ignored);
    }
}

bool WaylandDesktop::startWeston(QSize screen, const std::string &xDisplay)
{
    const std::string ini = runtimeDir_ + "/weston.ini";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Weston is spawned.
    std::ofstream(ini) << kWestonIni;
    Launch launch;
    launch.argv = {"weston",
                   xDisplay.empty() ? "--backend=headless-backend.so" : "--backend=x11-backend.so",
                   "--use-pixman",
                   "--debug",       // lets weston-screenshooter take screenshots
                   "--idle-time=0", // a blanked output stops its clients painting
                   "--socket=" + socket_,
                   "--config=" + ini,
                   "--log=" + runtimeDir_ + "/weston.log",
                   "--width=" + std::to_string(screen.width()),
                   "--height=" + std::to_string(screen.height())};
    launch.env = {{"XDG_RUNTIME_DIR", runtimeDir_}};
    // Variables of a Wayland session the tests may themselves run in must not reach this
    // compositor.
    launch.unset = {"WAYLAND_DISPLAY", "WAYLAND_SOCKET"};
    if (xDisplay.empty())
        launch.unset.push_back("DISPLAY");
    else
        launch.env["DISPLAY"] = xDisplay;
    int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Weston's messages are read back from weston.log by log(), so its output streams can be
    // dropped.
    launch.stdoutFd = launch.stderrFd = devnull;
    weston_ = spawn(launch);
    if (devnull >= 0)
        close(devnull);
    const std::string path = runtimeDir_ + "/" + socket_;
    bool ready = false;
    waitUntil(
        [&] {
            // Polling also ends when the process has died, so a compositor that exits at once does
            // not cost the whole of kStartWait.
            ready = accepts(path);
            return ready || !alive(weston_);
        },
        kStartWait);
    if (!ready) {
        failure_ = "weston did not start (is Debian's weston installed?): " + log();
        stop(weston_);
        // compositorRunning() looks at this pid, and the fixture skips its tests on that answer.
        weston_ = -1;
    }
    return ready;
}

bool WaylandDesktop::startBus()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        failure_ = "no pipe for dbus-daemon";
        return false;
    }
    Launch launch;
    launch.argv = {"dbus-daemon", "--session", "--nofork",
                   "--print-address=" + std::to_string(fds[1])};
    launch.env = {{"XDG_RUNTIME_DIR", runtimeDir_}, {"WAYLAND_DISPLAY", socket_}};
    launch.unset = {"DISPLAY"};
    // The daemon is told the descriptor by number, so the write end has to stay open in the child
    // despite O_CLOEXEC.
    launch.keep = {fds[1]};
    bus_ = spawn(launch);
    // With the parent's copy closed, the pipe reports end of file if the daemon exits without
    // printing an address.
    close(fds[1]);
    busAddress_ = readLine(fds[0], Millis(10000));
    close(fds[0]);
    // weston_ stays set here: compositorRunning() is true while ok() is false, so the fixture
    // fails instead of skipping.
    if (busAddress_.empty())
        failure_ = "dbus-daemon did not start";
    return !busAddress_.empty();
}

DisplayEnvironment WaylandDesktop::environment() const
{
    return {{{"WAYLAND_DISPLAY", socket_},
             {"XDG_RUNTIME_DIR", runtimeDir_},
             {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
             {"QT_QPA_PLATFORM", "wayland"}},
            {"DISPLAY", "WAYLAND_SOCKET"}};
}

QImage WaylandDesktop::screenshot() const
{
    // The screenshooter saves its picture in the folder it runs in, under a name of its own.
    std::string dir = runtimeDir_ + "/shot-XXXXXX";
    if (!mkdtemp(dir.data()))
        return {};
    Launch launch;
    // The folder is passed as $1, so the shell does not parse its name; the second "sh" only fills
    // $0. With exec the screenshooter replaces the shell and its exit code is the one checked
    // below.
    launch.argv = {"sh", "-c", "cd \"$1\" && exec weston-screenshooter", "sh", dir};
    launch.env = {{"XDG_RUNTIME_DIR", runtimeDir_}, {"WAYLAND_DISPLAY", socket_}};
    launch.unset = {"DISPLAY"};
    const Finished shot = runToEnd(launch, Millis(15000));
    QImage image;
    const QStringList files = QDir(QString::fromStdString(dir)).entryList({"*.png"}, QDir::Files);
    // The folder is new for each shot, so a single PNG in it must be this one. A timeout, a failed
    // exit or any other count leaves the image null.
    if (shot.ended && shot.exitCode == 0 && files.size() == 1)
        image.load(QString::fromStdString(dir) + u'/' + files.front());
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    // Gives callers one pixel format whatever the PNG held; a null image stays null.
    return image.convertToFormat(QImage::Format_RGB32);
}

std::string WaylandDesktop::log() const
{
    // A log that cannot be opened gives an empty string.
    std::ifstream file(runtimeDir_ + "/weston.log");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace e2e
