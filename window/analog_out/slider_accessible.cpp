/*
 * Answers accessibility queries about a QSlider from the slider's live state and keeps no copy of
 * it. sliderFactory wraps a slider when Qt asks for its interface, interface_cast then hands out
 * the value interface, and a value written through that goes to the slider's SliderNotifier child
 * if it has one.
 */
#include "slider_accessible.h"

#include "slider_notifier.h"

#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

QAccessibleInterface *sliderFactory(const QString &, QObject *object)
{
    if (auto *slider = qobject_cast<QSlider *>(object))
        return new SliderAccessible(slider);
    // Null sends Qt on to the other factories, so other objects keep their usual interface.
    return nullptr;
}

} // namespace

SliderAccessible::SliderAccessible(QSlider *slider) : QAccessibleWidget(slider, QAccessible::Slider)
{
    addControllingSignal(QStringLiteral("valueChanged(int)"));
}

QSlider *SliderAccessible::slider() const
{
    return static_cast<QSlider *>(object());
}

void *SliderAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString SliderAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return QString::number(slider()->value());
    return QAccessibleWidget::text(kind);
}

QVariant SliderAccessible::currentValue() const
{
    return slider()->value();
}

void SliderAccessible::setCurrentValue(const QVariant &value)
{
    // NaN converts without an error, and clamp would pass it on to qRound, which has no int for
    // it.
    bool isNumber = false;
    const double wanted = value.toDouble(&isNumber);
    if (!isNumber || std::isnan(wanted))
        return;
    // Clamped before rounding, so a huge value cannot overflow the int: on a range of 0 to 100,
    // 1e12 gives 100 and 41.6 gives 42.
    const int position =
        qRound(std::clamp(wanted, double(slider()->minimum()), double(slider()->maximum())));
    if (auto *notifier =
            slider()->findChild<SliderNotifier *>(QString(), Qt::FindDirectChildrenOnly))
        notifier->setByAssistant(position);
    else
        slider()->setValue(position);
}

QVariant SliderAccessible::maximumValue() const
{
    return slider()->maximum();
}

QVariant SliderAccessible::minimumValue() const
{
    return slider()->minimum();
}

QVariant SliderAccessible::minimumStepSize() const
{
    return slider()->singleStep();
}

void installSliderAccessibility()
{
    QAccessible::installFactory(sliderFactory);
}
