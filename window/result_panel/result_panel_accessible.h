#pragma once

#include <QAccessibleWidget>

class PaintBox;

namespace acquisition {

// What assistive technology sees of the result panel: its lines as one read-only text, a line
// per row, kept current by the poll.
class ResultPanelAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ResultPanelAccessible(PaintBox *panel);

    // The lines of the panel joined by line feeds; empty for a panel of no window.
    QString content() const;
    // Tells listening clients what changed since the last announcement.
    void announce();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    // A text without parts: the surface the panel may show through is no child of it.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    const QStringList *lines() const;
    QString announced_;
};

// Makes every result panel answer accessibility queries with the class above. Safe to call
// more than once.
void installResultPanelAccessibility();

// Announces the panel's new lines when an accessibility client is listening; costs nothing
// otherwise.
void announceResultLines(PaintBox *panel);

} // namespace acquisition
