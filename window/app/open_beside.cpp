/*
 * Sizes a new window and puts it beside the main one. The frame margins are added before
 * besideMainWindow() picks a place and taken off again for resize(), which counts only the client
 * area, while move() positions the frame.
 */
#include "open_beside.h"

#include "beside_placement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace {

// A window not yet shown has no frame: it gets the one the main window has.
QMargins frameMargins(const QWidget &main)
{
    const QRect frame = main.frameGeometry();
    const QRect client = main.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

} // namespace

void placeBesideMainWindow(const QWidget &main, QWidget &window)
{
    const QScreen *screen = main.screen();
    if (!screen)
        return;
    const QMargins frame = frameMargins(main);
    const bool compositorPlaces = QGuiApplication::platformName().startsWith(u"wayland");
    // The larger of the two in each direction; a widget without a hint reports -1, so its set
    // minimum wins.
    const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
    const placement::BesidePlace place = placement::besideMainWindow(
        compositorPlaces ? std::nullopt : std::optional<QRect>(main.frameGeometry()),
        screen->availableGeometry(), window.size().grownBy(frame), minimum.grownBy(frame));
    window.resize(place.frame.size().shrunkBy(frame));
    // For Over the window is only resized and its position is left alone.
    if (place.side != placement::Side::Over)
        window.move(place.frame.topLeft());
}
