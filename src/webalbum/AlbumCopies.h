#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// The picture copies of one album page, written as a batch. Each copy goes
// to a hidden temporary file beside its target; commit() then makes them
// all durable in one pass (every file synced, then each folder once) and
// gives them their names. A copy under its own name is therefore always
// whole, and a page written after commit() never links a copy that a crash
// could still take back. What is not committed is removed again.
//
// A target that already holds the same picture (or is the source itself)
// is left as it is, and a target holding another picture is never replaced.
class AlbumCopies {
public:
    AlbumCopies();
    ~AlbumCopies();
    AlbumCopies(const AlbumCopies&) = delete;
    AlbumCopies& operator=(const AlbumCopies&) = delete;

    // Copies source to a temporary file for target; an empty text on
    // success or when no copy is needed, else what went wrong.
    QString copy(const QString& source, const QString& target);

    // Syncs every copy, puts it in place and syncs each folder once. What
    // failed, one text each; a copy that failed is removed.
    QStringList commit();

private:
    struct Pending {
        QString source;
        QString target;
        QByteArray temporary;  // encoded path
    };

    void drop(Pending& pending);

    std::vector<Pending> m_pending;
    QHash<QString, qsizetype> m_byTarget;  // target -> index in m_pending
};
