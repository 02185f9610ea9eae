#pragma once

#include "core/files/FileContent.h"
#include "core/files/FileDescriptor.h"

#include <QByteArray>
#include <QString>

// The hidden file beside a target into which a card copy writes, named
// ".<target name>.part-<16 hex digits>", until it takes the target's name.
//
// While the object lives it holds a lock on the file (flock). A program that
// was killed leaves its temporary behind, but the lock goes with the
// program: removeLeftovers() takes only temporaries whose lock it gets, so a
// copy that another transfer into the same folder is making is never
// touched. Where the file system has no locks nothing is removed.
class CardTemporary {
public:
    // Creates the file beside the target; valid() tells whether that worked.
    explicit CardTemporary(const QString& target);
    // Removes the file unless it has taken the target's name.
    ~CardTemporary();
    CardTemporary(const CardTemporary&) = delete;
    CardTemporary& operator=(const CardTemporary&) = delete;

    bool valid() const { return m_writing.valid(); }
    QString error() const { return m_error; }
    QByteArray path() const { return m_path; }
    // The descriptor to write the bytes through.
    int fd() const { return m_writing.get(); }
    // Closes the writing descriptor; false (with error()) on a write error.
    bool finishWriting();
    // Gives the file the target's name unless a file of that name exists.
    NoReplaceRename placeAs(const QByteArray& target);

    // True for a name that only a card copy's temporary carries.
    static bool isTemporaryName(const QByteArray& fileName);
    // Removes the temporaries in the folder that no running copy holds;
    // the number removed.
    static int removeLeftovers(const QString& folder);

private:
    bool create(const QString& target);

    QByteArray m_path;
    FileDescriptor m_writing;
    FileDescriptor m_lock;   // a second open of the file, holding the lock until the end
    bool m_closed = false;   // written and closed: the file is still ours
    bool m_placed = false;
    QString m_error;
};
