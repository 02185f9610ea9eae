#pragma once

#include <QModelIndex>

class QAbstractItemView;

// The rows of a view on screen, for views whose items follow each other
// row by row (lists and wrapping grids in a fixed order): two binary
// searches over the items' rectangles, so a list of any length costs the same.
struct VisibleRows {
    int first = 0;
    int last = -1;   // first > last: none (also before the view is laid out)

    bool isEmpty() const { return first > last; }

    // The children of root in the view's model that meet its viewport.
    static VisibleRows of(const QAbstractItemView& view, const QModelIndex& root = QModelIndex());
};
