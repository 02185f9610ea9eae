#pragma once

#include <QByteArray>
#include <QString>

// Copying a file's bytes and giving a file its name, at the level of the
// system's calls, for the writers that place files themselves (whole-file
// writes, in-place saves, card transfers, batch renames, album copies).
// Paths are encoded file names.

// The folder part of a path: "." for a bare name, "/" for a name in the root.
QByteArray folderOf(const QByteArray& path);

// A new hidden file beside target, ".<target's name>.XXXXXX", made for
// writing: its descriptor with its path in *path, or -1 with errno set.
int makeHiddenTemporary(const QByteArray& target, QByteArray* path);

// Makes the folder's entries (names made, renamed or removed in it) durable.
void syncFolder(const QByteArray& folder);

// Writes all size bytes at the offset, or at the file position when the
// offset is -1. 0 or the error number (ENOSPC when nothing more is taken).
int writeAll(int fd, const char* data, qint64 size, qint64 offset = -1);

// Copies the rest of in to out: a clone of the blocks where the file system
// shares them, in the kernel where the two file systems allow it, else
// through a buffer. 0 or the error number.
int copyFileContent(int in, int out);

enum class NoReplaceRename { Yes, Exists, Failed };
// Renames a file (encoded names) unless a file of the new name exists: then
// nothing changes and the result is Exists. Failed leaves the reason in
// *error. On file systems without an atomic way the check and the rename are
// two steps.
NoReplaceRename renameWithoutReplacing(const QByteArray& from, const QByteArray& to, QString* error);
