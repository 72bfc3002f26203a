#include "surface_window.h"

#include "pixel_copy.h"

#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>

SurfaceWindow::SurfaceWindow(std::function<void()> whole) : store_(this), whole_(std::move(whole))
{
    setSurfaceType(QSurface::RasterSurface);
    setFlag(Qt::WindowTransparentForInput);
}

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
    return true;
}

void SurfaceWindow::exposeEvent(QExposeEvent *)
{
    if (!isExposed())
        return;
    takeNoInput();
    whole_();
}

void SurfaceWindow::resizeEvent(QResizeEvent *event)
{
    store_.resize(event->size());
}
