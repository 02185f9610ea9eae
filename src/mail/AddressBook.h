#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// The address book em.mdb of the program folder, an SQLite file:
//   EM         EmailAddress, TextName (no key; rows are told apart by rowid)
//   GroupNames GroupName
//   GroupList  GroupName, TextName, EmailAddress (one row per member)
// Missing tables, and a missing file, are created on opening. One
// connection is opened at first use and kept for the rest of the run.
// Every text of the user reaches the database as a bound parameter.
class AddressBook {
public:
    static constexpr const char* kConnectionName = "AddressBookConnection";
    static constexpr const char* kFileName = "em.mdb";
    static constexpr int kAllRowsLimit = 500;
    static constexpr int kFilteredRowsLimit = 200;

    enum class Column { EmailAddress, TextName };

    struct Entry {
        qint64 rowid = 0;
        QString address;
        QString name;
    };
    struct Member {
        QString name;
        QString address;
    };

    // Opens (and when needed creates) the book of the program folder; false
    // with the reason when it cannot.
    bool open(const QString& programFolder, QString* error = nullptr);
    // Closes the run's connection (tests; the program keeps it open).
    static void closeConnection();

    // The reads give nothing when the file cannot be read (another program
    // holds it locked, for one); lastError tells why.

    // The first 500 rows by name, or with a prefix the first 200 whose
    // column begins with it (case ignored; "%" and "_" taken literally).
    std::optional<QList<Entry>> addresses(Column column, const QString& prefix) const;
    // Edits of the grid.
    bool setValue(qint64 rowid, Column column, const QString& value);
    // A new row; its rowid, or 0 on failure.
    qint64 addRow(const QString& address, const QString& name);
    bool deleteRow(qint64 rowid);

    std::optional<QStringList> groups() const;
    bool hasGroup(const QString& group) const;
    bool createGroup(const QString& group);
    std::optional<QList<Member>> members(const QString& group) const;
    // Adds the member unless the group already holds that address.
    bool addMember(const QString& group, const Member& member);

    QString lastError() const { return m_error; }
    // The book's file.
    QString file() const { return m_db.databaseName(); }

private:
    bool ensureTables();
    bool exec(const QString& sql);

    QSqlDatabase m_db;
    mutable QString m_error;
};
