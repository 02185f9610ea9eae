#pragma once

#include <QString>
#include <QStringList>

class AppPaths;
class Messages;

// A play-list file (.lst): one picture path per line, every line ending in
// CR LF, the last one included. Written as UTF-8; read as UTF-8, or as
// Windows-1252 when the bytes are not valid UTF-8 (lists of older runs).
// Readers accept LF-only line ends, blank lines, paths that no longer exist
// and stray bytes.
class PlayListFile {
public:
    // Every non-blank line, in file order. A missing or unreadable file gives
    // an empty list (and nothing is created).
    static QStringList read(const QString& path);
    // The lines the "Last Pictures" command takes: blank lines and lines that
    // are not absolute paths are skipped.
    static QStringList readLastPictures(const QString& path);
    // Writes the whole file or nothing (the old file stays on failure). An
    // empty list gives an empty file. On failure *error (if given) holds the
    // reason.
    static bool write(const QString& path, const QStringList& paths, QString* error = nullptr);

    // The text of a file's bytes: UTF-8 when valid, else Windows-1252.
    static QString decode(const QByteArray& bytes);
    // The file's lines with CR LF or LF ends removed, blank lines dropped.
    static QStringList splitLines(const QString& text);
};

// Rewrites LastPictures.lst in the play-list folder from the given pictures.
// Reports a failure through messages and gives false.
bool SaveLastPictures(const QStringList& paths, const AppPaths& appPaths, Messages& messages);

enum class SavePlayListResult { Saved, Cancelled, Declined, Failed };

// Saves the pictures as the play list <name>.lst in the play-list folder
// (".lst" is always appended, so "trip.lst" gives "trip.lst.lst"). An empty
// name is a cancelled dialog: nothing is written. An existing file is only
// replaced after the user's Yes. A failure is reported through messages.
SavePlayListResult savePlayList(const QString& name, const QStringList& paths,
                                const AppPaths& appPaths, Messages& messages);
