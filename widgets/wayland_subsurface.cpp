/*
 * Shows pictures on a Wayland subsurface over a Qt window's top-level surface, with its objects
 * and events on a private queue. show() brings a free shared-memory buffer up to date and makes it
 * next_; commitWhenReady() sends it, paced by the compositor's frame callbacks and a retry timer.
 * Each buffer remembers where it lags behind the picture, while uncommitted_ gathers the changes
 * the compositor has yet to be told of.
 */
#include "wayland_subsurface.h"

#include "pixel_copy.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// How long a frame may go unanswered before a commit goes without it: a hidden surface gets
// no frames, and its last pixels must still reach the compositor.
constexpr int kFrameWaitMs = 100;
// Buffers the compositor may hold at once before a draw waits for one; it holds one.
constexpr std::size_t kMostBuffers = 4;

// The Wayland surface of `window`'s top-level window.
wl_surface *topLevelSurface(const QWindow &window)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    const QWindow *top = &window;
    while (top->parent())
        top = top->parent();
    // The interface takes a window it does not change.
    void *surface =
        native ? native->nativeResourceForWindow("surface", const_cast<QWindow *>(top)) : nullptr;
    return static_cast<wl_surface *>(surface);
}

} // namespace

// One shared-memory pixel buffer, owning its wl_buffer and its mapping. Its address is the release
// listener's data, so it must not move while the wl_buffer lives; buffers_ therefore holds
// pointers, not values.
struct WaylandSubsurface::Buffer {
    wl_buffer *buffer = nullptr;
    void *data = MAP_FAILED;
    std::size_t bytes = 0;
    QImage image;      // over `data`
    bool busy = false; // the compositor has it
    QRegion stale;     // where it differs from the picture

    ~Buffer()
    {
        if (buffer)
            wl_buffer_destroy(buffer);
        if (data != MAP_FAILED)
            munmap(data, bytes);
    }
};

std::unique_ptr<WaylandSubsurface> WaylandSubsurface::create(const QWindow &over)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!native)
        return nullptr;
    auto *display = static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"));
    wl_surface *parent = topLevelSurface(over);
    if (!display || !parent)
        return nullptr;
    std::unique_ptr<WaylandSubsurface> made(new WaylandSubsurface(display, parent));
    // On failure the destructor releases whatever had been made by then.
    if (!made->bind() || !made->makeSurface())
        return nullptr;
    return made;
}

WaylandSubsurface::WaylandSubsurface(wl_display *display, wl_surface *parent)
    : display_(display), parent_(parent)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A missing screen or a rate of 1 Hz or less counts as 60 Hz, which gives int(16.67) = 16 ms
    // between retries.
    const qreal hz = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
    retry_.setInterval(std::max(1, int(1000.0 / hz)));
    connect(&retry_, &QTimer::timeout, this, [this] {
        // Qt's reading of the connection sorts events into this queue but does not run their
        // handlers, so without this call frameDone() would not be heard while waiting.
        wl_display_dispatch_queue_pending(display_, queue_);
        commitWhenReady();
    });
}

WaylandSubsurface::~WaylandSubsurface()
{
    // Objects go before those they were made from, and the queue goes last, since nothing attached
    // to it may outlive it.
    buffers_.clear();
    if (frame_)
        wl_callback_destroy(frame_);
    if (subsurface_)
        wl_subsurface_destroy(subsurface_);
    if (surface_)
        wl_surface_destroy(surface_);
    if (shm_)
        wl_shm_destroy(shm_);
    if (subcompositor_)
        wl_subcompositor_destroy(subcompositor_);
    if (compositor_)
        wl_compositor_destroy(compositor_);
    if (registry_)
        wl_registry_destroy(registry_);
    if (displayOnQueue_)
        wl_proxy_wrapper_destroy(displayOnQueue_);
    wl_display_flush(display_);
    if (queue_)
        wl_event_queue_destroy(queue_);
}

// The globals bound anew on a queue of our own, so that their objects and events are ours.
bool WaylandSubsurface::bind()
{
    queue_ = wl_display_create_queue(display_);
    // Through the wrapper the registry is on our queue from its creation; moving it there
    // afterwards could leave its first events on Qt's queue.
    displayOnQueue_ = static_cast<wl_proxy *>(wl_proxy_create_wrapper(display_));
    if (!queue_ || !displayOnQueue_)
        return false;
    wl_proxy_set_queue(displayOnQueue_, queue_);
    registry_ = wl_display_get_registry(reinterpret_cast<wl_display *>(displayOnQueue_));
    static const wl_registry_listener listener{&WaylandSubsurface::global,
                                               &WaylandSubsurface::globalRemove};
    wl_registry_add_listener(registry_, &listener, this);
    // Waits until the compositor has announced its globals, so that global() has run for them
    // before the check below.
    if (wl_display_roundtrip_queue(display_, queue_) < 0)
        return false;
    return compositor_ && subcompositor_ && shm_;
}

void WaylandSubsurface::global(void *data, wl_registry *registry, uint32_t name,
                               const char *interface, uint32_t version)
{
    auto *self = static_cast<WaylandSubsurface *>(data);
    if (!self->compositor_ && std::strcmp(interface, wl_compositor_interface.name) == 0) {
        // 4 for damage in buffer coordinates.
        self->compositorVersion_ = std::min(version, 4u);
        self->compositor_ = static_cast<wl_compositor *>(
            wl_registry_bind(registry, name, &wl_compositor_interface, self->compositorVersion_));
    } else if (!self->subcompositor_ &&
               std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
        self->subcompositor_ = static_cast<wl_subcompositor *>(
            wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    } else if (!self->shm_ && std::strcmp(interface, wl_shm_interface.name) == 0) {
        self->shm_ = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
}

// Desynchronised, so that a commit shows without waiting for Qt's surface beneath; with an
// empty input region, so that the pointer goes to the window beneath.
bool WaylandSubsurface::makeSurface()
{
    surface_ = wl_compositor_create_surface(compositor_);
    if (!surface_)
        return false;
    subsurface_ = wl_subcompositor_get_subsurface(subcompositor_, surface_, parent_);
    if (!subsurface_)
        return false;
    wl_subsurface_set_desync(subsurface_);
    wl_region *none = wl_compositor_create_region(compositor_);
    wl_surface_set_input_region(surface_, none);
    wl_region_destroy(none);
    wl_display_flush(display_);
    return true;
}

bool WaylandSubsurface::sitsOn(const QWindow &over) const
{
    // False once the top-level has another surface: this subsurface then hangs on the wrong parent
    // and has to be made again.
    return topLevelSurface(over) == parent_;
}

bool WaylandSubsurface::moveTo(QPoint at)
{
    if (at == at_)
        return false;
    at_ = at;
    // A subsurface's position takes effect at the parent surface's next commit, so after a true
    // result the caller must get the window beneath repainted.
    wl_subsurface_set_position(subsurface_, at.x(), at.y());
    return true;
}

bool WaylandSubsurface::canShow(const QImage &picture)
{
    return !picture.isNull() && picture.devicePixelRatio() == 1 &&
           pixels::opaque32(picture.format());
}

void WaylandSubsurface::released(void *data, wl_buffer *)
{
    static_cast<Buffer *>(data)->busy = false;
}

void WaylandSubsurface::frameDone(void *data, wl_callback *callback, uint32_t)
{
    auto *self = static_cast<WaylandSubsurface *>(data);
    wl_callback_destroy(callback);
    // Null tells commitWhenReady() that the last frame was answered, and keeps the destroyed
    // callback from being destroyed again.
    self->frame_ = nullptr;
}

// The buffer to draw into: the one being filled, or one the compositor has let go of; those of
// another size go once free.
WaylandSubsurface::Buffer *WaylandSubsurface::freeBuffer(QSize size)
{
    // Dropped before the erase below, which frees idle buffers of another size and would leave
    // next_ dangling. Any buffer not busy after that has the right size, so the search need not
    // check it.
    if (next_ && next_->image.size() != size)
        next_ = nullptr;
    std::erase_if(buffers_, [&](const auto &b) { return !b->busy && b->image.size() != size; });
    if (next_)
        return next_;
    for (const auto &b : buffers_)
        if (!b->busy)
            return b.get();
    if (buffers_.size() >= kMostBuffers)
        return nullptr;
    const int stride = size.width() * 4;
    auto made = std::make_unique<Buffer>();
    made->bytes = std::size_t(stride) * std::size_t(size.height());
    const int fd = memfd_create("surface-pixels", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (ftruncate(fd, off_t(made->bytes)) == 0)
        made->data = mmap(nullptr, made->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (made->data != MAP_FAILED) {
        wl_shm_pool *pool = wl_shm_create_pool(shm_, fd, int32_t(made->bytes));
        made->buffer = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride,
                                                 WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
    }
    // The Wayland library duplicates a descriptor it sends and the mapping does not need it, so
    // ours can be closed whether or not the buffer was made.
    close(fd);
    if (!made->buffer)
        return nullptr;
    static const wl_buffer_listener listener{&WaylandSubsurface::released};
    wl_buffer_add_listener(made->buffer, &listener, made.get());
    made->image = QImage(static_cast<uchar *>(made->data), size.width(), size.height(), stride,
                         QImage::Format_RGB32);
    // New memory holds nothing of the picture, so the first fill copies all of it.
    made->stale = QRect(QPoint(0, 0), size);
    buffers_.push_back(std::move(made));
    return buffers_.back().get();
}

void WaylandSubsurface::show(const QImage &picture, const QRegion &region)
{
    wl_display_dispatch_queue_pending(display_, queue_);
    const QRegion changed = region & QRect(QPoint(0, 0), picture.size());
    // Buffers take turns, so each must note every change. If one is busy during change 1 and is
    // next filled at change 2, it then copies both; without the note it would bring back old
    // pixels.
    for (const auto &b : buffers_)
        b->stale += changed;
    uncommitted_ += changed;
    Buffer *b = freeBuffer(picture.size());
    if (!b)
        return; // all held: the next draw copies what this one changed too
    for (const QRect &r : b->stale)
        pixels::copy(b->image, r.topLeft(), picture, r);
    b->stale = QRegion();
    // Until the commit, freeBuffer() returns this same buffer for a picture of this size, so draws
    // faster than the display merge into one commit.
    next_ = b;
    commitWhenReady();
}

// Commits at once when the last frame has been shown, the size changed or the compositor is
// slow to answer; otherwise looks again a frame later.
void WaylandSubsurface::commitWhenReady()
{
    if (!next_ || uncommitted_.isEmpty()) {
        retry_.stop();
        return;
    }
    const bool resized = next_->image.size() != committedSize_;
    // With a frame asked for 40 ms ago and the size unchanged, this waits; from 100 ms on, or
    // after a resize, it commits unanswered.
    if (frame_ && !resized && frameAskedAt_.elapsed() < kFrameWaitMs) {
        // Starting an active timer would begin its interval again, and steady drawing could put
        // the retry off without end.
        if (!retry_.isActive())
            retry_.start();
        return;
    }
    commit();
}

void WaylandSubsurface::commit()
{
    // Still set after a timeout or a resize; destroying it keeps a late answer from clearing the
    // new frame_.
    if (frame_)
        wl_callback_destroy(frame_);
    // The frame request belongs to the next commit of the surface, so it has to come before it.
    frame_ = wl_surface_frame(surface_);
    static const wl_callback_listener listener{&WaylandSubsurface::frameDone};
    wl_callback_add_listener(frame_, &listener, this);
    frameAskedAt_.start();
    wl_surface_attach(surface_, next_->buffer, 0, 0);
    for (const QRect &r : uncommitted_) {
        if (compositorVersion_ >= 4)
            wl_surface_damage_buffer(surface_, r.x(), r.y(), r.width(), r.height());
        else
            wl_surface_damage(surface_, r.x(), r.y(), r.width(), r.height());
    }
    // The opaque region depends on the size alone, and stays in force over later commits until it
    // is set again.
    if (next_->image.size() != committedSize_) {
        committedSize_ = next_->image.size();
        wl_region *opaque = wl_compositor_create_region(compositor_);
        wl_region_add(opaque, 0, 0, committedSize_.width(), committedSize_.height());
        wl_surface_set_opaque_region(surface_, opaque);
        wl_region_destroy(opaque);
    }
    wl_surface_commit(surface_);
    // From the commit on the compositor may read the buffer, so nothing may draw into it until
    // released() clears this.
    next_->busy = true;
    next_ = nullptr;
    uncommitted_ = QRegion();
    retry_.stop();
    wl_display_flush(display_);
}
