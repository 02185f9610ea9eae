#include "printing/PageLayouts.h"

#include <QString>

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace {

constexpr double kTwipsPerInch = 1440.0;

// The proportions a box cuts a displayed part to. An upright box shortens a
// part that is too tall, a lying box one that is too wide; the other case
// is left uncut.
struct CutRule {
    double width;
    double height;
    bool upright;
};

constexpr CutRule kThreeByFive{3.5, 5.0, true};
constexpr CutRule kFourBySixUpright{4.0, 6.0, true};
constexpr CutRule kFourBySixLying{6.0, 4.0, false};
constexpr CutRule kFiveBySeven{7.0, 5.0, false};
constexpr CutRule kEightByTen{8.0, 10.0, true};

// A box relative to the page centre (cx, cy) or to the page's top left.
struct BoxSpec {
    int slot;
    bool centred;
    int left, top, right, bottom;
};

// "3 X 5": a 2 x 2 block of 7 x 10 inches centred on the page.
constexpr BoxSpec kThreeByFiveBoxes[] = {
    {1, true, -5040, -7200, 0, 0},
    {2, true, 0, -7200, 5040, 0},
    {3, true, -5040, 0, 0, 7200},
    {4, true, 0, 0, 5040, 7200},
};
// "4 X 6": two upright pictures at the top, centred across the page, and a
// lying one below from the left edge of the first to 2 inches right of centre.
// Only the horizontal positions follow the centre.
constexpr BoxSpec kFourBySixBoxes[] = {
    {1, true, -5760, 0, 0, 8640},
    {2, true, 0, 0, 5760, 8640},
    {3, true, -5760, 8640, 2880, 14400},
};
constexpr BoxSpec kFiveBySevenBoxes[] = {
    {1, false, 0, 0, 10080, 7200},
    {2, false, 0, 7200, 10080, 14400},
};
constexpr BoxSpec kEightByTenBoxes[] = {
    {1, false, 0, 0, 11520, 14400},
};

template <std::size_t N>
QList<PageLayouts::SlotBox> placeBoxes(const BoxSpec (&specs)[N], int cx, int cy, bool verticalFromCentre)
{
    QList<PageLayouts::SlotBox> result;
    for (const BoxSpec& spec : specs) {
        const int dx = spec.centred ? cx : 0;
        const int dy = spec.centred && verticalFromCentre ? cy : 0;
        result.append(PageLayouts::SlotBox{spec.slot, {spec.left + dx, spec.top + dy, spec.right + dx, spec.bottom + dy}});
    }
    return result;
}

CutRule cutRule(PageLayouts::Layout layout, int slot)
{
    switch (layout) {
    case PageLayouts::ThreeByFive: return kThreeByFive;
    case PageLayouts::FourBySix: return slot == 3 ? kFourBySixLying : kFourBySixUpright;
    case PageLayouts::FiveBySeven: return kFiveBySeven;
    case PageLayouts::EightByTen: return kEightByTen;
    case PageLayouts::Wallet: break;
    }
    // Every wallet cell cuts to 4 : 6 upright, whatever the cell's shape.
    return kFourBySixUpright;
}

} // namespace

int PageLayouts::roundHalfEven(double value)
{
    // Under the default rounding mode nearbyint takes a half to the even neighbour.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return int(rounded);
}

QList<int> PageLayouts::slotsOf(Layout layout)
{
    switch (layout) {
    case ThreeByFive: return {1, 2, 3, 4};
    case FourBySix: return {1, 2, 3};
    case FiveBySeven: return {1, 2};
    case EightByTen:
    case Wallet: break;
    }
    return {1};
}

const char* PageLayouts::caption(Layout layout)
{
    static constexpr const char* kCaptions[kLayoutCount] = {"3 X 5", "4 X 6", "5 X 7", "8 X 10", "Wallet"};
    return kCaptions[std::clamp(int(layout), 0, kLayoutCount - 1)];
}

bool PageLayouts::paperFits(const QSize& pageTwips)
{
    return pageTwips.width() >= kMinPageWidth && pageTwips.height() >= kMinPageHeight;
}

QList<PageLayouts::SlotBox> PageLayouts::boxes(Layout layout, const QSize& pageTwips, int walletColumns,
                                               int walletRows)
{
    const double width = pageTwips.width();
    const double height = pageTwips.height();
    const int cx = roundHalfEven(width / 2.0);
    const int cy = roundHalfEven(height / 2.0);
    switch (layout) {
    case ThreeByFive: return placeBoxes(kThreeByFiveBoxes, cx, cy, true);
    case FourBySix: return placeBoxes(kFourBySixBoxes, cx, cy, false);
    case FiveBySeven: return placeBoxes(kFiveBySevenBoxes, cx, cy, false);
    case EightByTen: return placeBoxes(kEightByTenBoxes, cx, cy, false);
    case Wallet: break;
    }
    QList<SlotBox> cells;
    if (walletColumns <= 0 || walletRows <= 0)
        return cells;
    const double cellWidth = width / walletColumns;
    const double cellHeight = height / walletRows;
    for (int r = 1; r <= walletRows; ++r) {
        for (int c = 1; c <= walletColumns; ++c) {
            const int right = roundHalfEven(cellWidth * c);
            const int bottom = roundHalfEven(cellHeight * r);
            cells.append(SlotBox{1, {roundHalfEven(right - cellWidth), roundHalfEven(bottom - cellHeight), right, bottom}});
        }
    }
    return cells;
}

QRect PageLayouts::cut(Layout layout, int slot, const QRect& displayed)
{
    if (displayed.isEmpty())
        return displayed;
    const CutRule rule = cutRule(layout, slot);
    const double w = displayed.width();
    const double h = displayed.height();
    QRect result = displayed;
    if (rule.upright) {
        // Too tall for the box: the bottom rows go.
        const int scaledHeight = roundHalfEven(h * rule.width);
        const double scaledWidth = w * rule.height;
        if (scaledWidth < scaledHeight)
            result.setHeight(int(h) - roundHalfEven((scaledHeight - scaledWidth) / rule.width));
    } else {
        // Too wide for the box: the right-hand columns go.
        const double scaledWidth = w * rule.height;
        const double scaledHeight = h * rule.width;
        if (scaledWidth > scaledHeight)
            result.setWidth(int(w) - roundHalfEven((scaledWidth - scaledHeight) / rule.height));
    }
    // A part of a pixel or two can round away; keep at least one.
    result.setWidth(std::max(1, result.width()));
    result.setHeight(std::max(1, result.height()));
    return result;
}

int PageLayouts::twipsToDevice(int twips, double dpi)
{
    return roundHalfEven(twips * dpi / kTwipsPerInch);
}

QRect PageLayouts::fit(const QRect& box, const QSize& source)
{
    if (box.isEmpty() || source.isEmpty())
        return {};
    const double scale = std::min(double(box.width()) / source.width(), double(box.height()) / source.height());
    const int width = std::clamp(roundHalfEven(source.width() * scale), 1, box.width());
    const int height = std::clamp(roundHalfEven(source.height() * scale), 1, box.height());
    return QRect(box.left() + roundHalfEven((box.width() - width) / 2.0),
                 box.top() + roundHalfEven((box.height() - height) / 2.0), width, height);
}

QList<PageLayouts::Placement> PageLayouts::place(Layout layout, const Page& page,
                                                 const std::array<QRect, kSlotCount>& displayed)
{
    QList<Placement> placements;
    for (const SlotBox& slotBox : boxes(layout, page.twips, page.walletColumns, page.walletRows)) {
        const QRect& part = displayed.at(std::size_t(slotBox.slot - 1));
        if (part.isEmpty())
            continue;
        const int left = twipsToDevice(slotBox.box.left, page.dpiX);
        const int top = twipsToDevice(slotBox.box.top, page.dpiY);
        const int right = twipsToDevice(slotBox.box.right, page.dpiX);
        const int bottom = twipsToDevice(slotBox.box.bottom, page.dpiY);
        // The box spans right - left + 1 by bottom - top + 1 device pixels.
        const QRect box(left, top, right - left + 1, bottom - top + 1);
        const QRect source = cut(layout, slotBox.slot, part);
        placements.append(Placement{slotBox.slot, source, fit(box, source.size())});
    }
    return placements;
}

std::optional<int> PageLayouts::walletCount(const QString& text, int minimum, int maximum)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}
