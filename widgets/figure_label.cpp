/*
 * Shows a figure's value in a plain-text label and offers that text to assistive technology
 * through Qt's accessible text interface. Once the factory is installed, Qt gets a
 * FigureLabelAccessible for each label it asks about; setValue() announces changes, and queries
 * read the label's current text.
 */
#include "figure_label.h"

namespace {

QAccessibleInterface *figureLabelFactory(const QString &, QObject *object)
{
    if (auto *label = qobject_cast<FigureLabel *>(object))
        return new FigureLabelAccessible(label);
    // Null lets Qt go on to its other factories for this object.
    return nullptr;
}

} // namespace

FigureLabel::FigureLabel(const QString &name, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
    setAccessibleName(name);
    setTextFormat(Qt::PlainText);
    // Its own background, so a new value repaints the label alone, not the panels beneath it.
    setAutoFillBackground(true);
}

void FigureLabel::setValue(const QString &value)
{
    const QString old = text();
    // An unchanged value causes neither a repaint nor an announcement.
    if (old == value)
        return;
    setText(value);
    if (QAccessible::isActive()) {
        // The whole text counts as replaced, from offset 0.
        QAccessibleTextUpdateEvent event(this, 0, old, value);
        QAccessible::updateAccessibility(&event);
    }
}

FigureLabelAccessible::FigureLabelAccessible(FigureLabel *label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{
}

QString FigureLabelAccessible::value() const
{
    const auto *label = qobject_cast<const QLabel *>(widget());
    return label ? label->text() : QString();
}

void *FigureLabelAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Qt reaches the text methods through this cast alone; the base class does not offer them for
    // a label.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State FigureLabelAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
}

void FigureLabelAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
}

QString FigureLabelAccessible::text(int startOffset, int endOffset) const
{
    // An end past the text is cut: for "12.5", offsets 1 to 9 give "2.5".
    return value().mid(startOffset, endOffset - startOffset);
}

int FigureLabelAccessible::characterCount() const
{
    return int(value().size());
}

QString FigureLabelAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

void installFigureLabelAccessibility()
{
    QAccessible::installFactory(figureLabelFactory);
}
