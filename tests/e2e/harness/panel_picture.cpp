/*
 * Draws the picture a panel is expected to show, using Qt's offscreen platform so that no display
 * is needed.
 */
#include "panel_picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace e2e {
namespace {

// A process-wide application for drawing what the screen should show, on no display.
void needFonts()
{
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does. The
    // platform must be chosen before it is constructed.
    static int argc = 1;
    static char name[] = "e2e_panel_picture";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

} // namespace

QImage panelShowing(const QStringList &lines, QSize size)
{
    needFonts();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("MS Sans Serif")); // the window's font
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int ascent = QFontMetrics(font).ascent();
    for (int i = 0; i < lines.size(); ++i) {
        const int top = i == 0 ? 0 : 16 * i + 10;
        const QRect band(0, top, image.width(), 16 * i + 26 - top);
        painter.setClipRect(band);
        painter.fillRect(band, Qt::white);
        // drawText positions the baseline, hence the added ascent.
        painter.drawText(QPoint(10, 16 * i + 10 + ascent), lines[i]);
    }
    return image;
}

} // namespace e2e
