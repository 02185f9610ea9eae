#pragma once

#include "printing/PageLayouts.h"
#include "printing/PrintSlot.h"

#include <QString>

#include <array>

class QPrinter;

// What one page of the print window is made of.
struct PageRequest {
    PageLayouts::Layout layout = PageLayouts::ThreeByFive;
    std::array<SlotRecipe, PageLayouts::kSlotCount> recipes;
    // The part of each slot's picture its view shows; empty for an empty slot.
    std::array<QRect, PageLayouts::kSlotCount> displayed;
    int walletColumns = 4;
    int walletRows = 7;
};

// Prints a page of the print window on a printer, each copy as a document of
// its own. Everything that can fail (paper, pictures, memory) is checked and
// made before the first document begins, so a failure leaves nothing
// half-printed; a printer that fails while a document is open has that
// document aborted, and a document the print system refuses (a queue that
// rejects jobs or is gone) is a failure too.
class LayoutPrinter {
public:
    enum class Outcome { Printed, PaperTooSmall, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString error;      // for Failed
        int documents = 0;  // documents the printer took
    };

    // The page in twips: the printer's whole paper.
    static QSize pageTwips(const QPrinter& printer);

    // Prints copies documents of the page. The printer's own copy count is
    // set to 1. Uses the full page (no margins).
    static Result print(QPrinter& printer, const PageRequest& page, int copies);
};
