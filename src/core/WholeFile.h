#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Files written whole or not at all. What the target's name stands for
// depends on the kind of write:
// - a save writes the file the name means: a symbolic link is followed to
//   its end and stays a link, and the file it points to gets the content;
// - a copy makes a new file of that name: a file or symbolic link of the
//   name is replaced, the file a link points to stays as it was.
// A file is written in one of two ways:
// - replaced: the new content goes to a temporary file in the file's
//   folder, is flushed to the disk, and then takes the name in one step.
//   This is how a new file, a copy, and a save are written, as long as the
//   new file can carry everything of the old one besides its bytes;
// - in place (InPlaceWrite): a save of a file with other hard links, of a
//   file whose owner, group, mode or extended attributes (access control
//   lists among them) a new file cannot be given, or of a file in a folder
//   that takes no new names, overwrites the file itself after a full copy
//   of its old content reached the disk as a backup.
// Either way a crash leaves the old content or the new one whole. A file
// its user may not write (no write permission for the user, or no write
// permission bit at all) is refused with "Permission denied", as a write
// into it would be. On failure the old file (or link) stays as it was and
// the temporary file is removed. Reasons are the system's own texts ("No
// space left on device").
class ReplacingFile {
public:
    enum class Kind { Save, Copy };

    // permissions: the permission bits of a new file (by default 0666 less
    // the process's file-creation mask); a saved file keeps its own.
    explicit ReplacingFile(QString target, Kind kind = Kind::Save, std::optional<unsigned> permissions = {});
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Chooses the way and creates the temporary file (or opens the file to
    // write in place); false with the reason in error().
    bool open();
    // Appends bytes; false with the reason in error().
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Flushes the content and puts it in place of the target.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void cancel();

    const QString& target() const { return m_target; }
    const QString& error() const { return m_error; }

private:
    bool fail(int errorNumber);
    bool openInPlace();

    QString m_target;
    Kind m_kind;
    std::optional<unsigned> m_permissions;
    QByteArray m_written;     // encoded path of the file that gets the content
    QByteArray m_temporary;   // encoded path of the temporary file
    int m_fd = -1;            // the temporary file, or the file itself when written in place
    bool m_inPlace = false;
    QByteArray m_content;     // what is written in place, at commit()
    QString m_error;
};

namespace WholeFile {

// Saves bytes as the content of the file at path; false with the reason in *error.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// Writes bytes as a new file of that name with the permission bits; false
// with the reason in *error.
bool writeCopy(const QString& path, const QByteArray& bytes, unsigned permissions, QString* error = nullptr);

// The permission bits of a file made from nothing: 0666 less the process's
// file-creation mask.
unsigned newFilePermissions();
// The permission bits of a copy of a file of that mode, as cp gives them:
// the source's, less the file-creation mask. A copy is never readable by
// more users than its source.
unsigned copyPermissions(unsigned sourceMode);
// The same for a copy of the file at source (links followed); a file that
// cannot be looked at gives those of a new file.
unsigned copyPermissionsOf(const QString& source);

// Finishes an interrupted in-place write of the file at path (links
// followed), so that it holds its old content or all of its new one.
void finishInterruptedWrite(const QString& path);

// The system's text for an error number.
QString reason(int errorNumber);

} // namespace WholeFile
