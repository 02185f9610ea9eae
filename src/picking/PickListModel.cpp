/*
 * A flat list model over PickedFile entries: rows exist only under the invalid root, and data
 * returns the name for display and the path for both the tooltip and PathRole. Insertions, single
 * removals and clears are wrapped in the matching begin and end calls, so attached views stay in
 * step. An empty batch or a clear of an empty list sends no notification.
 */
#include "picking/PickListModel.h"

int PickListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PickListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const PickedFile& entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return entry.name;
    case Qt::ToolTipRole:
    case PathRole:
        return entry.path;
    default:
        return {};
    }
}

void PickListModel::append(const QList<PickedFile>& entries)
{
    if (entries.isEmpty())
        return;
    const int first = count();
    // For 3 entries appended to a list of 5, the new rows are announced as 5 to 7, the last being
    // first + size - 1.
    beginInsertRows(QModelIndex(), first, first + int(entries.size()) - 1);
    m_entries.append(entries);
    endInsertRows();
}

void PickListModel::removeAt(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.removeAt(row);
    endRemoveRows();
}

void PickListModel::clear()
{
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

QStringList PickListModel::paths() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const PickedFile& entry : m_entries)
        result.append(entry.path);
    return result;
}

QStringList PickListModel::names() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const PickedFile& entry : m_entries)
        result.append(entry.name);
    return result;
}
