/*
 * Wraps one named SQLite connection through Qt SQL. open() reuses or registers the connection for
 * the program folder's file, opens it and creates any missing tables. Every other method runs its
 * queries on m_db as open() left it. A failing call stores the database's reason in m_error, which
 * is mutable so const reads can set it too, and then returns nullopt, false or 0.
 */
#include "mail/AddressBook.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Any value other than EmailAddress maps to TextName. Only these two fixed names are ever spliced
// into SQL text; values are always bound.
QString columnName(AddressBook::Column column)
{
    return column == AddressBook::Column::EmailAddress ? QStringLiteral("EmailAddress") : QStringLiteral("TextName");
}

// What went wrong, as the database words it ("database is locked"), without
// the driver's own words when the database gives its reason.
QString reason(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// Empty text is stored as empty text, not as NULL.
QString text(const QString& value)
{
    // A default-constructed QString is null, while QStringLiteral("") is empty but not null.
    return value.isNull() ? QStringLiteral("") : value;
}

// A LIKE pattern that matches the text literally at the start.
QString prefixPattern(const QString& prefix)
{
    // Backslashes are doubled first, so the ones added before % and _ are not doubled again. For
    // example, "a_b%" becomes "a\_b\%%" for LIKE ... ESCAPE '\'.
    QString escaped = prefix;
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    escaped.replace(QLatin1String("%"), QLatin1String("\\%"));
    escaped.replace(QLatin1String("_"), QLatin1String("\\_"));
    return escaped + QLatin1Char('%');
}

} // namespace

bool AddressBook::open(const QString& programFolder, QString* error)
{
    const QString file = QDir(programFolder).filePath(QLatin1String(kFileName));
    const QString name = QLatin1String(kConnectionName);
    // The connection name is shared across the process. If it was registered for another file,
    // m_db drops its copy before removeDatabase and the connection is added afresh.
    if (QSqlDatabase::contains(name)) {
        m_db = QSqlDatabase::database(name, false);
        if (m_db.databaseName() != file) {
            m_db = {};
            QSqlDatabase::removeDatabase(name);
        }
    }
    if (!m_db.isValid()) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        m_db.setDatabaseName(file);
    }
    // An already open connection is not reopened, but the tables are checked on every call. A
    // failure to open and a failure in ensureTables both end in the same message.
    if (!m_db.isOpen() && !m_db.open()) {
        m_error = reason(m_db.lastError());
    } else if (ensureTables()) {
        return true;
    }
    if (error)
        *error = QStringLiteral("The address book %1 cannot be opened: %2").arg(file, m_error);
    return false;
}

void AddressBook::closeConnection()
{
    const QString name = QLatin1String(kConnectionName);
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

bool AddressBook::exec(const QString& sql)
{
    QSqlQuery query(m_db);
    if (query.exec(sql))
        return true;
    m_error = reason(query.lastError());
    return false;
}

bool AddressBook::ensureTables()
{
    // && stops at the first failing statement, whose reason stays in m_error. Later tables are
    // then not created.
    return exec(QStringLiteral("CREATE TABLE IF NOT EXISTS EM (EmailAddress TEXT, TextName TEXT)"))
        && exec(QStringLiteral("CREATE TABLE IF NOT EXISTS GroupNames (GroupName VARCHAR(50) NOT NULL)"))
        && exec(QStringLiteral("CREATE TABLE IF NOT EXISTS GroupList (GroupName VARCHAR(50) NOT NULL, "
                               "TextName VARCHAR(50), EmailAddress VARCHAR(50) NOT NULL)"));
}

std::optional<QList<AddressBook::Entry>> AddressBook::addresses(Column column, const QString& prefix) const
{
    QSqlQuery query(m_db);
    // Without a prefix the column is ignored and at most 500 rows are returned. Equal names keep
    // rowid order.
    if (prefix.isEmpty()) {
        query.prepare(QStringLiteral("SELECT rowid, EmailAddress, TextName FROM EM "
                                     "ORDER BY TextName COLLATE NOCASE, rowid LIMIT %1").arg(kAllRowsLimit));
    } else {
        query.prepare(QStringLiteral("SELECT rowid, EmailAddress, TextName FROM EM WHERE %1 LIKE ? ESCAPE '\\' "
                                     "ORDER BY TextName COLLATE NOCASE, rowid LIMIT %2")
                          .arg(columnName(column)).arg(kFilteredRowsLimit));
        query.addBindValue(prefixPattern(prefix));
    }
    if (!query.exec()) {
        m_error = reason(query.lastError());
        return std::nullopt;
    }
    QList<Entry> entries;
    while (query.next())
        entries << Entry{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()};
    return entries;
}

bool AddressBook::setValue(qint64 rowid, Column column, const QString& value)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("UPDATE EM SET %1 = ? WHERE rowid = ?").arg(columnName(column)));
    query.addBindValue(text(value));
    query.addBindValue(rowid);
    if (query.exec())
        return true;
    m_error = reason(query.lastError());
    return false;
}

qint64 AddressBook::addRow(const QString& address, const QString& name)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("INSERT INTO EM (EmailAddress, TextName) VALUES (?, ?)"));
    query.addBindValue(text(address));
    query.addBindValue(text(name));
    if (!query.exec()) {
        m_error = reason(query.lastError());
        return 0;
    }
    // Callers recognise a failed insert by the 0 returned above.
    return query.lastInsertId().toLongLong();
}

bool AddressBook::deleteRow(qint64 rowid)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("DELETE FROM EM WHERE rowid = ?"));
    query.addBindValue(rowid);
    if (query.exec())
        return true;
    m_error = reason(query.lastError());
    return false;
}

std::optional<QStringList> AddressBook::groups() const
{
    QSqlQuery query(m_db);
    // The default binary collation sorts case-sensitively, so "Zeta" comes before "alpha".
    if (!query.exec(QStringLiteral("SELECT GroupName FROM GroupNames ORDER BY GroupName"))) {
        m_error = reason(query.lastError());
        return std::nullopt;
    }
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

bool AddressBook::hasGroup(const QString& group) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT 1 FROM GroupNames WHERE GroupName = ?"));
    query.addBindValue(group);
    // A failed query reads as "no such group" and leaves m_error unchanged.
    return query.exec() && query.next();
}

bool AddressBook::createGroup(const QString& group)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("INSERT INTO GroupNames (GroupName) VALUES (?)"));
    query.addBindValue(group);
    if (query.exec())
        return true;
    m_error = reason(query.lastError());
    return false;
}

std::optional<QList<AddressBook::Member>> AddressBook::members(const QString& group) const
{
    QSqlQuery query(m_db);
    // Members are listed in rowid order of GroupList.
    query.prepare(QStringLiteral("SELECT TextName, EmailAddress FROM GroupList WHERE GroupName = ? ORDER BY rowid"));
    query.addBindValue(group);
    if (!query.exec()) {
        m_error = reason(query.lastError());
        return std::nullopt;
    }
    QList<Member> list;
    while (query.next())
        list << Member{query.value(0).toString(), query.value(1).toString()};
    return list;
}

bool AddressBook::addMember(const QString& group, const Member& member)
{
    // Duplicates are judged by address within the group only. A member with the same address but a
    // different name returns true and nothing is changed. A lookup that fails falls through to the
    // insert.
    QSqlQuery find(m_db);
    find.prepare(QStringLiteral("SELECT 1 FROM GroupList WHERE EmailAddress = ? AND GroupName = ?"));
    find.addBindValue(member.address);
    find.addBindValue(group);
    if (find.exec() && find.next())
        return true;
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral("INSERT INTO GroupList (GroupName, TextName, EmailAddress) VALUES (?, ?, ?)"));
    insert.addBindValue(group);
    insert.addBindValue(member.name);
    insert.addBindValue(member.address);
    if (insert.exec())
        return true;
    m_error = reason(insert.lastError());
    return false;
}
