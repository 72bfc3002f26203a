#pragma once

#include "paint_box.h"

#include <QStringList>

namespace acquisition {

// The result panel's surface. It knows the lines it shows, handed to it by reference, so that
// what reads the panel (assistive technology) needs nothing of the window that owns them.
class ResultPanel final : public PaintBox {
    Q_OBJECT
public:
    explicit ResultPanel(QWidget *parent = nullptr) : PaintBox(parent)
    {
        setSurface(Surface::OwnOnWayland); // drawn at every poll
    }

    // Null detaches the lines, as their owner must before they go.
    void setLines(const QStringList *lines) { lines_ = lines; }
    const QStringList *lines() const { return lines_; }

private:
    const QStringList *lines_ = nullptr;
};

} // namespace acquisition
