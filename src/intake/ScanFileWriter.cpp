/*
 * Writes a page as a BMP into a new numbered file. It finds the highest number among the folder's
 * scan files, saves and syncs the page into a hidden temporary file in the same folder, then
 * renames it to the next number that is free. On each early return QTemporaryFile deletes its part
 * file; only a successful rename turns that removal off.
 */
#include "intake/ScanFileWriter.h"

#include "core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace {

constexpr const char* kPrefix = "Scan";
constexpr const char* kSuffix = ".bmp";
// Tries before giving up when other programs keep taking the next name.
constexpr int kNameTries = 100;
constexpr qint64 kLastNumber = std::numeric_limits<qint64>::max();

// The highest number of the folder's scan files; a number too large to
// hold counts as the last one, after which no number is left.
qint64 highestNumber(const QDir& folder)
{
    // Matches names like "Scan0042.bmp", giving 42, in any letter case and with any count of
    // digits. "Scanned.bmp" and the ".scan-…part" temporaries do not match.
    static const QRegularExpression pattern(QStringLiteral("^%1(\\d+)\\%2$").arg(QLatin1String(kPrefix),
                                                                                 QLatin1String(kSuffix)),
                                            QRegularExpression::CaseInsensitiveOption);
    qint64 highest = 0;
    const QStringList names =
        folder.entryList({QLatin1String(kPrefix) + QStringLiteral("*")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        bool fits = false;
        const qint64 number = match.captured(1).toLongLong(&fits);
        // A number beyond qint64 fails to convert and counts as kLastNumber.
        highest = std::max(highest, fits ? number : kLastNumber);
    }
    return highest;
}

QString writeError(const QString& folder, const QString& reason)
{
    return QStringLiteral("The scan could not be written into the folder \"%1\": %2")
        .arg(QDir::toNativeSeparators(folder), reason);
}

QString noNumberLeft(const QString& folder)
{
    return writeError(folder, QStringLiteral("the scan files there have reached the last number (%1). "
                                             "Move or rename them to scan into this folder again.")
                                  .arg(ScanFileWriter::fileName(kLastNumber)));
}

} // namespace

namespace ScanFileWriter {

QString fileName(qint64 number)
{
    // At least four digits: 7 gives "Scan0007.bmp", 12345 gives "Scan12345.bmp".
    return QLatin1String(kPrefix) + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')) + QLatin1String(kSuffix);
}

Result writeNew(const QImage& page, const QString& folder)
{
    Result result;
    if (page.isNull()) {
        result.error = QStringLiteral("There is no scanned page to write.");
        return result;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        result.error = writeError(folder, QStringLiteral("the folder cannot be created."));
        return result;
    }
    const QDir dir(folder);
    // Checked before writing, so no data is written when no name is left.
    if (highestNumber(dir) == kLastNumber) {
        result.error = noNumberLeft(folder);
        return result;
    }
    // The temporary file sits in the target folder, so the final rename stays within that folder.
    QTemporaryFile temporary(dir.filePath(QStringLiteral(".scan-XXXXXX.part")));
    // A new file has the usual mode, not the temporary file's private one.
    if (!temporary.open() || ::fchmod(temporary.handle(), WholeFile::newFilePermissions()) != 0) {
        result.error = writeError(folder, temporary.errorString());
        return result;
    }
    // flush and fsync put the data on disk before the file takes its numbered name.
    if (!page.save(&temporary, "BMP") || !temporary.flush() || ::fsync(temporary.handle()) != 0) {
        result.error = writeError(folder, temporary.error() != QFile::NoError ? temporary.errorString()
                                                                            : QStringLiteral("the disk may be full."));
        return result;
    }
    // rename() never replaces a file: a name taken meanwhile moves on to
    // the next number.
    qint64 number = highestNumber(dir);
    for (int i = 0; i < kNameTries; ++i) {
        if (number == kLastNumber) {
            result.error = noNumberLeft(folder);
            return result;
        }
        const QString target = dir.filePath(fileName(++number));
        // A name that exists is skipped without a rename. A name taken between this check and the
        // rename makes the rename fail, and the loop moves on to the next number.
        if (QFile::exists(target))
            continue;
        if (temporary.rename(target)) {
            // Without this, the temporary object's destructor would delete the file now at its new
            // name.
            temporary.setAutoRemove(false);
            result.path = target;
            return result;
        }
    }
    // Reached after kNameTries names were taken or refused.
    result.error = writeError(folder, temporary.errorString());
    return result;
}

} // namespace ScanFileWriter
