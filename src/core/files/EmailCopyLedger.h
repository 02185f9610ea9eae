#pragma once

#include <QString>
#include <QStringList>

class AppPaths;

// The list of e-mail copies Lumivo has written (EmailCopies.lst in the
// program folder, one absolute path per line). The e-mail copy writer records
// each copy; Quit's clean-up deletes only files found here, so a user's own
// file that happens to end in "em.jpg" is never touched, and copies of
// earlier runs are still found.
class EmailCopyLedger {
public:
    explicit EmailCopyLedger(QString ledgerFile);
    static EmailCopyLedger forProgram(const AppPaths& appPaths);
    static constexpr const char* kFileName = "EmailCopies.lst";

    const QString& file() const { return m_file; }
    // Appends the copy's absolute path. Gives false when the ledger could not
    // be written (the copy itself is fine, it is only not cleaned up later).
    bool record(const QString& path);
    // The recorded paths, each once, in the order first recorded.
    QStringList entries() const;
    // Replaces the ledger by the given paths (an empty list removes the file).
    bool replace(const QStringList& paths);

private:
    QString m_file;
};
