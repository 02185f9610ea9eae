#pragma once

#include <QImage>
#include <QString>

// Turns an album picture together with its medium and high resolution
// versions by exact quarter turns, each saved over its own file through a
// temporary file, keeping its format and metadata (orientation set upright).
// The low version is turned first, then the medium, then the high; the
// first failure ends the turning, and what was saved stays saved.
struct AlbumTurn {
    QString error;     // empty when all three were turned
    QImage turnedLow;  // the low version as saved, for the preview
};

namespace AlbumTurner {

// JPEG quality of the turned files.
inline constexpr int kQuality = 90;

// quarters: clockwise quarter turns; -1 turns left, 1 right.
AlbumTurn turnVersions(const QString& lowPath, int quarters);

} // namespace AlbumTurner
