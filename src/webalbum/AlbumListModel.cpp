/*
 * A flat table model over m_rows, where each Entry holds a display name and an AlbumRow with
 * title, caption and path. append adds a row with an empty title and caption, setTitle and
 * setCaption edit one cell and signal that cell, and rows() returns the AlbumRow parts in order,
 * without the names.
 */
#include "webalbum/AlbumListModel.h"

#include <QDir>

int AlbumListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children, which keeps the model a flat list.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AlbumListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AlbumListModel::data(const QModelIndex& index, int role) const
{
    // The display and tool tip roles give the same text, so a cut-off cell can be read in full
    // from its tool tip.
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const Entry& entry = m_rows.at(index.row());
    switch (index.column()) {
    case NameColumn:
        return entry.name;
    case TitleColumn:
        return entry.row.title;
    case CaptionColumn:
        return entry.row.caption;
    case PathColumn:
        // Only the displayed path uses native separators; rows() returns the path as it was
        // stored.
        return QDir::toNativeSeparators(entry.row.path);
    default:
        return {};
    }
}

QVariant AlbumListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const headings[] = {"Picture", "Title", "Caption", "Path"};
    // The headings follow the column order Picture, Title, Caption, Path; a section outside 0 to
    // ColumnCount - 1 gets no heading.
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(headings[section]) : QVariant();
}

void AlbumListModel::append(const QString& name, const QString& path)
{
    const int at = int(m_rows.size());
    // The invalid parent makes this a top-level row, inserted at the end; with three rows present
    // it becomes row 3.
    beginInsertRows({}, at, at);
    m_rows.append({name, {QString(), QString(), path}});
    endInsertRows();
}

void AlbumListModel::removeAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void AlbumListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void AlbumListModel::setTitle(int row, const QString& title)
{
    // row must be an existing row: unlike removeAt, this method does no bounds check.
    m_rows[row].row.title = title;
    emit dataChanged(index(row, TitleColumn), index(row, TitleColumn));
}

void AlbumListModel::setCaption(int row, const QString& caption)
{
    m_rows[row].row.caption = caption;
    emit dataChanged(index(row, CaptionColumn), index(row, CaptionColumn));
}

QList<AlbumRow> AlbumListModel::rows() const
{
    QList<AlbumRow> rows;
    rows.reserve(m_rows.size());
    for (const Entry& entry : m_rows)
        rows.append(entry.row);
    return rows;
}
