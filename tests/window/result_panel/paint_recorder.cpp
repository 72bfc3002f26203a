/*
 * Turns the calls a QPainter makes into a list of fills, pictures and texts instead of pixels. The
 * painter gets the engine from the device, and the engine maps each position or rectangle through
 * the painter's transform and appends it to the device's public list, in drawing order. The list
 * is not cleared between painters, so a second drawing adds to the first.
 */
#include "paint_recorder.h"

#include <QPainter>
#include <QTextItem>

class PaintRecorder::Engine final : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating some of them and splitting a call into
    // other ones.
    explicit Engine(PaintRecorder &device) : QPaintEngine(AllFeatures), device_(device) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return User; }

    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            record({Op::Fill, mapped(QRectF(rects[i])), {}});
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            record({Op::Fill, mapped(rects[i]), {}});
    }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override
    {
        record({Op::Picture, mapped(r), {}});
    }
    void drawImage(const QRectF &r, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override
    {
        record({Op::Picture, mapped(r), {}});
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // The point is the text's origin on the baseline, not the top of its cell; the 1 by 1 size
        // is only a placeholder.
        record(
            {Op::Text, QRect(painter()->transform().map(p).toPoint(), QSize(1, 1)), item.text()});
    }
    // Polygons leave no record.
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}

private:
    QRect mapped(const QRectF &r) const { return painter()->transform().mapRect(r).toRect(); }
    void record(Op op) { device_.ops.push_back(std::move(op)); }

    PaintRecorder &device_;
};

PaintRecorder::PaintRecorder(QSize size) : size_(size), engine_(std::make_unique<Engine>(*this)) {}

// Defined here, where Engine is complete, as unique_ptr needs that to delete it.
PaintRecorder::~PaintRecorder() = default;

QPaintEngine *PaintRecorder::paintEngine() const
{
    return engine_.get();
}

int PaintRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}
