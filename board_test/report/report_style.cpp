#include "report_style.h"

namespace board_test_report {
namespace {

QFont font(const QString &family, double points, bool bold = false)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    // Ligatures would turn "offset" into "o\ufb00set" in the PDF's text: no search would find it.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

} // namespace

ReportStyle ReportStyle::forDevice(const QPaintDevice *device, double width)
{
    // Debian's DejaVu fonts (fonts-dejavu-core) where present; fontconfig's nearest otherwise.
    const QString sans = QStringLiteral("DejaVu Sans");
    ReportStyle s;
    s.device = device;
    s.width = width;
    s.body = font(sans, 9);
    s.bold = font(sans, 9, true);
    s.small = font(sans, 7.5);
    s.mono = font(QStringLiteral("DejaVu Sans Mono"), 8);
    s.mono.setStyleHint(QFont::Monospace, QFont::PreferNoShaping);
    s.heading = font(sans, 12, true);
    s.title = font(sans, 16, true);
    s.verdict = font(sans, 20, true);
    s.plot = font(sans, 7.5);
    return s;
}

} // namespace board_test_report
