#include "strip_chart.h"

#include "chart_geometry.h"
#include "pixel_copy.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

namespace monitor {

StripChart::StripChart(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 200);
    setAccessibleName(QStringLiteral("Strip chart"));
}

ChartStyle StripChart::style() const
{
    ChartStyle style;
    style.background = palette().color(QPalette::Base);
    style.ink = palette().color(QPalette::Text);
    style.font = font();
    return style;
}

ChartView StripChart::takeView()
{
    return std::move(view_);
}

void StripChart::setView(ChartView view, QStringList names)
{
    view_ = std::move(view);
    names_ = std::move(names);
    const ChartChange change = painter_.update(size(), view_, names_, style());
    if (change.whole) {
        update();
        return;
    }
    // The display moves what it already shows; only the new columns and times travel.
    if (change.scrolled > 0)
        scroll(-change.scrolled, 0, plotArea(size()));
    update(change.redrawn);
}

int StripChart::plotWidth() const
{
    return plotArea(size()).width();
}

void StripChart::paintEvent(QPaintEvent *event)
{
    ++paints_;
    if (painter_.size() != size())
        painter_.update(size(), view_, names_, style());
    QPainter p(this);
    // Straight into the window's raster image where that looks the same: a painter's blit
    // through the paint region's clip costs many times more.
    const QPaintEngine *engine = p.paintEngine();
    auto *image =
        engine && engine->paintDevice() && engine->paintDevice()->devType() == QInternal::Image
            ? static_cast<QImage *>(engine->paintDevice())
            : nullptr;
    const QTransform &t = p.deviceTransform();
    if (!image || t.type() > QTransform::TxTranslate || !copiesAsDrawn(*image, painter_.frame())) {
        for (const QRect &r : event->region())
            painter_.paint(p, r);
        return;
    }
    const QPoint shift(qRound(t.dx()), qRound(t.dy()));
    QRegion region = event->region();
    if (!engine->systemClip().isEmpty())
        region &= engine->systemClip().translated(-shift);
    for (const QRect &r : region)
        painter_.copyTo(*image, shift, r);
}

} // namespace monitor
