#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>

namespace board_test_report {

// The report's fonts and the lengths that follow from them on the page's device.
struct ReportStyle {
    const QPaintDevice *device = nullptr;
    double width = 0; // of the text column
    QFont body;
    QFont bold;
    QFont small;
    QFont mono; // lines as the terminal prints them, and hashes
    QFont heading;
    QFont title;
    QFont verdict;
    QFont plot;
    QColor text = Qt::black;
    QColor faint = QColor(90, 90, 90);
    QColor fault = QColor(190, 20, 20);
    QColor shade = QColor(242, 242, 242);

    static ReportStyle forDevice(const QPaintDevice *device, double width);

    QFontMetricsF metrics(const QFont &font) const { return QFontMetricsF(font, device); }
    double lineHeight(const QFont &font) const { return metrics(font).height(); }
    double mm(double millimetres) const { return millimetres / 25.4 * device->logicalDpiY(); }
};

} // namespace board_test_report
