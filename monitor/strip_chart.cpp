/*
 * Keeps a painted frame of the chart in painter_ and shows it in a widget. setView stores the new
 * view, lets the painter work out what changed, and schedules only that part for repainting.
 * paintEvent then copies the frame straight into the raster target, or goes through QPainter where
 * there is none.
 */
#include "strip_chart.h"

#include "chart_geometry.h"
#include "pixel_copy.h"

#include <QPaintEvent>
#include <QPainter>

namespace monitor {

StripChart::StripChart(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background first, so paintEvent has to cover its whole region.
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
    // A resize is noticed here: the frame is rebuilt from the stored view before anything is
    // copied.
    if (painter_.size() != size())
        painter_.update(size(), view_, names_, style());
    QPainter p(this);
    const auto target = pixels::rasterTarget(p, event->region(), painter_.frame().format());
    if (!target) {
        for (const QRect &r : event->region())
            painter_.paint(p, r);
        return;
    }
    for (const QRect &r : target->region)
        painter_.copyTo(*target->image, target->shift, r);
}

} // namespace monitor
