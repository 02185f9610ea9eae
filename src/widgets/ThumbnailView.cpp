/*
 * A QListView that owns its model and delegate and shows them as a wrapping black grid of
 * equal-size items, with single selection. The look is kept in m_look and handed to the delegate
 * and model only at construction and on each FillFromStrings. After every layout and every scroll,
 * updateSeenRange tells the model which rows meet the viewport, so it can load their thumbnails.
 * Selection changes are passed on as the selected file name, and the model's allMade as
 * allThumbsLoaded.
 */
#include "widgets/ThumbnailView.h"

#include "widgets/VisibleRows.h"

#include <QItemSelectionModel>
#include <QScrollBar>

ThumbnailView::ThumbnailView(QWidget* parent) : QListView(parent)
{
    setModel(&m_model);
    setItemDelegate(&m_delegate);
    // A wrapping grid of items of one size: laying out a long list costs
    // no measuring of every item.
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    // Uniform sizes let the view measure one item and use that size for all, which holds because
    // the delegate's sizeHint is the same for every index.
    setUniformItemSizes(true);
    setSpacing(2);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);

    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::Text, Qt::white);
    setPalette(colours);

    // The delegate needs a look before the first paint; later changes to m_look reach it only
    // through FillFromStrings.
    m_delegate.setLook(m_look);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit thumbSelectionChanged(SelectedThumbName()); });
    connect(&m_model, &ThumbnailModel::allMade, this, &ThumbnailView::allThumbsLoaded);
}

void ThumbnailView::setThumbWidth(int width)
{
    // Clamping to at least 1 pixel keeps the box, and so the item size and the image fitting, from
    // ever being empty.
    m_look.box.setWidth(qMax(1, width));
}

void ThumbnailView::setThumbHeight(int height)
{
    m_look.box.setHeight(qMax(1, height));
}

void ThumbnailView::FillFromStrings(const QStringList& paths)
{
    // The look is handed over before setFiles, so the layout that follows the model reset already
    // uses the new item size.
    m_delegate.setLook(m_look);
    m_model.setFiles(paths, m_look.box);
    scrollToTop();
}

QString ThumbnailView::SelectedThumbName() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : m_model.fileName(row);
}

int ThumbnailView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    // With single selection there is at most one selected index; -1 means none.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ThumbnailView::selectRow(int row)
{
    const QModelIndex index = m_model.index(row);
    // An out-of-range row gives an invalid index, and then no scrolling is done.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (index.isValid())
        scrollTo(index);
}

void ThumbnailView::updateGeometries()
{
    QListView::updateGeometries();
    // The seen range is computed after the base class lays out, so visualRect already returns the
    // new positions.
    updateSeenRange();
}

void ThumbnailView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // Likewise, the base class moves the contents first, so the search sees the scrolled
    // rectangles.
    updateSeenRange();
}

void ThumbnailView::updateSeenRange()
{
    const VisibleRows seen = VisibleRows::of(*this);
    // Before the first layout nothing is seen yet.
    if (!seen.isEmpty())
        m_model.setSeenRange(seen.first, seen.last);
}
