#pragma once

#include <QLabel>

// A clickable picture: shows a pixmap or nothing, reports a press of any mouse button.
class ImageBox : public QLabel {
    Q_OBJECT
public:
    explicit ImageBox(QWidget *parent = nullptr) : QLabel(parent) {}

    int Tag = 0;

signals:
    void mouseDown(ImageBox *sender);

protected:
    void mousePressEvent(QMouseEvent *) override { emit mouseDown(this); }
};
