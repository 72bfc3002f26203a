#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

// A paint device that records what a painter draws on it, in device pixels, instead of
// drawing it.
class PaintRecorder final : public QPaintDevice {
public:
    struct Op {
        enum Kind { Fill, Picture, Text } kind;
        QRect rect;   // filled or covered; for text, the origin in rect's top-left
        QString text; // for text
    };

    explicit PaintRecorder(QSize size);
    ~PaintRecorder() override;

    std::vector<Op> ops;
    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize size_;
    std::unique_ptr<Engine> engine_;
};
