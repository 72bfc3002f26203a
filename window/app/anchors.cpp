/*
 * Listens for the parent's resizes and lays out each added child afresh from the geometry it had
 * when added.
 */
#include "anchors.h"

#include <QEvent>

#include <algorithm>

Anchors::Anchors(QWidget *parent, QSize designSize)
    : QObject(parent), parent_(parent), design_(designSize)
{
    parent->installEventFilter(this);
}

void Anchors::add(QWidget *child, int edges)
{
    // That geometry must still be the design one here, since every later layout starts from it.
    entries_.push_back({child, child->geometry(), edges});
    apply(parent_->size());
}

bool Anchors::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent_ && event->type() == QEvent::Resize)
        apply(parent_->size());
    return false;
}

void Anchors::apply(QSize size)
{
    // Measured from the design size, not the last one, so clamping leaves no trace: with a design
    // width of 400, a Right child 100 wide gets 0 at 250 and 100 again at 400.
    const int dw = size.width() - design_.width();
    const int dh = size.height() - design_.height();
    for (const Entry &e : entries_) {
        if (!e.child)
            continue;
        QRect r = e.design;
        if (e.edges & Right)
            r.setWidth(std::max(0, r.width() + dw));
        if (e.edges & Bottom)
            r.setHeight(std::max(0, r.height() + dh));
        e.child->setGeometry(r);
    }
}
