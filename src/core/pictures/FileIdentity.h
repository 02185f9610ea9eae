#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What tells one state of a file apart from another: its size, its
// modification and change times to the nanosecond, and the inode and device
// it lives on. A file rewritten in place changes its times (and mostly its
// size); its change time also when its modification time is put back (as
// touch -r does), since only the system sets it. A file replaced by another
// (renamed over, copied over by a save) changes its inode. Taking one costs
// a single stat().
struct FileIdentity {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;

    bool operator==(const FileIdentity&) const = default;

    // The identity of the file at path (symbolic links followed); none when
    // it cannot be had (missing file, no permission).
    static std::optional<FileIdentity> of(const QString& path);
    // The identity of an open file.
    static std::optional<FileIdentity> ofDescriptor(int fd);
};
