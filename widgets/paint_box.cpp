#include "paint_box.h"

#include "pixel_copy.h"
#include "surface_window.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWindow>

PaintBox::PaintBox(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PaintBox::~PaintBox()
{
    delete container_; // with its surface, while the box it calls back is whole
}

// Paints the picture; returns the part of the box whose pixels may now differ from the
// previous picture.
QRegion PaintBox::draw()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    QRegion changed(rect());
    const bool kept = picture_.size() == pixels && picture_.devicePixelRatio() == ratio;
    if (!kept) {
        picture_ = QImage(pixels, windowFormat());
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(palette().color(backgroundRole())); // in case nothing paints it
    }
    // Fonts sized in points must come out as on the window.
    picture_.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    picture_.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    QPainter painter(&picture_);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.setBackground(palette().brush(backgroundRole()));
    QRegion narrowed = changed;
    emit paint(painter, &narrowed);
    // What a new picture held before is unknown, so all of it is new.
    return kept ? narrowed & rect() : changed;
}

void PaintBox::drawNow()
{
    if (!isVisible() || !updatesEnabled())
        return;
    const QRegion changed = draw();
    if (surface_ && surface_->showPixels(picture_, changed))
        return;
    if (showInWindow(changed))
        return;
    drawn_ = true;
    repaint(changed);
    drawn_ = false;
}

// Puts the changed part of the picture into the window's backing store and sends it to the
// display, as the repaint would, without a paint event: for a small change per draw, Qt's
// repaint bookkeeping costs more than the copy. Only where that is plainly the same: a box
// in a raster window of the same pixel format, one device pixel per pixel, the window shown
// and its store the window's size.
bool PaintBox::showInWindow(const QRegion &changed)
{
    QWidget *top = window();
    QBackingStore *store = backingStore();
    QWindow *handle = top->windowHandle();
    if (!store || !handle || store->window() != handle || !handle->isExposed() ||
        nativeParentWidget() != top || picture_.devicePixelRatio() != 1)
        return false;
    const QRegion shown = changed & visibleRegion();
    const QPoint offset = mapTo(top, QPoint(0, 0));
    const QRegion inWindow = shown.translated(offset);
    store->beginPaint(inWindow);
    // Asked for only now: a platform may hand out another buffer at each paint.
    QPaintDevice *device = store->paintDevice();
    auto *image =
        device && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    const bool plain = image && image->format() == picture_.format() &&
                       image->devicePixelRatio() == 1 && image->size() == top->size();
    if (plain)
        for (const QRect &r : shown)
            pixels::copy(*image, r.topLeft() + offset, picture_, r);
    store->endPaint();
    if (plain && !inWindow.isEmpty())
        store->flush(inWindow, handle);
    return plain;
}

// The format the window paints into, so that showing the picture is a plain copy.
QImage::Format PaintBox::windowFormat() const
{
    QBackingStore *store = backingStore();
    const QPaintDevice *device = store ? store->paintDevice() : nullptr;
    if (device && device->devType() == QInternal::Image)
        return static_cast<const QImage *>(device)->format();
    return QImage::Format_ARGB32_Premultiplied;
}

// Whether this paint event's pixels go to the window, rather than to a grab or print.
bool PaintBox::paintsTheWindow(const QPainter &painter) const
{
    QBackingStore *store = backingStore();
    return store && painter.paintEngine() && painter.paintEngine()->paintDevice() &&
           painter.paintEngine()->paintDevice() == store->paintDevice();
}

void PaintBox::setSurface(Surface surface)
{
    wantsOwnSurface_ = surface == Surface::Own ||
                       (surface == Surface::OwnOnWayland &&
                        QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
}

// Made only after the window has shown: on Qt 6.4's Wayland a surface added before the
// window's first configure is never exposed.
void PaintBox::makeOwnSurface()
{
    surfaceDue_ = false;
    if (surface_ || !wantsOwnSurface_)
        return;
    surface_ = new SurfaceWindow([this] { showWholeOnOwnSurface(); });
    container_ = QWidget::createWindowContainer(surface_, this);
    container_->setObjectName(QStringLiteral("ownSurface"));
    // The box keeps its input, its focus and its context menu.
    container_->setAttribute(Qt::WA_TransparentForMouseEvents);
    container_->setFocusPolicy(Qt::NoFocus);
    container_->setGeometry(rect());
    container_->show();
}

void PaintBox::showWholeOnOwnSurface()
{
    const QSize pixels = (QSizeF(size()) * devicePixelRatioF()).toSize();
    if (picture_.size() != pixels)
        draw();
    surface_->showPixels(picture_, rect());
    update(); // the window beneath too: on Wayland its commit places the box's surface
}

void PaintBox::resizeEvent(QResizeEvent *event)
{
    if (container_)
        container_->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}

void PaintBox::paintEvent(QPaintEvent *event)
{
    if (wantsOwnSurface_ && !surface_ && !surfaceDue_) {
        surfaceDue_ = true;
        QMetaObject::invokeMethod(this, &PaintBox::makeOwnSurface, Qt::QueuedConnection);
    }
    QRegion stale; // changed by this drawing but not shown by this event
    if (!drawn_) {
        stale = draw(); // a repaint the platform asked for draws anew
        if (surface_ && !stale.isEmpty())
            surface_->showPixels(picture_, stale); // which covers the box
    }
    QPainter painter(this);
    const qreal ratio = picture_.devicePixelRatio();
    // The owner paints every pixel opaque, so a copy shows what drawing the picture would.
    if (const auto target = ratio == 1
                                ? pixels::rasterTarget(painter, event->region(), picture_.format())
                                : std::nullopt) {
        for (const QRect &r : target->region)
            pixels::copy(*target->image, r.topLeft() + target->shift, picture_, r);
    } else {
        pixels::draw(painter, picture_, event->region());
    }
    if (paintsTheWindow(painter))
        stale -= event->region();
    if (!stale.isEmpty())
        update(stale);
}
