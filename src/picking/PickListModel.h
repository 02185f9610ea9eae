#pragma once

#include "widgets/FileBrowserPanel.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

// The list of pictures a picker has gathered: names for the list view, full
// paths for the program. Appends arrive in batches, so that a folder of tens
// of thousands of files reaches the view in one update.
class PickListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Appends the entries after the present ones; an empty batch changes nothing.
    void append(const QList<PickedFile>& entries);
    // Removes one entry; a row outside the list is ignored.
    void removeAt(int row);
    void clear();

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<PickedFile>& entries() const { return m_entries; }
    QStringList paths() const;
    QStringList names() const;

private:
    QList<PickedFile> m_entries;
};
