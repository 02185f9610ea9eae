/*
 * Drives the address book window against a real SQLite file in a fresh temporary folder for each
 * test, checking both what the window shows and what reached the file. Each test builds the file
 * through makeBook or FileCheck, opens frmAddresses on the folder, and calls its slot methods
 * directly in the order a user's clicks would. It then reads the file back through a separate
 * FileCheck connection. RecordingMessages plays the user: it keeps each text the window shows and
 * hands back answers queued before a question. The window's connection is held by AddressBook, so
 * cleanup closes it after every test, before init replaces the folder.
 */
#include "core/AppState.h"
#include "core/Messages.h"
#include "mail/AddressBook.h"
#include "mail/SendList.h"
#include "mail/frmAddresses.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A second connection to the same file, to see what reached it.
class FileCheck {
public:
    explicit FileCheck(const QString& file)
    {
        // The connection name is fixed, so only one FileCheck can be open at a time; the tests
        // always let one go out of scope before making the next.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(file);
        // The result of open is not checked; a failed open shows up later as exec returning false
        // or column returning an empty list.
        m_db.open();
    }
    ~FileCheck()
    {
        m_db.close();
        // The handle is dropped before removeDatabase, because Qt warns and keeps the connection
        // in use while any QSqlDatabase still refers to it.
        m_db = {};
        QSqlDatabase::removeDatabase(m_name);
    }
    // Values are bound by position, in the order given, one per question mark. Returns false if
    // preparing or running fails, which callers turn into a test failure through QVERIFY.
    bool exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(m_db);
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        return query.exec();
    }
    // Returns the first column of every result row as text, in result order. A failing query gives
    // an empty list rather than an error, so it surfaces as a mismatch in the following QCOMPARE;
    // a NULL value also becomes an empty string.
    QStringList column(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(m_db);
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        QStringList list;
        if (query.exec()) {
            while (query.next())
                list << query.value(0).toString();
        }
        return list;
    }

private:
    QString m_name = QStringLiteral("check");
    QSqlDatabase m_db;
};

// Reads one grid column top to bottom; a cell with no item counts as an empty string, so the list
// always has one entry per row.
QStringList gridColumn(const frmAddresses& book, int column)
{
    QStringList texts;
    for (int row = 0; row < book.LMVEmail->rowCount(); ++row)
        texts << (book.LMVEmail->item(row, column) ? book.LMVEmail->item(row, column)->text() : QString());
    return texts;
}

// Makes the grid row of an address the active one.
void activate(frmAddresses& book, const QString& address)
{
    // Every row whose first cell equals the address is made current in turn. With duplicates the
    // last one wins, and with no match nothing new becomes current.
    book.LMVEmail->clearSelection();
    for (int row = 0; row < book.LMVEmail->rowCount(); ++row) {
        if (book.LMVEmail->item(row, 0)->text() == address)
            book.LMVEmail->setCurrentCell(row, 0);
    }
}

// Item texts in display order, so the send list and group list can be compared whole.
QStringList listTexts(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

} // namespace

class TestAddressBook : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createsTheBookWhenMissing();
    void listsAndFiltersAsTheUserTypes();
    void prefixesAreTakenLiterally_data();
    void prefixesAreTakenLiterally();
    void editsAddsAndDeletesReachTheFile();
    void sendListAndHandBack();
    void groupsSelectWholeAddresses();
    void createAndAddToGroups();
    void lockedByAnotherProgramIsTold();
    void addedRowsThatStayEmptyLeaveNothing();

private:
    // The window is given only the folder; the tests expect it to open this file name inside it.
    QString bookFile() const { return m_dir->filePath(QStringLiteral("em.mdb")); }
    void addAddress(FileCheck& file, const QString& address, const QString& name)
    {
        // Rows are stored in call order, which the ORDER BY rowid checks rely on.
        QVERIFY(file.exec(QStringLiteral("INSERT INTO EM (EmailAddress, TextName) VALUES (?, ?)"), {address, name}));
    }
    // An address book file with the EM table as the user brings it.
    void makeBook(const QList<QPair<QString, QString>>& rows)
    {
        FileCheck file(bookFile());
        // Only the EM table is made, with no key column, so identical rows can exist. The group
        // tables are left for the window to create or for a test to add by hand.
        QVERIFY(file.exec(QStringLiteral("CREATE TABLE EM (EmailAddress TEXT, TextName TEXT)")));
        // One transaction around all the inserts keeps a 601-row book quick to build.
        QVERIFY(file.exec(QStringLiteral("BEGIN")));
        for (const auto& [address, name] : rows)
            addAddress(file, address, name);
        QVERIFY(file.exec(QStringLiteral("COMMIT")));
    }

    // A new temporary folder per test means each test starts with no address book file; replacing
    // the pointer deletes the previous folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    AppState m_state;
    // Cleared in init, so message counts and queued answers belong to one test only.
    RecordingMessages m_messages;
};

void TestAddressBook::init()
{
    // Assigning the new folder deletes the previous test's folder, after cleanup has already
    // closed the window's connection to it.
    m_dir = std::make_unique<QTemporaryDir>();
    m_state = AppState();
    m_messages.clear();
}

void TestAddressBook::cleanup()
{
    // Runs after every test function and data row, failed ones included, so the next test never
    // reuses a connection to a deleted file.
    AddressBook::closeConnection();
}

void TestAddressBook::createsTheBookWhenMissing()
{
    {
        // The window lives in its own scope, so it is gone before its connection is closed and the
        // file is inspected.
        frmAddresses book(m_state, m_dir->path(), m_messages);
        QVERIFY(book.isUsable());
        QCOMPARE(book.windowTitle(), QStringLiteral("Email Address Setup"));
        QCOMPARE(book.LMVEmail->rowCount(), 0);
    }
    AddressBook::closeConnection();
    FileCheck file(bookFile());
    // The names are sorted, so a missing file is expected to come back with EM and both group
    // tables, all created by the window on first open.
    QCOMPARE(file.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")),
             QStringList({QStringLiteral("EM"), QStringLiteral("GroupList"), QStringLiteral("GroupNames")}));

    // A folder where no file can be made: told, not usable.
    frmAddresses broken(m_state, m_dir->filePath(QStringLiteral("no/such/folder")), m_messages);
    // The parent folder does not exist, so no file can be made: exactly one message is shown and
    // the window refuses use.
    QVERIFY(!broken.isUsable());
    QCOMPARE(m_messages.count(), 1);
    QVERIFY(m_messages.last().startsWith(QLatin1String("The address book ")));
}

void TestAddressBook::listsAndFiltersAsTheUserTypes()
{
    // Names are zero-padded to three digits, so alphabetical order matches numeric order within
    // each prefix.
    QList<QPair<QString, QString>> rows;
    for (int i = 0; i < 300; ++i)
        rows.append({QStringLiteral("jo%1@example.org").arg(i), QStringLiteral("Jo %1").arg(i, 3, 10, QLatin1Char('0'))});
    for (int i = 0; i < 300; ++i)
        rows.append({QStringLiteral("x%1@example.org").arg(i), QStringLiteral("Xe %1").arg(i, 3, 10, QLatin1Char('0'))});
    rows.append({QStringLiteral("ann@example.org"), QStringLiteral("ann")});
    makeBook(rows);
    frmAddresses book(m_state, m_dir->path(), m_messages);
    // 601 rows are stored but only 500 are shown unfiltered. The lowercase single name sorts
    // before the capitalised ones, which shows that sorting ignores case.
    QCOMPARE(book.LMVEmail->rowCount(), 500);
    QCOMPARE(gridColumn(book, 1).first(), QStringLiteral("ann"));   // by name, case ignored
    QCOMPARE(gridColumn(book, 1).at(1), QStringLiteral("Jo 000"));

    // Each call gives the box's whole text, as after one keystroke. The second call replaces the
    // first, and a mixed-case prefix still matches, so matching ignores case. 300 names match, yet
    // 200 rows are expected.
    book.filterTyped(AddressBook::Column::TextName, QStringLiteral("j"));
    book.filterTyped(AddressBook::Column::TextName, QStringLiteral("jO"));
    QCOMPARE(book.LMVEmail->rowCount(), 200);
    const QStringList names = gridColumn(book, 1);
    QVERIFY(std::all_of(names.cbegin(), names.cend(), [](const QString& name) { return name.startsWith(QLatin1String("Jo ")); }));
    // Because of the padding, only numbers 290 to 299 start with this text, so exactly ten rows
    // come back, in order.
    book.filterTyped(AddressBook::Column::TextName, QStringLiteral("Jo 29"));
    QCOMPARE(gridColumn(book, 1), (QStringList{QStringLiteral("Jo 290"), QStringLiteral("Jo 291"), QStringLiteral("Jo 292"),
                                               QStringLiteral("Jo 293"), QStringLiteral("Jo 294"), QStringLiteral("Jo 295"),
                                               QStringLiteral("Jo 296"), QStringLiteral("Jo 297"), QStringLiteral("Jo 298"),
                                               QStringLiteral("Jo 299")}));

    // The other column's box: the name filter is emptied.
    book.filterTyped(AddressBook::Column::EmailAddress, QStringLiteral("x29"));
    // Typing in the address box empties the name box, so the two filters never apply together.
    QCOMPARE(book.filterName->text(), QString());
    QCOMPARE(book.filterAddress->text(), QStringLiteral("x29"));
    // The address prefix matches number 29 itself plus 290 to 299, which makes eleven rows.
    QCOMPARE(book.LMVEmail->rowCount(), 11);
    // An empty filter brings back the unfiltered list at its 500-row cap.
    book.filterTyped(AddressBook::Column::EmailAddress, QString());
    QCOMPARE(book.LMVEmail->rowCount(), 500);
}

void TestAddressBook::prefixesAreTakenLiterally_data()
{
    // Column 0 filters by address and 1 by name; names holds the expected shown names in the
    // second grid column.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("names");
    // Each prefix has a decoy row that matches it only if the text is read as SQL. A quote would
    // break the statement, % and _ are LIKE wildcards that would also catch the decoys, and the
    // backslash row has a twin without one. The last text must match nothing at all.
    QTest::newRow("quote") << 1 << QStringLiteral("O'N") << QStringList{QStringLiteral("O'Neil")};
    QTest::newRow("percent") << 1 << QStringLiteral("50%") << QStringList{QStringLiteral("50% club")};
    QTest::newRow("underscore") << 0 << QStringLiteral("a_") << QStringList{QStringLiteral("Under")};
    QTest::newRow("backslash") << 1 << QStringLiteral("b\\") << QStringList{QStringLiteral("b\\slash")};
    QTest::newRow("sql text") << 1 << QStringLiteral("x' OR '1'='1") << QStringList{};
}

void TestAddressBook::prefixesAreTakenLiterally()
{
    QFETCH(int, column);
    QFETCH(QString, prefix);
    QFETCH(QStringList, names);
    makeBook({{QStringLiteral("o@example.org"), QStringLiteral("O'Neil")}, {QStringLiteral("on@example.org"), QStringLiteral("ONeil")},
              {QStringLiteral("f@example.org"), QStringLiteral("50% club")}, {QStringLiteral("g@example.org"), QStringLiteral("5000 club")},
              {QStringLiteral("a_b@example.org"), QStringLiteral("Under")}, {QStringLiteral("axb@example.org"), QStringLiteral("Other")},
              {QStringLiteral("s@example.org"), QStringLiteral("b\\slash")}, {QStringLiteral("t@example.org"), QStringLiteral("bslash")}});
    frmAddresses book(m_state, m_dir->path(), m_messages);
    book.filterTyped(column == 0 ? AddressBook::Column::EmailAddress : AddressBook::Column::TextName, prefix);
    // The name column is compared even for the address filter, since each decoy's name differs
    // from its match's.
    QCOMPARE(gridColumn(book, 1), names);
    // Clearing shows all eight rows again, so a filter leaves nothing behind.
    book.filterTyped(AddressBook::Column::TextName, QString());
    QCOMPARE(book.LMVEmail->rowCount(), 8);
}

void TestAddressBook::editsAddsAndDeletesReachTheFile()
{
    // Two rows alike: only the edited one changes.
    makeBook({{QStringLiteral("same@example.org"), QStringLiteral("Same")}, {QStringLiteral("same@example.org"), QStringLiteral("Same")}});
    frmAddresses book(m_state, m_dir->path(), m_messages);
    // Setting the cell text writes the change without any save step. Only the second stored row
    // changes, so the window tells identical rows apart rather than matching them by value.
    book.LMVEmail->item(1, 1)->setText(QStringLiteral("Renamed"));
    FileCheck file(bookFile());
    QCOMPARE(file.column(QStringLiteral("SELECT TextName FROM EM ORDER BY rowid")),
             QStringList({QStringLiteral("Same"), QStringLiteral("Renamed")}));

    // A new row is appended at the end and its first cell made current, ready for the address to
    // be typed.
    book.AddButtonClicked();
    QCOMPARE(book.LMVEmail->rowCount(), 3);
    QCOMPARE(book.LMVEmail->currentRow(), 2);
    QCOMPARE(book.LMVEmail->currentColumn(), 0);
    book.LMVEmail->item(2, 0)->setText(QStringLiteral("new@example.org"));
    book.LMVEmail->item(2, 1)->setText(QStringLiteral("New"));
    // Each cell was written as it was set, so the file already holds the new row.
    QCOMPARE(file.column(QStringLiteral("SELECT TextName FROM EM WHERE EmailAddress = 'new@example.org'")),
             QStringList{QStringLiteral("New")});

    book.LMVEmail->setCurrentCell(0, 0);
    // Deletes the current row, which is the first of the two identical ones; the renamed row and
    // the new row remain, in rowid order.
    book.DeleteButtonClicked();
    QCOMPARE(book.LMVEmail->rowCount(), 2);
    QCOMPARE(file.column(QStringLiteral("SELECT TextName FROM EM ORDER BY rowid")),
             QStringList({QStringLiteral("Renamed"), QStringLiteral("New")}));
    QCOMPARE(m_messages.count(), 0);
}

void TestAddressBook::sendListAndHandBack()
{
    makeBook({{QStringLiteral("ann@example.org"), QStringLiteral("Ann")},
              {QStringLiteral("bare@example.org"), QString()},
              {QStringLiteral("jane@example.org"), QStringLiteral("Doe, Jane")}});
    // A preset value shows whether the window wrote any result at all.
    m_state.DialogResult = QStringLiteral("before");
    {
        frmAddresses book(m_state, m_dir->path(), m_messages);
        activate(book, QStringLiteral("ann@example.org"));
        book.AddEmailClicked();
        // Adding the current row again leaves only one entry.
        book.AddEmailClicked();   // the same row again: once
        activate(book, QStringLiteral("bare@example.org"));
        book.AddEmailClicked();
        activate(book, QStringLiteral("jane@example.org"));
        book.AddEmailClicked();
        // An entry is the name followed by the address in angle brackets, or the address alone
        // when the name is empty. A name holding a comma is put in double quotes.
        QCOMPARE(listTexts(*book.EmailList),
                 QStringList({QStringLiteral("Ann <ann@example.org>"), QStringLiteral("bare@example.org"),
                              QStringLiteral("\"Doe, Jane\" <jane@example.org>")}));
        // The last added entry becomes the current one.
        QCOMPARE(book.EmailList->currentRow(), 2);
        // Cancel hands back nothing.
        book.reject();
    }
    // Rejecting leaves the preset result untouched.
    QCOMPARE(m_state.DialogResult, QStringLiteral("before"));

    frmAddresses book(m_state, m_dir->path(), m_messages);
    // A new window starts with an empty send list; nothing is carried over from the last one.
    QCOMPARE(book.EmailList->count(), 0);
    for (const char* address : {"ann@example.org", "bare@example.org", "jane@example.org"}) {
        activate(book, QLatin1String(address));
        book.AddEmailClicked();
    }
    book.EmailList->setCurrentRow(0);
    book.RemoveClicked();
    // Removing the current entry leaves no entry current.
    QCOMPARE(book.EmailList->currentRow(), -1);
    book.OkClicked();
    // The remaining entries are joined with commas and no space. The comma inside the quoted name
    // does not split it when parsed back.
    QCOMPARE(m_state.DialogResult, QStringLiteral("bare@example.org,\"Doe, Jane\" <jane@example.org>"));
    QCOMPARE(book.result(), int(QDialog::Accepted));
    // The hand-back splits into the same two recipients.
    const QList<MailAddress> back = MailAddress::parseList(m_state.DialogResult);
    QCOMPARE(back.size(), 2);
    QCOMPARE(back.at(1).name, QStringLiteral("Doe, Jane"));
}

void TestAddressBook::groupsSelectWholeAddresses()
{
    // makeBook with no rows gives the EM table only; the group tables are made by hand with NOT
    // NULL columns.
    makeBook({});
    {
        FileCheck file(bookFile());
        QVERIFY(file.exec(QStringLiteral("CREATE TABLE GroupNames (GroupName VARCHAR(50) NOT NULL)")));
        QVERIFY(file.exec(QStringLiteral("CREATE TABLE GroupList (GroupName VARCHAR(50) NOT NULL, TextName VARCHAR(50), "
                                         "EmailAddress VARCHAR(50) NOT NULL)")));
        // The values are bound, so the apostrophe in the group name needs no escaping.
        QVERIFY(file.exec(QStringLiteral("INSERT INTO GroupNames VALUES (?)"), {QStringLiteral("Tom's team")}));
        // One member's address is the tail of another's, and a third differs from the second only
        // by letter case.
        for (const auto& [name, address] : QList<QPair<QString, QString>>{{QStringLiteral("Jo Ann"), QStringLiteral("joann@x.com")},
                                                                          {QStringLiteral("Ann"), QStringLiteral("ann@x.com")},
                                                                          {QStringLiteral("Ann again"), QStringLiteral("ANN@x.com")}})
            QVERIFY(file.exec(QStringLiteral("INSERT INTO GroupList VALUES (?, ?, ?)"), {QStringLiteral("Tom's team"), name, address}));
    }
    frmAddresses book(m_state, m_dir->path(), m_messages);
    QCOMPARE(listTexts(*book.EmailGroups), QStringList{QStringLiteral("Tom's team")});
    // The test picks no group before clicking twice. The expected list has the first two members
    // once each: the case-only variant is not added, while an address that merely ends another's
    // still is.
    book.AddGroupClicked();
    book.AddGroupClicked();
    QCOMPARE(listTexts(*book.EmailList), QStringList({QStringLiteral("Jo Ann <joann@x.com>"), QStringLiteral("Ann <ann@x.com>")}));
}

void TestAddressBook::createAndAddToGroups()
{
    makeBook({{QStringLiteral("ann@example.org"), QStringLiteral("Ann")}, {QStringLiteral("bare@example.org"), QString()}});
    frmAddresses book(m_state, m_dir->path(), m_messages);
    // A new group with an empty send list: the group alone.
    book.NewGroup->setText(QStringLiteral("Bob's \"best\""));
    // The name holds both kinds of quote, which must reach the list and the question text
    // unchanged. With the send list empty, the group is made without members and without any
    // question.
    book.CreateGroupClicked();
    QCOMPARE(listTexts(*book.EmailGroups), QStringList{QStringLiteral("Bob's \"best\"")});
    QCOMPARE(book.NewGroup->text(), QString());
    QCOMPARE(m_messages.count(), 0);
    FileCheck file(bookFile());
    QCOMPARE(file.column(QStringLiteral("SELECT COUNT(*) FROM GroupList")), QStringList{QStringLiteral("0")});

    // The selected group, after Yes: the send list's members, the address-alone entry whole.
    activate(book, QStringLiteral("ann@example.org"));
    book.AddEmailClicked();
    // The answer is queued before the call that asks. The name box is empty now, so the question
    // is about the selected group, which is the one just made.
    m_messages.queueAnswer(Messages::Answer::Yes);
    book.CreateGroupClicked();
    QCOMPARE(m_messages.last(), QStringLiteral("Do you want to add new members to the Bob's \"best\" group?"));
    activate(book, QStringLiteral("bare@example.org"));
    book.AddEmailClicked();
    // Typed name of a group that exists: asked; No adds nothing.
    book.NewGroup->setText(QStringLiteral("Bob's \"best\""));
    // Typing an existing group's name asks a different question; No leaves the group table as it
    // was.
    m_messages.queueAnswer(Messages::Answer::No);
    book.CreateGroupClicked();
    QCOMPARE(m_messages.last(), QStringLiteral("This group already exists, Do you want to add new members to this group?"));
    QCOMPARE(file.column(QStringLiteral("SELECT EmailAddress FROM GroupList ORDER BY rowid")),
             QStringList{QStringLiteral("ann@example.org")});
    // Yes adds only the missing member.
    m_messages.queueAnswer(Messages::Answer::Yes);
    // Yes adds only the member not already in the group.
    book.CreateGroupClicked();
    QCOMPARE(file.column(QStringLiteral("SELECT EmailAddress FROM GroupList ORDER BY rowid")),
             QStringList({QStringLiteral("ann@example.org"), QStringLiteral("bare@example.org")}));
    // The address-alone entry gives an empty name; column turns empty text and NULL alike into an
    // empty string.
    QCOMPARE(file.column(QStringLiteral("SELECT TextName FROM GroupList ORDER BY rowid")),
             QStringList({QStringLiteral("Ann"), QString()}));
    QCOMPARE(file.column(QStringLiteral("SELECT GroupName FROM GroupList WHERE EmailAddress = ?"), {QStringLiteral("bare@example.org")}),
             QStringList{QStringLiteral("Bob's \"best\"")});
    // Making or filling a group leaves the send list as it was.
    QCOMPARE(book.EmailList->count(), 2);
}

void TestAddressBook::lockedByAnotherProgramIsTold()
{
    makeBook({{QStringLiteral("ann@example.org"), QStringLiteral("Ann")}, {QStringLiteral("bob@example.org"), QStringLiteral("Bob")}});
    {
        FileCheck file(bookFile());
        QVERIFY(file.exec(QStringLiteral("CREATE TABLE GroupNames (GroupName VARCHAR(50) NOT NULL)")));
        QVERIFY(file.exec(QStringLiteral("CREATE TABLE GroupList (GroupName VARCHAR(50) NOT NULL, TextName VARCHAR(50), "
                                         "EmailAddress VARCHAR(50) NOT NULL)")));
        QVERIFY(file.exec(QStringLiteral("INSERT INTO GroupNames VALUES ('Team')")));
        QVERIFY(file.exec(QStringLiteral("INSERT INTO GroupList VALUES ('Team', 'Ann', 'ann@example.org')")));
    }
    frmAddresses book(m_state, m_dir->path(), m_messages);
    // The window has read both rows before the lock is taken.
    QCOMPARE(book.LMVEmail->rowCount(), 2);

    // Another program takes the file for itself while the window is open.
    QProcess locker;
    // The script opens an exclusive transaction and prints a line once it holds it. It then blocks
    // reading its input until that closes, so the lock lasts while the process runs.
    locker.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sqlite3, sys\n"
                                                       "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                                       "c.execute('BEGIN EXCLUSIVE')\n"
                                                       "print('LOCKED', flush=True)\n"
                                                       "sys.stdin.read()\n"),
                  bookFile()});
    QVERIFY(locker.waitForStarted(30000));
    // Waiting for the line ensures the lock is held before the window is used.
    QVERIFY(locker.waitForReadyRead(30000));
    QCOMPARE(locker.readLine().trimmed(), QByteArray("LOCKED"));

    // The message starts with the full file path; the rest is expected to mention that the file is
    // locked.
    const QString told = QStringLiteral("The address book %1 cannot be read: ").arg(bookFile());
    book.filterTyped(AddressBook::Column::TextName, QStringLiteral("B"));
    QCOMPARE(m_messages.count(), 1);
    QVERIFY2(m_messages.last().startsWith(told) && m_messages.last().contains(QLatin1String("locked")),
             qPrintable(m_messages.last()));
    // A failed read keeps the previous rows instead of emptying the grid.
    QCOMPARE(book.LMVEmail->rowCount(), 2);   // what it showed stays
    // Reading the group's members fails the same way, with one more message and nothing added to
    // the send list.
    book.AddGroupClicked();
    QCOMPARE(m_messages.count(), 2);
    QVERIFY2(m_messages.last().startsWith(told), qPrintable(m_messages.last()));
    QCOMPARE(book.EmailList->count(), 0);

    // The other program lets go: the book reads again.
    locker.closeWriteChannel();
    // Closing its input ends the script's read, so it exits and the lock goes with it.
    QVERIFY(locker.waitForFinished(30000));
    book.filterTyped(AddressBook::Column::TextName, QStringLiteral("B"));
    QCOMPARE(gridColumn(book, 1), QStringList{QStringLiteral("Bob")});
    book.AddGroupClicked();
    QCOMPARE(listTexts(*book.EmailList), QStringList{QStringLiteral("Ann <ann@example.org>")});
    // No messages beyond the two from the locked period.
    QCOMPARE(m_messages.count(), 2);
}

void TestAddressBook::addedRowsThatStayEmptyLeaveNothing()
{
    makeBook({{QStringLiteral("ann@example.org"), QStringLiteral("Ann")}});
    FileCheck file(bookFile());
    // Address and name are joined with a bar. In SQLite a NULL in either column makes the whole
    // value NULL, which shows as an empty string, so a result starting with the bar proves the
    // address is stored as empty text.
    const auto rows = [&file] {
        return file.column(QStringLiteral("SELECT EmailAddress || '|' || TextName FROM EM ORDER BY rowid"));
    };
    {
        // Added, nothing typed, cancelled.
        frmAddresses book(m_state, m_dir->path(), m_messages);
        // Adding a row changes only the grid; the file gains nothing until a cell gets text.
        book.AddButtonClicked();
        QCOMPARE(book.LMVEmail->rowCount(), 2);
        QCOMPARE(rows(), QStringList{QStringLiteral("ann@example.org|Ann")});
        // Cancelling leaves the file as it was before the window opened.
        book.reject();
    }
    QCOMPARE(rows(), QStringList{QStringLiteral("ann@example.org|Ann")});
    {
        // Typed, then emptied again, then OK; a second new row deleted unused.
        frmAddresses book(m_state, m_dir->path(), m_messages);
        book.AddButtonClicked();
        // A name typed alone writes a row with an empty address.
        book.LMVEmail->item(1, 1)->setText(QStringLiteral("Bob"));
        QCOMPARE(rows(), QStringList({QStringLiteral("ann@example.org|Ann"), QStringLiteral("|Bob")}));
        // Emptying the typed cell again removes that row from the file.
        book.LMVEmail->item(1, 1)->setText(QString());
        QCOMPARE(rows(), QStringList{QStringLiteral("ann@example.org|Ann")});
        book.AddButtonClicked();
        QCOMPARE(book.LMVEmail->currentRow(), 2);
        // A new row deleted while still empty leaves nothing in the file and no message.
        book.DeleteButtonClicked();
        QCOMPARE(book.LMVEmail->rowCount(), 2);
        book.OkClicked();
    }
    QCOMPARE(rows(), QStringList{QStringLiteral("ann@example.org|Ann")});
    QCOMPARE(m_messages.count(), 0);
}

// QTEST_MAIN supplies the application object the window widgets need.
QTEST_MAIN(TestAddressBook)
#include "tst_addressbook.moc"
