/*
 * Presents the panel's lines to accessibility clients as one text, in which the line feed between
 * two lines takes one offset. Text queries work from the lines the panel holds at that moment, and
 * the row geometry and font metrics translate between offsets and screen positions. The text last
 * announced is kept, so that an announcement can send just the difference.
 */
#include "result_panel_accessible.h"

#include "paint_box.h"
#include "result_geometry.h"
#include "result_panel.h"
#include "text_change.h"

#include <QFontMetrics>

namespace acquisition {
namespace {

QAccessibleInterface *resultPanelFactory(const QString &, QObject *object)
{
    if (auto *panel = qobject_cast<PaintBox *>(object))
        return new ResultPanelAccessible(panel);
    // Null leaves the object to other factories. A PaintBox that is no ResultPanel is accepted
    // above, but has no lines.
    return nullptr;
}

// Line and column of a character offset into the joined lines; the line count when past the end.
std::pair<int, int> lineAndColumn(const QStringList &lines, int offset)
{
    int line = 0;
    for (; line < lines.size(); ++line) {
        if (offset <= lines[line].size())
            return {line, offset};
        offset -= int(lines[line].size()) + 1;
    }
    return {int(lines.size()), 0};
}

} // namespace

ResultPanelAccessible::ResultPanelAccessible(PaintBox *panel)
    : QAccessibleWidget(panel, QAccessible::StaticText), announced_(content())
{
}

const QStringList *ResultPanelAccessible::lines() const
{
    // Asked at each query: the owner detaches the lines before they go.
    const auto *panel = qobject_cast<const ResultPanel *>(widget());
    return panel ? panel->lines() : nullptr;
}

QString ResultPanelAccessible::content() const
{
    const QStringList *l = lines();
    return l ? l->join(u'\n') : QString();
}

void ResultPanelAccessible::announce()
{
    QString now = content();
    if (now == announced_)
        return;
    // Compared before announced_ takes the new text, or no difference would be left to send.
    const TextChange change = textChange(announced_, now);
    announced_ = std::move(now);
    QAccessibleTextUpdateEvent event(widget(), change.position, change.removed, change.inserted);
    QAccessible::updateAccessibility(&event);
}

void *ResultPanelAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast moves the pointer to the second base, which can't be done once it is a void
    // pointer.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ResultPanelAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
        return QStringLiteral("Readings");
    return QAccessibleWidget::text(kind);
}

QAccessible::State ResultPanelAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    return s;
}

void ResultPanelAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
}

QString ResultPanelAccessible::text(int startOffset, int endOffset) const
{
    return content().mid(startOffset, endOffset - startOffset);
}

int ResultPanelAccessible::characterCount() const
{
    return int(content().size());
}

QRect ResultPanelAccessible::characterRect(int offset) const
{
    const QStringList *l = lines();
    if (!l || offset < 0)
        return {};
    const auto [line, column] = lineAndColumn(*l, offset);
    if (line >= l->size())
        return {};
    const QFontMetrics metrics(widget()->font());
    const QString &text = (*l)[line];
    const QPoint origin = textOrigin(line);
    const int x = origin.x() + metrics.horizontalAdvance(text.left(column));
    // The end of a line has a place but no width, as the line feed is not drawn.
    const int width = column < text.size() ? metrics.horizontalAdvance(text.at(column)) : 0;
    return QRect(widget()->mapToGlobal(QPoint(x, origin.y())), QSize(width, metrics.height()));
}

int ResultPanelAccessible::offsetAtPoint(const QPoint &point) const
{
    const QStringList *l = lines();
    if (!l)
        return -1;
    const QPoint p = widget()->mapFromGlobal(point);
    const int line = p.y() < bandBottom(0) ? 0 : (p.y() - kFirstTextTop) / kRowHeight;
    if (p.y() < 0 || line >= l->size())
        return -1;
    int offset = 0;
    for (int i = 0; i < line; ++i)
        offset += int((*l)[i].size()) + 1;
    const QFontMetrics metrics(widget()->font());
    const QString &text = (*l)[line];
    int x = textOrigin(line).x();
    // A point in the left margin gives the first character; one past the last character, or on an
    // empty line, gives -1.
    for (int column = 0; column < text.size(); ++column) {
        x += metrics.horizontalAdvance(text.at(column));
        if (p.x() < x)
            return offset + column;
    }
    return -1;
}

QString ResultPanelAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

void installResultPanelAccessibility()
{
    QAccessible::installFactory(resultPanelFactory);
}

void announceResultLines(PaintBox *panel)
{
    if (!QAccessible::isActive())
        return;
    // The first query creates the interface, whose constructor takes the present lines as
    // announced, so that call sends nothing.
    if (auto *accessible =
            dynamic_cast<ResultPanelAccessible *>(QAccessible::queryAccessibleInterface(panel)))
        accessible->announce();
}

} // namespace acquisition
