#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <array>
#include <optional>

class QString;

// The five page layouts of the print window as plain arithmetic: where each
// slot's box stands on the page, how a slot's displayed part is cut to the
// box's proportions and where it lands in the box. Pages and boxes are in
// twips (1440 to the inch) until they are converted to the printer's device
// pixels; displayed parts are in picture pixels. Every division is done in
// floating point and rounded to the nearest whole number, a half to the even
// neighbour.
class PageLayouts {
public:
    enum Layout { ThreeByFive = 0, FourBySix = 1, FiveBySeven = 2, EightByTen = 3, Wallet = 4 };
    static constexpr int kLayoutCount = 5;
    static constexpr int kSlotCount = 4;
    // The smallest page every layout needs: 7 x 10 inches.
    static constexpr int kMinPageWidth = 10080;
    static constexpr int kMinPageHeight = 14400;

    // A box in twips as left, top, right, bottom (right and bottom are the
    // far edges, not the last pixel).
    struct Box {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Box&) const = default;
    };
    struct SlotBox {
        int slot = 0;  // 1 to 4
        Box box;
    };
    // One picture drawn on the page.
    struct Placement {
        int slot = 0;        // 1 to 4
        QRect source;        // the cut displayed part, picture pixels
        QRect destination;   // fitted into the box, device pixels
    };
    // What a page needs besides the displayed parts.
    struct Page {
        QSize twips;              // page width W and height H
        double dpiX = 1440.0;     // device pixels per inch
        double dpiY = 1440.0;
        int walletColumns = 4;
        int walletRows = 7;
    };

    // The slots a layout prints, in drawing order.
    static QList<int> slotsOf(Layout layout);
    // The caption of the layout's tab ("3 X 5", ...).
    static const char* caption(Layout layout);
    // True when the page is at least 7 x 10 inches.
    static bool paperFits(const QSize& pageTwips);

    // The boxes of the layout in drawing order; the wallet gives one box per
    // cell, row by row, all of slot 1.
    static QList<SlotBox> boxes(Layout layout, const QSize& pageTwips, int walletColumns = 4,
                                int walletRows = 7);
    // The displayed part cut to the proportions of the slot's box in the
    // layout: the bottom or the right-hand part is cut off, x and y stay.
    static QRect cut(Layout layout, int slot, const QRect& displayed);
    // Twips to device pixels at the resolution.
    static int twipsToDevice(int twips, double dpi);
    // The largest rectangle of the source's proportions in the box, centred.
    static QRect fit(const QRect& box, const QSize& source);

    // Every picture of the page: boxes, cut and fit. A slot whose displayed
    // part is empty is left out (it holds no picture).
    static QList<Placement> place(Layout layout, const Page& page,
                                  const std::array<QRect, kSlotCount>& displayed);

    // The wallet fields' ranges.
    static constexpr int kWalletColumnsMin = 2, kWalletColumnsMax = 5;
    static constexpr int kWalletRowsMin = 3, kWalletRowsMax = 8;
    // The number in a wallet field: a whole number within the range, blanks
    // around it allowed; nothing otherwise.
    static std::optional<int> walletCount(const QString& text, int minimum, int maximum);

    static int roundHalfEven(double value);
};
