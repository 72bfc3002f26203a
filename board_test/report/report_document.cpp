/*
 * Writes a document of blocks to a PDF file. The blocks are built for the writer's own resolution
 * and text width, paginate assigns each a page and a height on it, and only then are they painted
 * in order, with a footer closing each page. The output goes through a save file that replaces the
 * target on commit, so an early return leaves whatever was at the path before.
 */
#include "report_document.h"

#include "report_page_size.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace board_test_report {
namespace {

constexpr double kMarginMm = 16;

// Geometry in the writer's device units, shared by the pages of one document.
struct Page {
    QRectF content; // the text column
    double footerTop = 0;
    int count = 0;
};

void paintFooter(QPainter &p, const Page &page, int index, const QString &footer,
                 const ReportStyle &style)
{
    p.setFont(style.small);
    p.setPen(style.faint);
    const QString text =
        QStringLiteral("%1, page %2 of %3").arg(footer).arg(index + 1).arg(page.count);
    p.drawText(QRectF(page.content.left(), page.footerTop, page.content.width(),
                      style.lineHeight(style.small)),
               Qt::AlignCenter, text);
}

// Lays the blocks out on pages, then paints them page by page with the page numbers.
bool paintDocument(QPainter &p, QPdfWriter &writer, const Document &document)
{
    // Millimetres to device units through inches: at 1200 dots per inch, 16 / 25.4 * 1200 is about
    // 756. The writer's own margins are zero, so its width and height cover the full sheet.
    const double margin = kMarginMm / 25.4 * writer.resolution();
    Page page;
    page.content =
        QRectF(margin, margin, writer.width() - 2 * margin, writer.height() - 2 * margin);
    page.footerTop = writer.height() - margin * 0.6;
    const ReportStyle style = ReportStyle::forDevice(&writer, page.content.width());
    const std::vector<Block> blocks = document.blocks(style);
    std::vector<BlockShape> shapes;
    for (const Block &b : blocks)
        shapes.push_back(b.shape);
    const std::vector<Placement> placed = paginate(shapes, page.content.height());
    // Page numbers do not decrease along the blocks, so the last one gives the total, which the
    // first footer already needs. A document without blocks still gets one page with a footer.
    page.count = placed.empty() ? 1 : placed.back().page + 1;
    int current = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // The footer must be painted before newPage(), after which the finished page can no longer
        // be drawn on.
        while (current < placed[i].page) {
            paintFooter(p, page, current++, document.footer, style);
            if (!writer.newPage())
                return false;
        }
        const QRectF rect(page.content.left(), page.content.top() + placed[i].top,
                          page.content.width(), blocks[i].shape.height);
        // Font, pen and other painter state set by one block must not leak into the next.
        p.save();
        blocks[i].paint(p, rect);
        p.restore();
    }
    paintFooter(p, page, current, document.footer, style);
    return true;
}

QString failure(const QString &path, const QString &why)
{
    return QStringLiteral("%1: %2").arg(path, why);
}

} // namespace

std::optional<QString> writeDocumentPdf(const QString &path, const Document &document)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return failure(path, QStringLiteral("a PDF report needs the GUI application for its "
                                            "fonts"));
    QSaveFile file(path); // all or nothing: never a partial report that looks whole
    if (!file.open(QIODevice::WriteOnly))
        return failure(path, file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setPageSize(reportPageSize(QLocale()));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        writer.setTitle(document.title);
        writer.setCreator(document.creator);
        QPainter painter;
        if (!painter.begin(&writer))
            return failure(path, QStringLiteral("the PDF could not be started"));
        const bool painted = paintDocument(painter, writer, document);
        // end() stands first so that it runs even when painting failed; it finishes the PDF, and
        // its own failure counts too.
        if (!painter.end() || !painted)
            return failure(path, QStringLiteral("the PDF could not be written"));
    }
    // Commit comes after the inner scope, when the painter and writer are gone and have nothing
    // left to write to the file.
    if (!file.commit())
        return failure(path, file.errorString());
    return std::nullopt;
}

} // namespace board_test_report
