/*
 * A dialog for picking mail recipients: an editable grid of book addresses on the left, groups in
 * the middle, and the send list on the right. The constructor builds the widgets and loads
 * addresses and groups only when the book opens. Each grid row keeps its book rowid in the address
 * item's user data, and cellEdited writes user edits to the book row by row. m_filling is set
 * around each change the code makes to the grid, so cellEdited ignores it. Rows put into the send
 * list are remembered by rowid in m_marked and coloured, and OK hands the joined send list to the
 * shared state.
 */
#include "mail/frmAddresses.h"

#include "core/AppState.h"
#include "core/Messages.h"

#include "widgets/NamedWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Applied by markRow, both when a row is added to the send list and again on each reload for rows
// in m_marked.
const QColor kMarked(0, 255, 255);   // cyan: already in the send list

} // namespace

frmAddresses::frmAddresses(AppState& state, const QString& programFolder, Messages& messages, QWidget* parent)
    : QDialog(parent), m_state(state), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Email Address Setup"));
    buildLayout();
    QString error;
    m_usable = m_book.open(programFolder, &error);
    // When the book cannot be opened the warning is shown and the grid and group list stay empty.
    if (!m_usable) {
        m_messages.show(error, Messages::Icon::Warning);
        return;
    }
    // Starts with an empty prefix in the address column.
    LoadAddresses(AddressBook::Column::EmailAddress, {});
    LoadGroups();
}

void frmAddresses::buildLayout()
{
    auto* layout = new QGridLayout(this);
    auto* title = new QLabel(QStringLiteral("Lumivo Address Book"), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title, 0, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Email Address Book"), this), 1, 0);

    auto* left = new QVBoxLayout;
    auto* filters = new QHBoxLayout;
    filterAddress = new QLineEdit(this);
    filterAddress->setObjectName(QStringLiteral("filterAddress"));
    filterAddress->setPlaceholderText(QStringLiteral("Email Address"));
    filterName = new QLineEdit(this);
    filterName->setObjectName(QStringLiteral("filterName"));
    filterName->setPlaceholderText(QStringLiteral("Email Name"));
    filters->addWidget(filterAddress);
    filters->addWidget(filterName);
    left->addLayout(filters);
    LMVEmail = new QTableWidget(0, 2, this);
    LMVEmail->setObjectName(QStringLiteral("LMVEmail"));
    LMVEmail->setHorizontalHeaderLabels({QStringLiteral("Email Address"), QStringLiteral("Email Name")});
    LMVEmail->setSelectionBehavior(QAbstractItemView::SelectRows);
    LMVEmail->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    LMVEmail->verticalHeader()->hide();
    left->addWidget(LMVEmail);
    auto* rowButtons = new QHBoxLayout;
    QPushButton* addRow = named<QPushButton>(this, "AddButton", QStringLiteral("Add LMV"));
    QPushButton* deleteRow = named<QPushButton>(this, "DeleteButton", QStringLiteral("Delete"));
    rowButtons->addWidget(addRow);
    rowButtons->addWidget(deleteRow);
    rowButtons->addStretch();
    left->addLayout(rowButtons);
    layout->addLayout(left, 2, 0);

    auto* middle = new QVBoxLayout;
    QPushButton* addEmail = named<QPushButton>(this, "AddEmail", QStringLiteral("Add ->"));
    QPushButton* remove = named<QPushButton>(this, "Remove", QStringLiteral("<- Remove"));
    QPushButton* clear = named<QPushButton>(this, "ClearList", QStringLiteral("Clear Send List"));
    middle->addStretch();
    middle->addWidget(addEmail);
    middle->addWidget(remove);
    middle->addWidget(clear);
    middle->addStretch();
    auto* groups = new QGroupBox(QStringLiteral("Groups"), this);
    auto* groupLayout = new QVBoxLayout(groups);
    EmailGroups = new QListWidget(groups);
    EmailGroups->setObjectName(QStringLiteral("EmailGroups"));
    groupLayout->addWidget(EmailGroups);
    QPushButton* select = named<QPushButton>(groups, "AddGroup", QStringLiteral("Select"));
    groupLayout->addWidget(select);
    NewGroup = new QLineEdit(groups);
    NewGroup->setObjectName(QStringLiteral("NewGroup"));
    NewGroup->setPlaceholderText(QStringLiteral("New group name"));
    groupLayout->addWidget(NewGroup);
    QPushButton* create = named<QPushButton>(groups, "CreateGroup", QStringLiteral("Create/Add"));
    groupLayout->addWidget(create);
    middle->addWidget(groups);
    layout->addLayout(middle, 2, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Send To:"), this));
    EmailList = new QListWidget(this);
    EmailList->setObjectName(QStringLiteral("EmailList"));
    right->addWidget(EmailList);
    layout->addLayout(right, 2, 2);

    auto* okCancel = new QHBoxLayout;
    QPushButton* ok = named<QPushButton>(this, "OK", QStringLiteral("OK"));
    QPushButton* cancel = named<QPushButton>(this, "Cancel", QStringLiteral("Cancel"));
    okCancel->addStretch();
    okCancel->addWidget(ok);
    okCancel->addWidget(cancel);
    layout->addLayout(okCancel, 3, 0, 1, 3);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 2);
    resize(980, 540);

    // textEdited fires only on typing, not on setText or clear, so clearing the other box in
    // filterTyped does not start a second filter.
    connect(filterAddress, &QLineEdit::textEdited, this,
            [this](const QString& text) { filterTyped(AddressBook::Column::EmailAddress, text); });
    connect(filterName, &QLineEdit::textEdited, this,
            [this](const QString& text) { filterTyped(AddressBook::Column::TextName, text); });
    // itemChanged also fires for changes made in code, which is why those changes set m_filling.
    connect(LMVEmail, &QTableWidget::itemChanged, this, &frmAddresses::cellEdited);
    connect(addEmail, &QPushButton::clicked, this, &frmAddresses::AddEmailClicked);
    connect(remove, &QPushButton::clicked, this, &frmAddresses::RemoveClicked);
    connect(clear, &QPushButton::clicked, this, &frmAddresses::ClearListClicked);
    connect(select, &QPushButton::clicked, this, &frmAddresses::AddGroupClicked);
    connect(create, &QPushButton::clicked, this, &frmAddresses::CreateGroupClicked);
    connect(addRow, &QPushButton::clicked, this, &frmAddresses::AddButtonClicked);
    connect(deleteRow, &QPushButton::clicked, this, &frmAddresses::DeleteButtonClicked);
    connect(ok, &QPushButton::clicked, this, &frmAddresses::OkClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAddresses::filterTyped(AddressBook::Column column, const QString& text)
{
    // Typing in one column's box empties the other's.
    QLineEdit* other = column == AddressBook::Column::EmailAddress ? filterName : filterAddress;
    QLineEdit* own = column == AddressBook::Column::EmailAddress ? filterAddress : filterName;
    other->clear();
    if (own->text() != text)
        own->setText(text);
    // The grid shows the book's entries whose given column starts with the typed text.
    LoadAddresses(column, text);
}

void frmAddresses::tellUnreadable()
{
    m_messages.show(QStringLiteral("The address book %1 cannot be read: %2").arg(m_book.file(), m_book.lastError()),
                    Messages::Icon::Warning);
}

void frmAddresses::LoadAddresses(AddressBook::Column column, const QString& prefix)
{
    // A list that cannot be read is told, and the grid keeps what it showed.
    const std::optional<QList<AddressBook::Entry>> found = m_book.addresses(column, prefix);
    if (!found) {
        tellUnreadable();
        return;
    }
    const QList<AddressBook::Entry>& entries = *found;
    // Creating items emits itemChanged; the flag keeps cellEdited from writing them back to the
    // book.
    m_filling = true;
    LMVEmail->clearContents();
    LMVEmail->setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        const AddressBook::Entry& entry = entries.at(row);
        auto* address = new QTableWidgetItem(entry.address);
        // The rowid is stored on the address item; rowidAt reads it back from column 0.
        address->setData(Qt::UserRole, entry.rowid);
        LMVEmail->setItem(row, 0, address);
        LMVEmail->setItem(row, 1, new QTableWidgetItem(entry.name));
        // The mark follows rowids rather than row indexes, so it survives filtering and reloading.
        if (m_marked.contains(entry.rowid))
            markRow(row);
    }
    if (!entries.isEmpty())
        LMVEmail->setCurrentCell(0, 0);
    m_filling = false;
}

void frmAddresses::LoadGroups()
{
    const std::optional<QStringList> groups = m_book.groups();
    if (!groups) {
        tellUnreadable();
        return;
    }
    EmailGroups->clear();
    EmailGroups->addItems(*groups);
    if (EmailGroups->count() > 0)
        EmailGroups->setCurrentRow(0);
}

qint64 frmAddresses::rowidAt(int row) const
{
    const QTableWidgetItem* item = LMVEmail->item(row, 0);
    // A missing item gives 0, the same value as a row not yet in the file.
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

int frmAddresses::rowOf(qint64 rowid) const
{
    for (int row = 0; row < LMVEmail->rowCount(); ++row) {
        if (rowidAt(row) == rowid)
            return row;
    }
    return -1;
}

void frmAddresses::markRow(int row)
{
    // Both cells of the row are coloured, address and name.
    for (int column = 0; column < 2; ++column) {
        if (QTableWidgetItem* item = LMVEmail->item(row, column))
            item->setBackground(kMarked);
    }
}

QString frmAddresses::cellText(int row, int column) const
{
    const QTableWidgetItem* item = LMVEmail->item(row, column);
    return item ? item->text() : QString();
}

void frmAddresses::setRowid(int row, qint64 rowid)
{
    m_filling = true;
    // setData emits itemChanged, so the flag keeps this from counting as an edit; the row must
    // have its column 0 item.
    LMVEmail->item(row, 0)->setData(Qt::UserRole, rowid);
    m_filling = false;
}

void frmAddresses::cellEdited(QTableWidgetItem* item)
{
    if (m_filling || !item)
        return;
    // A row reaches the file with its first typed text, and leaves it when
    // both its cells are emptied: the file keeps no empty rows.
    const int row = item->row();
    const qint64 rowid = rowidAt(row);
    const bool empty = cellText(row, 0).isEmpty() && cellText(row, 1).isEmpty();
    bool saved = true;
    // A rowid of 0 or less is a row not yet in the file, like a new row from AddButtonClicked: an
    // empty row stays unsaved, and the first text adds it.
    if (rowid <= 0) {
        if (empty)
            return;
        // addRow gives the new rowid, which is above 0 on success and is stored so later edits
        // update that row.
        const qint64 added = m_book.addRow(cellText(row, 0), cellText(row, 1));
        saved = added > 0;
        if (saved)
            setRowid(row, added);
    } else if (empty) {
        // After deletion the rowid goes back to 0, so typing into the row again adds it anew.
        saved = m_book.deleteRow(rowid);
        if (saved)
            setRowid(row, 0);
    } else {
        // Only the edited column is written, from the item's own text.
        const auto column = item->column() == 0 ? AddressBook::Column::EmailAddress : AddressBook::Column::TextName;
        saved = m_book.setValue(rowid, column, item->text());
    }
    if (!saved)
        m_messages.show(QStringLiteral("The address could not be saved: %1").arg(m_book.lastError()),
                        Messages::Icon::Warning);
}

void frmAddresses::appendToSendList(const QString& name, const QString& address)
{
    // The list widget gets exactly the SendList entry, so row i of EmailList and entry i of
    // m_sendList stay the same; RemoveClicked relies on this.
    EmailList->addItem(m_sendList.append(name, address));
}

void frmAddresses::AddEmailClicked()
{
    QList<int> rows;
    // With whole-row selection every selected row is taken; with no selection the current row is
    // used.
    for (const QModelIndex& index : LMVEmail->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty() && LMVEmail->currentRow() >= 0)
        rows << LMVEmail->currentRow();
    // Sorting makes the send list follow the grid's order, not the order of selection.
    std::sort(rows.begin(), rows.end());
    for (const int row : rows) {
        const qint64 rowid = rowidAt(row);
        // A row already marked is skipped, so it enters the send list once.
        if (m_marked.contains(rowid))
            continue;
        const QString address = LMVEmail->item(row, 0) ? LMVEmail->item(row, 0)->text().trimmed() : QString();
        if (address.isEmpty())
            continue;
        m_marked.insert(rowid);
        // Changing the background emits itemChanged, so the flag keeps cellEdited out.
        m_filling = true;
        markRow(row);
        m_filling = false;
        appendToSendList(LMVEmail->item(row, 1) ? LMVEmail->item(row, 1)->text() : QString(), address);
    }
    if (EmailList->count() > 0)
        EmailList->setCurrentRow(EmailList->count() - 1);
}

void frmAddresses::RemoveClicked()
{
    const int row = EmailList->currentRow();
    if (row < 0)
        return;
    m_sendList.removeAt(row);
    // The same index is removed from both lists, which keeps them in step.
    delete EmailList->takeItem(row);
    // The previous entry becomes current; removing row 0 gives -1, leaving none current.
    EmailList->setCurrentRow(row - 1);
}

void frmAddresses::ClearListClicked()
{
    m_sendList.clear();
    EmailList->clear();
}

void frmAddresses::AddGroupClicked()
{
    const QListWidgetItem* group = EmailGroups->currentItem();
    if (!group)
        return;
    const std::optional<QList<AddressBook::Member>> members = m_book.members(group->text());
    if (!members) {
        tellUnreadable();
        return;
    }
    for (const AddressBook::Member& member : *members) {
        // lacks compares addresses only, so a member whose address is already listed is skipped
        // under any name; repeats within the group are skipped too, because each member is
        // appended before the next is checked.
        if (m_sendList.lacks(member.address))
            appendToSendList(member.name, member.address);
    }
}

void frmAddresses::CreateGroupClicked()
{
    // A typed name wins; an empty box means the selected group, after a confirmation.
    const QString typed = NewGroup->text().trimmed();
    QString target = typed;
    bool answeredYes = false;
    if (typed.isEmpty()) {
        const QListWidgetItem* selected = EmailGroups->currentItem();
        if (!selected)
            return;
        target = selected->text();
        if (m_messages.ask(QStringLiteral("Do you want to add new members to the ") + target + QStringLiteral(" group?"),
                           Messages::Buttons::YesNo) != Messages::Answer::Yes)
            return;
        // Remembers the first Yes so the existing-group question below is not asked again.
        answeredYes = true;
    }
    if (!m_book.hasGroup(target)) {
        if (!m_book.createGroup(target)) {
            m_messages.show(QStringLiteral("The group could not be created: %1").arg(m_book.lastError()),
                            Messages::Icon::Warning);
            return;
        }
        // The name box is cleared and the group list reloaded only when a group was created.
        NewGroup->clear();
        LoadGroups();
    } else if (!answeredYes
               && m_messages.ask(QStringLiteral("This group already exists, Do you want to add new members to this group?"),
                                 Messages::Buttons::YesNo) != Messages::Answer::Yes) {
        return;
    }
    // Every send list entry becomes a member; the loop stops at the first failure, after the
    // entries before it were passed to the book.
    for (const QString& entry : m_sendList.entries()) {
        const MailAddress member = SendList::member(entry);
        if (!m_book.addMember(target, {member.name, member.address})) {
            m_messages.show(QStringLiteral("The group member could not be saved: %1").arg(m_book.lastError()),
                            Messages::Icon::Warning);
            return;
        }
    }
}

void frmAddresses::AddButtonClicked()
{
    // The new row has no rowid until something is typed into it.
    m_filling = true;
    // The new row goes at the end of the grid.
    const int row = LMVEmail->rowCount();
    LMVEmail->insertRow(row);
    auto* address = new QTableWidgetItem;
    // The rowid 0 marks the row as unsaved; cellEdited adds it to the book on its first text.
    address->setData(Qt::UserRole, qint64(0));
    LMVEmail->setItem(row, 0, address);
    LMVEmail->setItem(row, 1, new QTableWidgetItem);
    m_filling = false;
    LMVEmail->setFocus();
    LMVEmail->setCurrentCell(row, 0);
    // The address cell opens for typing straight away.
    LMVEmail->editItem(address);
}

void frmAddresses::DeleteButtonClicked()
{
    const int row = LMVEmail->currentRow();
    if (row < 0)
        return;
    const qint64 rowid = rowidAt(row);
    // A row with rowid 0 was never saved and is only removed from the grid; a saved row stays in
    // the grid when its deletion fails.
    if (rowid > 0 && !m_book.deleteRow(rowid)) {
        m_messages.show(QStringLiteral("The address could not be deleted: %1").arg(m_book.lastError()),
                        Messages::Icon::Warning);
        return;
    }
    m_filling = true;
    // Removing the row emits no edit that should reach the book, so the flag is set.
    LMVEmail->removeRow(row);
    m_filling = false;
}

void frmAddresses::OkClicked()
{
    // The entries joined by ","; an empty send list gives an empty string.
    m_state.DialogResult = m_sendList.joined();
    accept();
}
