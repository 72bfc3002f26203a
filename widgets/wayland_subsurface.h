#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QRegion>
#include <QTimer>

#include <memory>
#include <vector>

class QWindow;
struct wl_buffer;
struct wl_callback;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_proxy;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

// A Wayland surface of our own, a subsurface of a Qt window's top-level surface, with buffers in
// shared memory that we fill: Qt 6.4's backing store copies its whole buffer at each flush and
// answers every commit on its own threads. Only the changed pixels are copied, commits follow the
// compositor's frames (as many as it shows, not one per draw), and the compositor's answers go to a
// queue of our own that Qt does not dispatch. It takes no input.
class WaylandSubsurface : public QObject {
    Q_OBJECT
public:
    // Null where `over`'s top-level window has no Wayland surface, or the compositor lacks
    // what this needs.
    static std::unique_ptr<WaylandSubsurface> create(const QWindow &over);
    ~WaylandSubsurface() override;

    // Whether `picture` can be shown by copying its pixels: opaque 32-bit, one device pixel
    // per pixel.
    static bool canShow(const QImage &picture);
    // Copies `region` of `picture` (the whole picture, in the surface's coordinates) into a
    // free buffer and commits it when the compositor is ready for a frame; the last change is
    // always committed, at the latest a frame later.
    void show(const QImage &picture, const QRegion &region);
    // Whether `over`'s top-level surface is still the one this sits on (Qt makes a new one
    // when a window is shown again).
    bool sitsOn(const QWindow &over) const;
    // Puts the top-left at `at` on the top-level's surface; true when that moved it, which
    // takes effect at that surface's next commit (as does the subsurface's making).
    bool moveTo(QPoint at);

private:
    struct Buffer;
    WaylandSubsurface(wl_display *display, wl_surface *parent);
    bool bind();
    bool makeSurface();
    Buffer *freeBuffer(QSize size);
    void commitWhenReady();
    void commit();

    static void global(void *data, wl_registry *registry, uint32_t name, const char *interface,
                       uint32_t version);
    static void globalRemove(void *, wl_registry *, uint32_t) {}
    static void released(void *data, wl_buffer *buffer);
    static void frameDone(void *data, wl_callback *callback, uint32_t);

    wl_display *display_;
    wl_surface *parent_;
    wl_event_queue *queue_ = nullptr;
    wl_proxy *displayOnQueue_ = nullptr;
    wl_registry *registry_ = nullptr;
    wl_compositor *compositor_ = nullptr;
    uint32_t compositorVersion_ = 0;
    wl_subcompositor *subcompositor_ = nullptr;
    wl_shm *shm_ = nullptr;
    wl_surface *surface_ = nullptr;
    wl_subsurface *subsurface_ = nullptr;
    wl_callback *frame_ = nullptr; // asked for with the last commit, not yet answered
    QElapsedTimer frameAskedAt_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    Buffer *next_ = nullptr; // holds the pixels to commit next
    QRegion uncommitted_;    // changed since the last commit
    QSize committedSize_;
    QPoint at_;
    QTimer retry_; // commits what a frame not yet answered held back
};
