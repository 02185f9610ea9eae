#pragma once

#include <QString>

#include <atomic>

// File copies that never leave a half-written file behind and never write
// through a link: the bytes go to a temporary file in the target's folder,
// which takes the target's name (an existing file or symbolic link of that
// name included) only when it is complete.

struct FileCopyResult {
    bool ok = false;
    // The target was the source file itself (same path or a hard link to
    // it): nothing was read or written, and ok is true.
    bool sameFile = false;
    QString error;  // why the copy failed, for a message
};

// Copies the plain file byte for byte to target and gives the copy the
// source's modification time and permission bits (less the file-creation
// mask, as cp does). The source is never changed. When cancelled
// becomes true the copy stops and the target stays as it was.
FileCopyResult copyFileSafely(const QString& source, const QString& target,
                              const std::atomic_bool* cancelled = nullptr);

struct FileMoveResult {
    bool copied = false;         // the target holds a complete copy of the source
    bool sameFile = false;       // the target was the source itself: nothing done
    bool sourceRemoved = false;  // the source is gone
    QString error;               // why the copy failed or the source stayed
};

// Copies like copyFileSafely, then removes the source, but only when the
// copy is complete and as large as the source; otherwise the source stays.
FileMoveResult moveFileSafely(const QString& source, const QString& target);
