#pragma once

#include <QPainter>
#include <QWidget>

// A plain drawing surface: its owner paints every pixel in response to `paint`, so Qt
// need not erase it first.
class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget *parent = nullptr) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

signals:
    void paint(QPainter &painter);

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        emit paint(painter);
    }
};
