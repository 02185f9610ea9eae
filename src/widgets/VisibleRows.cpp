/*
 * Finds the first and last child rows of root whose rectangles meet the viewport, using two binary
 * searches over rows in layout order. The result is empty when there is no model, no rows or no
 * layout yet.
 */
#include "widgets/VisibleRows.h"

#include <QAbstractItemView>

VisibleRows VisibleRows::of(const QAbstractItemView& view, const QModelIndex& root)
{
    const QAbstractItemModel* model = view.model();
    const int count = model ? model->rowCount(root) : 0;
    if (count == 0)
        return {};
    const int height = view.viewport()->height();
    // Items not laid out yet have no rectangle; they count as below the viewport.
    const auto rectOf = [&](int row) { return view.visualRect(model->index(row, 0, root)); };
    // The first search finds the first row not wholly above the viewport; a row without a
    // rectangle also stops it.
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const QRect rect = rectOf(middle);
        if (rect.isValid() && rect.bottom() < 0)
            low = middle + 1;
        else
            high = middle;
    }
    const int first = low;
    high = count;
    // The second search starts at first and finds the first row whose top lies below the viewport.
    // Example: rows 30 high with tops at -10, 20, 50, 80 and 110 in a viewport 100 high give first
    // 0 and last 3.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const QRect rect = rectOf(middle);
        if (rect.isValid() && rect.top() <= height)
            low = middle + 1;
        else
            high = middle;
    }
    const int last = low - 1;
    // If the first row has no rectangle, nothing has been laid out yet, so the range is empty.
    if (last < first || !rectOf(first).isValid())
        return {};
    return {first, last};
}
