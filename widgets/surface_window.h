#pragma once

#include <QBackingStore>
#include <QImage>
#include <QRegion>
#include <QWindow>

#include <functional>

// A raster window with a backing store of its own, embedded in a widget to have a display
// surface of its own (on Wayland a subsurface with its own buffer). It shows parts of a
// picture its owner keeps, one device pixel per pixel, and takes no input: the pointer and the
// keys go to the widgets beneath, as if it were not there.
class SurfaceWindow : public QWindow {
    Q_OBJECT
public:
    // `whole` is called when the window needs all of its pixels again (shown, resized, exposed
    // anew); it is expected to call `showPixels` with the whole picture.
    explicit SurfaceWindow(std::function<void()> whole);

    // Copies `region` of `picture` (in the window's coordinates) into the window's store and
    // sends it to the display. False, and nothing shown, while the window is not exposed.
    bool showPixels(const QImage &picture, const QRegion &region);

protected:
    void exposeEvent(QExposeEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void takeNoInput();

    QBackingStore store_;
    std::function<void()> whole_;
};
