#pragma once

#include "webalbum/AlbumPageGenerator.h"

#include <QAbstractTableModel>
#include <QList>

// The album list: one row per picture with the file name as the folder
// view shows it, the title, the caption and the full path, in the order
// the page will show them. The same picture may be listed more than once.
class AlbumListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, TitleColumn, CaptionColumn, PathColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Appends a row with an empty title and caption.
    void append(const QString& name, const QString& path);
    void removeAt(int row);
    void clear();
    void setTitle(int row, const QString& title);
    void setCaption(int row, const QString& caption);

    QString name(int row) const { return m_rows.at(row).name; }
    const AlbumRow& row(int row) const { return m_rows.at(row).row; }
    QList<AlbumRow> rows() const;
    bool isEmpty() const { return m_rows.isEmpty(); }

private:
    struct Entry {
        QString name;
        AlbumRow row;
    };
    QList<Entry> m_rows;
};
