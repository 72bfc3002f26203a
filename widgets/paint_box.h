#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

// A plain drawing surface. Its owner paints every pixel, opaque, in response to `paint`, into
// the box's own picture, never onto the window directly; the window then gets the parts of
// the picture it asks for, or, after `drawNow`, the parts the drawing changed. So Qt need
// not erase the box, and a draw that changes little sends little to the display.
class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget *parent = nullptr);

    // Draws at once and shows what changed before returning; does nothing while the box
    // cannot show, as a repaint would not.
    void drawNow();
    // The picture of the last drawing, in device pixels.
    const QImage &picture() const { return picture_; }

signals:
    // `changed` holds the whole box when emitted; a handler that knows which pixels of the
    // painter's device its drawing changed may narrow it to those, in the box's coordinates.
    void paint(QPainter &painter, QRegion *changed);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRegion draw();
    bool showInWindow(const QRegion &changed);
    QImage::Format windowFormat() const;
    bool paintsTheWindow(const QPainter &painter) const;

    QImage picture_;
    bool drawn_ = false; // the picture is current for the paint event under way
};
