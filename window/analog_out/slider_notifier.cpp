#include "slider_notifier.h"

#include <QEvent>
#include <QSlider>

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

SliderNotifier::SliderNotifier(QSlider *slider) : QObject(slider), slider_(slider)
{
    // actionTriggered comes after the position moved but before the value follows it; the
    // position alone is read, so the handler sees the new one either way.
    connect(slider, &QSlider::actionTriggered, this, &SliderNotifier::actionTriggered);
    slider->installEventFilter(this);
}

void SliderNotifier::setByAssistant(int position)
{
    slider_->setValue(position);
    emit changed();
}

void SliderNotifier::actionTriggered(int action)
{
    // A held page click repeats "no action" once the handle has reached the pointer.
    if (action == QAbstractSlider::SliderNoAction)
        return;
    if (inUserEvent_)
        actionSeen_ = true; // reported once the event is through
    else
        emit changed(); // a page-click repeat from the slider's timer
}

bool SliderNotifier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != slider_ || inUserEvent_ || !isUserInput(event->type()))
        return false;
    // The slider handles the event here, so that the actions it triggers (a middle click can
    // trigger two) count as one notification, and a drag move that keeps the position counts
    // too. Acceptance is left as the slider set it, so ignored keys still reach the parent.
    const bool dragMove = event->type() == QEvent::MouseMove && slider_->isSliderDown();
    inUserEvent_ = true;
    actionSeen_ = false;
    const bool handled = static_cast<QObject *>(slider_)->event(event);
    inUserEvent_ = false;
    if (actionSeen_ || dragMove)
        emit changed();
    return handled;
}
