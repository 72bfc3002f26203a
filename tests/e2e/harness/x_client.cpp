/*
 * Acts as a separate X client that finds windows among the root's children, sends input through
 * XTest and copies pixels back. The methods share the connection opened in the constructor;
 * without one they return empty results or do nothing. Points given relative to a window are
 * turned into screen coordinates with geometry(). Input is synchronised with the server step by
 * step, with pauses that let the receiving program react.
 */
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <thread>

namespace e2e {
namespace {

// Reads only _NET_WM_NAME of type UTF8_STRING; a window without it gets an empty title.
std::string windowTitle(Display *d, Window w)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    std::string title;
    // The length is in 32-bit units, so 1024 allows titles of up to 4096 bytes.
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char *>(data), count);
        XFree(data);
    }
    return title;
}

// XSync() waits for the server, not for the program receiving the event, so that program is given
// some time of its own.
void pause()
{
    std::this_thread::sleep_for(Millis(40));
}

// A failed request makes the call report failure instead of ending the test process.
int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

// A server that has just said it is ready may still refuse the first connection on a busy
// machine; the test fails on the first query rather than ending the process.
XClient::XClient(const Desktop &desktop)
{
    // The handler applies to the whole process, not just to this connection.
    XSetErrorHandler(ignoreError);
    waitUntil([&] { return (display_ = XOpenDisplay(desktop.display().c_str())) != nullptr; },
              Millis(10000));
    if (!display_)
        std::fprintf(stderr, "XClient: cannot open the display '%s'\n", desktop.display().c_str());
}

XClient::~XClient()
{
    if (display_)
        XCloseDisplay(display_);
}

unsigned long XClient::waitForWindow(const std::string &title, Millis timeout)
{
    Window found = 0;
    if (!display_)
        return found;
    waitUntil(
        [&] {
            Window root, parent, *children = nullptr;
            unsigned count = 0;
            // Lists direct children of the root only, so the caption has to be on the top-level
            // window itself.
            if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children,
                            &count))
                return false;
            // Children come bottom to top in stacking order, so of two windows with the same
            // caption the lower one is returned.
            for (unsigned i = 0; i < count && !found; ++i) {
                XWindowAttributes a;
                // A window destroyed since the query makes this call return 0, with ignoreError()
                // taking the error, and is passed over.
                if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
                    windowTitle(display_, children[i]) == title)
                    found = children[i];
            }
            if (children)
                XFree(children);
            return found != 0;
        },
        timeout);
    return found;
}

QRect XClient::geometry(unsigned long window)
{
    XWindowAttributes a;
    if (!display_ || !XGetWindowAttributes(display_, window, &a))
        return {};
    int x = 0, y = 0;
    Window child;
    // The x and y in the attributes are relative to the parent; translating the point (0, 0) gives
    // the position on the screen, inside any border.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

void XClient::click(unsigned long window, QPoint at, unsigned button)
{
    if (!display_)
        return;
    // For a window at (100, 50), the point (10, 5) becomes (110, 55) on the screen.
    const QPoint screen = geometry(window).topLeft() + at;
    // Screen -1 stands for the one the pointer is on.
    XTestFakeMotionEvent(display_, -1, screen.x(), screen.y(), CurrentTime);
    XSync(display_, False);
    pause();
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XSync(display_, False);
    pause();
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
    pause();
}

void XClient::drag(unsigned long window, QPoint from, QPoint to)
{
    if (!display_)
        return;
    // Taken once, so the path stays fixed on the screen even if the drag moves the window.
    const QPoint origin = geometry(window).topLeft();
    const auto moveTo = [&](QPoint at) {
        XTestFakeMotionEvent(display_, -1, origin.x() + at.x(), origin.y() + at.y(), CurrentTime);
        XSync(display_, False);
        pause();
    };
    moveTo(from);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    pause();
    // In steps, as a hand moves: a compositor follows motion, not jumps.
    constexpr int kSteps = 10;
    // Each point is computed from the start, so rounding does not add up: from x 0 to 50 the steps
    // are 5, 10 and so on, and the last lands exactly on `to`.
    for (int i = 1; i <= kSteps; ++i)
        moveTo(from + (to - from) * i / kSteps);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
    pause();
}

void XClient::close(unsigned long window)
{
    if (!display_)
        return;
    // This is a request that the program may answer with a question or refuse, so the window can
    // still be there on return; a test has to wait for the effect itself.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

void XClient::key(const char *keysymName)
{
    if (!display_)
        return;
    // A key code names a physical key without Shift: on a usual layout "A" types "a" unless a
    // modifier is held.
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XSync(display_, False);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
    pause();
}

void XClient::key(const char *modifierName, const char *keysymName)
{
    if (!display_)
        return;
    const KeyCode modifier = XKeysymToKeycode(display_, XStringToKeysym(modifierName));
    XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
    XSync(display_, False);
    key(keysymName);
    // The server keeps the modifier down until this release; without it, later clicks and keys
    // would be modified too.
    XTestFakeKeyEvent(display_, modifier, False, CurrentTime);
    XSync(display_, False);
    pause();
}

QImage XClient::grab(unsigned long window)
{
    const QRect g = geometry(window);
    // Also covers a missing connection and a window that is gone, since geometry() returns an
    // empty rectangle for both.
    if (g.isEmpty())
        return {};
    XImage *image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(g.width()),
                              static_cast<unsigned>(g.height()), AllPlanes, ZPixmap);
    // XGetImage() fails, for example, for a window that is unmapped or partly off the screen.
    if (!image)
        return {};
    QImage out(g.width(), g.height(), QImage::Format_RGB32);
    // Copies pixel values as they are, which needs a visual with eight bits each of red, green and
    // blue in QRgb's order. The top byte is set to opaque: 0x204060 becomes 0xFF204060.
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            out.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000u);
    XDestroyImage(image);
    return out;
}

QImage XClient::grabPainted(unsigned long window, Millis timeout)
{
    QImage image;
    waitUntil(
        [&] {
            // On a timeout the last grab is returned even if it is null or of one colour, so
            // callers cannot take the result as proof of painting.
            image = grab(window);
            const QRgb first = image.isNull() ? 0 : image.pixel(0, 0);
            // Every seventh pixel each way is enough to spot a second colour and keeps a poll
            // cheap. A null image has height 0, so the loop is skipped and polling goes on.
            for (int y = 0; y < image.height(); y += 7)
                for (int x = 0; x < image.width(); x += 7)
                    if (image.pixel(x, y) != first)
                        return true;
            return false;
        },
        timeout);
    return image;
}

QImage XClient::grabScreen()
{
    return display_ ? grab(DefaultRootWindow(display_)) : QImage();
}

} // namespace e2e
