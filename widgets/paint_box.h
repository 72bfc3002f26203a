#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

class SurfaceWindow;

// A plain drawing surface. Its owner paints every pixel, opaque, in response to `paint`, into
// the box's own picture, never onto the window directly; the window then gets the parts of
// the picture it asks for, or, after `drawNow`, the parts the drawing changed. So Qt need
// not erase the box, and a draw that changes little sends little to the display.
class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget *parent = nullptr);
    ~PaintBox() override;

    // Where the box's pixels go. Shared: into the window's backing store, as any widget's.
    // Own: onto a display surface of the box's own, made once its window has shown, so that a
    // draw sends the display the box's buffer alone (Qt 6.4 on Wayland copies a window's whole
    // buffer at each flush). OwnOnWayland: Own on Wayland, Shared elsewhere.
    enum class Surface { Shared, Own, OwnOnWayland };
    void setSurface(Surface surface);
    // The surface of its own once made; null while the box draws into the window's store.
    const SurfaceWindow *ownSurface() const { return surface_; }

    // Draws at once and shows what changed before returning; does nothing while the box
    // cannot show, as a repaint would not.
    void drawNow();
    // The picture of the last drawing, in device pixels.
    const QImage &picture() const { return picture_; }

signals:
    // `changed` holds the whole box when emitted; a handler that knows which pixels of the
    // painter's device its drawing changed may narrow it to those, in the box's coordinates.
    void paint(QPainter &painter, QRegion *changed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRegion draw();
    bool showInWindow(const QRegion &changed);
    QImage::Format windowFormat() const;
    bool paintsTheWindow(const QPainter &painter) const;
    void makeOwnSurface();
    void showWholeOnOwnSurface();

    QImage picture_;
    bool drawn_ = false; // the picture is current for the paint event under way
    bool wantsOwnSurface_ = false;
    bool surfaceDue_ = false; // its making is queued
    SurfaceWindow *surface_ = nullptr;
    QWidget *container_ = nullptr;
};
