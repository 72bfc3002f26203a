#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

// Keeps the distance of a child's right and/or bottom edge to its parent's edge, as it
// was at design time, when the parent is resized. Left and top always stay.
class Anchors : public QObject {
public:
    enum Edge { Right = 1, Bottom = 2 };

    Anchors(QWidget *parent, QSize designSize);
    void add(QWidget *child, int edges);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> child;
        QRect design;
        int edges;
    };
    void apply(QSize size);

    QWidget *parent_;
    QSize design_;
    std::vector<Entry> entries_;
};
