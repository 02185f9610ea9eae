#pragma once

#include "mail/AddressBook.h"
#include "mail/SendList.h"

#include <QDialog>
#include <QSet>

struct AppState;
class Messages;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// "Email Address Setup": the addresses of em.mdb, filtered as the user types
// in the header boxes, the groups, and the send list that OK hands back in
// DialogResult (entries joined by ","). Cancel leaves DialogResult alone.
// Edits in the grid, "Add LMV" and "Delete" go straight to the file; a
// row added with "Add LMV" reaches it with the first text typed into it.
class frmAddresses : public QDialog {
    Q_OBJECT
public:
    frmAddresses(AppState& state, const QString& programFolder, Messages& messages, QWidget* parent = nullptr);

    // False when the book could not be opened (the user has been told).
    bool isUsable() const { return m_usable; }

    // The header filter: the text of a column's box after a key.
    void filterTyped(AddressBook::Column column, const QString& text);
    void AddEmailClicked();
    void RemoveClicked();
    void ClearListClicked();
    void AddGroupClicked();
    void CreateGroupClicked();
    void AddButtonClicked();
    void DeleteButtonClicked();
    void OkClicked();

    const SendList& sendList() const { return m_sendList; }
    // The grid row showing a rowid, or -1.
    int rowOf(qint64 rowid) const;

    QLineEdit* filterAddress = nullptr;
    QLineEdit* filterName = nullptr;
    QTableWidget* LMVEmail = nullptr;
    QListWidget* EmailGroups = nullptr;
    QListWidget* EmailList = nullptr;
    QLineEdit* NewGroup = nullptr;

private:
    void buildLayout();
    void LoadAddresses(AddressBook::Column column, const QString& prefix);
    void LoadGroups();
    void cellEdited(QTableWidgetItem* item);
    QString cellText(int row, int column) const;
    void setRowid(int row, qint64 rowid);
    // The book could not be read: the user is told why.
    void tellUnreadable();
    void appendToSendList(const QString& name, const QString& address);
    qint64 rowidAt(int row) const;
    void markRow(int row);

    AppState& m_state;
    Messages& m_messages;
    AddressBook m_book;
    SendList m_sendList;
    QSet<qint64> m_marked;
    bool m_usable = false;
    bool m_filling = false;
};
