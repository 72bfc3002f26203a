#pragma once

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

class QSlider;

// What assistive technology sees of a slider, as Qt's own interface shows it, except that a
// value set through it counts as a notification of the user's: a slider with a SliderNotifier
// raises `changed` once for it, as for a key press.
class SliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SliderAccessible(QSlider *slider);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    QSlider *slider() const;
};

// Makes every slider answer accessibility queries with the class above. Call before any
// slider's interface is made (they are cached); safe to call more than once.
void installSliderAccessibility();
