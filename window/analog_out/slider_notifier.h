#pragma once

#include <QObject>

class QSlider;

// Raises `changed` once for every notification a user gives a slider, even when the position
// stays: each key, wheel or mouse event that triggers a slider action, each mouse move while
// the handle is dragged, and each auto-repeat of a page click until the handle reaches the
// pointer. Program changes of the value and start-up raise nothing. When `changed` is raised, the
// slider position is the new one.
class SliderNotifier : public QObject {
    Q_OBJECT
public:
    explicit SliderNotifier(QSlider *slider); // owned by the slider

    // A value an assistive tool sets for the user: moves the slider there and raises
    // `changed` once, even when the position stays.
    void setByAssistant(int position);

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void actionTriggered(int action);

    QSlider *slider_;
    bool inUserEvent_ = false;
    bool actionSeen_ = false;
};
