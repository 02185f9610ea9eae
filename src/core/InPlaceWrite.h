#pragma once

#include <QByteArray>
#include <QString>

// New content written into an existing file itself, for a file that a new
// file of its name cannot stand in for (it has other hard links, an owner
// or attributes a new file cannot be given, or its folder takes no new
// names). Before the file is touched, a full copy of its old content goes
// to a backup file in the backup folder and reaches the disk; the file is
// then overwritten, cut to its new length and flushed, and only then the
// backup is removed. A crash in between leaves the backup: the next start
// of the program (recoverAll) or the next write of the same file (recover)
// keeps the new content if all of it arrived and otherwise puts the old
// content back, so the file is always either the old one or the new one.
namespace InPlaceWrite {

// The program's folder for the backups: "SaveBackups" in the program folder.
QString backupFolder();

// Writes bytes over the file at path, open for reading and writing as fd.
// 0, or the error number of the step that failed; on failure before the
// file was touched it is as it was, after that the backup puts it back.
int write(int fd, const QByteArray& path, const QByteArray& bytes, const QString& folder = backupFolder());

// Finishes an interrupted write of the file at path, if its backup is there.
void recover(const QByteArray& path, const QString& folder = backupFolder());

// Finishes every interrupted write whose backup is in the folder, and
// removes backups that were never completed (their file was not touched).
void recoverAll(const QString& folder = backupFolder());

} // namespace InPlaceWrite
