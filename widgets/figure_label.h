#pragma once

#include <QAccessibleWidget>
#include <QLabel>

// A figure's value: assistive technology reads the figure's name as the label's name and the
// value as its text.
class FigureLabel : public QLabel {
    Q_OBJECT
public:
    FigureLabel(const QString &name, QWidget *parent = nullptr);
    // Sets the value and tells listening clients when it changed.
    void setValue(const QString &value);
};

class FigureLabelAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit FigureLabelAccessible(FigureLabel *label);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(QAccessible::Text kind) const override { return QAccessibleWidget::text(kind); }
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    QString value() const;
};

// Makes every figure label answer accessibility queries with the class above; safe to call
// more than once, and due before the first label is asked about.
void installFigureLabelAccessibility();
