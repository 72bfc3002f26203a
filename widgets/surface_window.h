#pragma once

#include <QBackingStore>
#include <QImage>
#include <QRegion>
#include <QWindow>

#include <functional>
#include <memory>

class WaylandSubsurface;

// A raster window with a backing store of its own, embedded in a widget to have a display
// surface of its own (on Wayland a subsurface with its own buffer). It shows parts of a
// picture its owner keeps, one device pixel per pixel, and takes no input: the pointer and the
// keys go to the widgets beneath, as if it were not there. On Wayland its pixels go instead
// onto a subsurface of the top-level's surface at the window's place (WaylandSubsurface),
// where that can show them; the window's own surface then stays empty, unmapped.
class SurfaceWindow : public QWindow {
    Q_OBJECT
public:
    // `whole` is called when the window needs all of its pixels again (shown, resized, moved,
    // exposed anew); it is expected to call `showPixels` with the whole picture and to have
    // the top-level window repaint what lies beneath (whose commit places the subsurface).
    explicit SurfaceWindow(std::function<void()> whole);
    ~SurfaceWindow() override;

    // Copies `region` of `picture` (in the window's coordinates) into the window's own buffers
    // (its Wayland subsurface's, else its store's) and sends it to the display. False, and nothing
    // shown, while the window is not exposed.
    bool showPixels(const QImage &picture, const QRegion &region);

protected:
    bool event(QEvent *event) override;
    void exposeEvent(QExposeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void takeNoInput();
    void showInStore(const QImage &picture, const QRegion &shown);
    QPoint placeOnTopLevel() const;

    QBackingStore store_;
    std::function<void()> whole_;
    std::unique_ptr<WaylandSubsurface> own_;
};
