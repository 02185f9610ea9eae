#pragma once

#include "core/pictures/FileIdentity.h"

#include <QFile>
#include <QString>

// A picture file opened for reading, by whatever reads pictures (the
// viewer, the thumbnails, the picker's preview, the copies).
//
// Only regular files are opened: a pipe, a device or a socket named like a
// picture would block its reader or never end, so it is refused at once,
// and so is a file larger than any picture file can sensibly be
// (kMaxBytes). Opening never waits: the file is opened without waiting for
// a writer and checked before a byte is read.
class PictureFile {
public:
    static constexpr qint64 kMaxBytes = qint64(1024) * 1024 * 1024;

    // Opens path; on failure false and a description for the user in *error.
    bool open(const QString& path, QString* error);

    // The open file, for QImageReader (its name tells the reader the format
    // of files without a signature).
    QFile& device() { return m_file; }
    // The identity of the file opened, taken before anything was read.
    const FileIdentity& identity() const { return m_identity; }

    // Reads up to size bytes at offset of an open file, again when a signal
    // interrupts the read: the bytes read, 0 at the end, -1 on an error.
    static qint64 readAt(int fd, void* buffer, qint64 size, qint64 offset);

private:
    QFile m_file;
    FileIdentity m_identity;
};
