#pragma once

#include <QImage>
#include <QString>

// Writes scanned pages into new numbered files of a folder ("Scan0001.bmp",
// "Scan0002.bmp", ...): the number after the highest one there. The bytes go
// to a temporary file first, which takes its name only when complete and
// never replaces an existing file; a failed write leaves nothing behind.
// Once the folder holds the last number a file name can carry, nothing is
// written and the result says so.
namespace ScanFileWriter {

struct Result {
    QString path;   // the file written; empty on failure
    QString error;
};

Result writeNew(const QImage& page, const QString& folder);

// The name of the n-th scan file.
QString fileName(qint64 number);

} // namespace ScanFileWriter
