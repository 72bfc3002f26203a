#include "surface_window.h"

#include "pixel_copy.h"
#include "wayland_subsurface.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QResizeEvent>

SurfaceWindow::SurfaceWindow(std::function<void()> whole) : store_(this), whole_(std::move(whole))
{
    setSurfaceType(QSurface::RasterSurface);
    setFlag(Qt::WindowTransparentForInput);
}

SurfaceWindow::~SurfaceWindow() = default;

// Qt 6.4 on Wayland ignores the flag above; a mask wholly outside the window gives its
// surface an empty input region there, so the pointer reaches the window beneath.
void SurfaceWindow::takeNoInput()
{
    const QRegion outside(-1, -1, 1, 1);
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && mask() != outside)
        setMask(outside);
}

bool SurfaceWindow::showPixels(const QImage &picture, const QRegion &region)
{
    if (!isExposed())
        return false;
    const QRegion shown = region & QRect(QPoint(0, 0), size());
    if (shown.isEmpty())
        return true;
    if (own_ && WaylandSubsurface::canShow(picture)) {
        own_->show(picture, shown);
        return true;
    }
    own_.reset(); // it would cover what the store shows
    showInStore(picture, shown);
    return true;
}

void SurfaceWindow::showInStore(const QImage &picture, const QRegion &shown)
{
    store_.beginPaint(shown);
    // Asked for only now: a platform may hand out another buffer at each paint.
    QPaintDevice *device = store_.paintDevice();
    auto *image =
        device && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    if (image && image->devicePixelRatio() == 1 && picture.devicePixelRatio() == 1 &&
        pixels::opaque32(image->format()) && pixels::opaque32(picture.format())) {
        for (const QRect &r : shown)
            pixels::copy(*image, r.topLeft(), picture, r);
    } else if (device) {
        QPainter painter(device);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        pixels::draw(painter, picture, shown);
    }
    store_.endPaint();
    store_.flush(shown);
}

// The subsurface goes with the window.
bool SurfaceWindow::event(QEvent *event)
{
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        own_.reset();
    return QWindow::event(event);
}

void SurfaceWindow::exposeEvent(QExposeEvent *)
{
    if (!isExposed())
        return;
    takeNoInput();
    if (!own_ || !own_->sitsOn(*this))
        own_ = WaylandSubsurface::create(*this);
    if (own_)
        own_->moveTo(placeOnTopLevel());
    whole_();
}

void SurfaceWindow::resizeEvent(QResizeEvent *event)
{
    store_.resize(event->size());
}

void SurfaceWindow::moveEvent(QMoveEvent *)
{
    if (own_ && isExposed() && own_->moveTo(placeOnTopLevel()))
        whole_();
}

// The window's top-left on its top-level's surface, which holds the frame Qt draws there.
QPoint SurfaceWindow::placeOnTopLevel() const
{
    QPoint at = position();
    const QWindow *top = parent();
    for (; top && top->parent(); top = top->parent())
        at += top->position();
    if (!top)
        return QPoint(0, 0);
    const QMargins frame = top->frameMargins();
    return at + QPoint(frame.left(), frame.top());
}
