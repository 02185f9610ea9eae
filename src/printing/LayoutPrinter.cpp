/*
 * Turns a page request into printed documents in two phases. It measures the paper in twips,
 * checks it and the wallet grid, gets each picture's source part and device rectangle from
 * PageLayouts, and renders every picture through PrintSlot before anything is sent. It then paints
 * the same drawings once per copy, each copy in its own QPainter session, and checks the printer
 * state, end() and CUPS' answer after each one. The result reports how many documents went out.
 */
#include "printing/LayoutPrinter.h"

#include <QHash>
#include <QPainter>
#include <QPrinter>

#include <cups/cups.h>

namespace {

// 1440 twips to the inch over 72 points to the inch.
constexpr double kTwipsPerPoint = 20.0;

struct Drawing {
    QRect destination;
    QImage picture;
};

// Failures before the first document keep the default count of zero.
LayoutPrinter::Result failed(const QString& error, int documents = 0)
{
    return {LayoutPrinter::Outcome::Failed, error, documents};
}

// Why CUPS refused the document that QPainter::end() has just handed to it
// (a queue that rejects jobs, or one deleted meanwhile); empty when CUPS
// took it. Qt's print engine submits the document within end() on this
// thread and drops CUPS' answer, which CUPS keeps as the thread's last
// error. A printer writing into a file involves no CUPS at all.
QString refusal(const QPrinter& printer)
{
    // PDF output and output into a file bypass CUPS, so its last error says nothing about this
    // document.
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty())
        return {};
    // IPP statuses up to IPP_STATUS_OK_EVENTS_COMPLETE are the successful ones.
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    return QStringLiteral("The printer \"%1\" did not take the page: %2")
        .arg(printer.printerName(), QString::fromUtf8(cupsLastErrorString()));
}

} // namespace

QSize LayoutPrinter::pageTwips(const QPrinter& printer)
{
    // Example: Letter paper is 612 x 792 points, which gives 12240 x 15840 twips, and paperFits
    // accepts that.
    const QRectF page = printer.pageLayout().fullRect(QPageLayout::Point);
    return QSize(PageLayouts::roundHalfEven(page.width() * kTwipsPerPoint),
                 PageLayouts::roundHalfEven(page.height() * kTwipsPerPoint));
}

LayoutPrinter::Result LayoutPrinter::print(QPrinter& printer, const PageRequest& page, int copies)
{
    printer.setFullPage(true);
    // Copies are made below as separate documents; a driver copy count above one would multiply
    // each of them.
    printer.setCopyCount(1);
    const QSize twips = pageTwips(printer);
    if (!PageLayouts::paperFits(twips))
        return {Outcome::PaperTooSmall, {}, 0};
    if (page.layout == PageLayouts::Wallet && (page.walletColumns <= 0 || page.walletRows <= 0))
        return failed(QStringLiteral("The wallet grid needs at least one column and one row"));

    const PageLayouts::Page sheet{twips, double(printer.logicalDpiX()), double(printer.logicalDpiY()),
                                  page.walletColumns, page.walletRows};
    const QList<PageLayouts::Placement> placements = PageLayouts::place(page.layout, sheet, page.displayed);
    if (placements.isEmpty())
        return failed(QStringLiteral("There is no picture on this page: put a picture into a slot first"));

    // Each slot's picture is made once per size; the wallet's cells share it.
    QList<Drawing> drawings;
    QHash<QString, QImage> made;
    for (const PageLayouts::Placement& placement : placements) {
        const SlotRecipe& recipe = page.recipes.at(std::size_t(placement.slot - 1));
        // Cells of the same pixel size share one rendering, for example under the key "1/300x450";
        // a wallet cell that rounding leaves a pixel larger gets a rendering of its own.
        const QString key = QStringLiteral("%1/%2x%3").arg(placement.slot)
                                .arg(placement.destination.width()).arg(placement.destination.height());
        QImage picture = made.value(key);
        if (picture.isNull()) {
            QString error;
            picture = PrintSlot::renderForPrint(recipe, placement.source, placement.destination.size(), &error);
            if (picture.isNull())
                return failed(error);
            made.insert(key, picture);
        }
        drawings.append(Drawing{placement.destination, picture});
    }

    int documents = 0;
    // Each pass is a whole begin/end session, so each copy is one document; documents counts only
    // the ones fully taken.
    for (int copy = 1; copy <= copies; ++copy) {
        QPainter painter;
        if (!painter.begin(&printer))
            return failed(QStringLiteral("The printer \"%1\" could not start the page").arg(printer.printerName()),
                          documents);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const Drawing& drawing : drawings)
            painter.drawImage(drawing.destination, drawing.picture);
        // Checked before end(), so a failing printer's open document is aborted rather than
        // submitted.
        if (printer.printerState() == QPrinter::Error) {
            printer.abort();
            return failed(QStringLiteral("The printer \"%1\" reported an error").arg(printer.printerName()),
                          documents);
        }
        if (!painter.end())
            return failed(QStringLiteral("The printer \"%1\" could not finish the page").arg(printer.printerName()),
                          documents);
        if (const QString refused = refusal(printer); !refused.isEmpty())
            return failed(refused, documents);
        ++documents;
    }
    return {Outcome::Printed, {}, documents};
}
