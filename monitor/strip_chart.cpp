#include "strip_chart.h"

#include "chart_geometry.h"

#include <QPainter>

namespace monitor {

StripChart::StripChart(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 200);
    setAccessibleName(QStringLiteral("Strip chart"));
}

void StripChart::setView(ChartView view, QStringList names)
{
    view_ = std::move(view);
    names_ = std::move(names);
    update();
}

int StripChart::plotWidth() const
{
    return plotArea(size()).width();
}

void StripChart::paintEvent(QPaintEvent *)
{
    ++paints_;
    QPainter p(this);
    ChartStyle style;
    style.background = palette().color(QPalette::Base);
    style.ink = palette().color(QPalette::Text);
    style.font = font();
    painter_.paint(p, size(), view_, names_, style);
}

} // namespace monitor
