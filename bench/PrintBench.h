#pragma once

// A page of the print window made from picture files, as the window hands
// it to the printing: each slot shows its whole (reduced) picture.

#include "printing/LayoutPrinter.h"
#include "printing/PrintSlot.h"

#include <QPageSize>
#include <QPrinter>
#include <QStringList>

#include <array>
#include <cstdio>

namespace bench {

struct PrintPage {
    std::array<PrintSlot, PageLayouts::kSlotCount> slotStates;
    PageRequest request;

    bool fill(PageLayouts::Layout layout, const QStringList& pictures)
    {
        request.layout = layout;
        int n = 0;
        for (const int slot : PageLayouts::slotsOf(layout)) {
            QString error;
            PrintSlot& s = slotStates.at(std::size_t(slot - 1));
            if (!s.put(pictures.at(n++ % pictures.size()), &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return false;
            }
            request.recipes.at(std::size_t(slot - 1)) = s.recipe();
            request.displayed.at(std::size_t(slot - 1)) = s.picture().rect();
        }
        return true;
    }
};

// A letter-size printer of the queue at the resolution.
inline void setUpPrinter(QPrinter& printer, const QString& queue, int dpi, const QString& title)
{
    printer.setPrinterName(queue);
    printer.setResolution(dpi);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setFullPage(true);
    printer.setDocName(title);
}

} // namespace bench
