#include "core/files/PlayListFile.h"

#include "core/AppPaths.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>

namespace {

// Windows-1252 code points of the bytes 0x80..0x9F; the five bytes the code
// page leaves undefined map to the C1 control of the same value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text.append(byte >= 0x80 && byte <= 0x9F ? QChar(kCp1252High[byte - 0x80]) : QChar(byte));
    }
    return text;
}

bool isBlank(const QString& line)
{
    return line.trimmed().isEmpty();
}

QString playListError(const QString& fileName, const QString& reason)
{
    return QStringLiteral("The play list ") + fileName + QStringLiteral(" could not be saved: ")
        + reason;
}

} // namespace

QString PlayListFile::decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? decodeWindows1252(bytes) : text;
}

QStringList PlayListFile::splitLines(const QString& text)
{
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A NUL cannot be part of a path: such a line is debris, not an entry.
        if (!isBlank(line) && !line.contains(QChar(0)))
            lines.append(line);
    }
    return lines;
}

QStringList PlayListFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return splitLines(decode(file.readAll()));
}

QStringList PlayListFile::readLastPictures(const QString& path)
{
    QStringList pictures;
    for (const QString& line : read(path)) {
        if (QDir::isAbsolutePath(line))
            pictures.append(line);
    }
    return pictures;
}

bool PlayListFile::write(const QString& path, const QStringList& paths, QString* error)
{
    QByteArray bytes;
    for (const QString& entry : paths) {
        // A line break inside a path cannot be kept in a line-per-entry file;
        // writing it would split the entry into two bogus ones.
        if (entry.contains(QLatin1Char('\n')) || entry.contains(QLatin1Char('\r')))
            continue;
        bytes += entry.toUtf8();
        bytes += "\r\n";
    }
    return WholeFile::write(path, bytes, error);
}

bool SaveLastPictures(const QStringList& paths, const AppPaths& appPaths, Messages& messages)
{
    // When the folder cannot be made, the write below fails and says so.
    CheckDir(appPaths.playListFolder(), messages);
    QString error;
    if (PlayListFile::write(appPaths.lastPicturesFile(), paths, &error))
        return true;
    messages.show(QStringLiteral("The last pictures could not be saved to ")
                      + appPaths.lastPicturesFile() + QStringLiteral(": ") + error,
                  Messages::Icon::Warning);
    return false;
}

SavePlayListResult savePlayList(const QString& name, const QStringList& paths,
                                const AppPaths& appPaths, Messages& messages)
{
    if (name.isEmpty())
        return SavePlayListResult::Cancelled;
    const QString fileName = name + QStringLiteral(".lst");
    const QString folder = appPaths.playListFolder();
    CheckDir(folder, messages);  // when it fails, the write below says so
    const QString path = folder + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(path)) {
        const auto answer = messages.ask(QStringLiteral("The file ") + fileName
                                             + QStringLiteral(" already exists! Overwrite File?"),
                                         Messages::Buttons::YesNo, Messages::Icon::None);
        if (answer != Messages::Answer::Yes)
            return SavePlayListResult::Declined;
    }
    QString error;
    if (!PlayListFile::write(path, paths, &error)) {
        messages.show(playListError(fileName, error), Messages::Icon::Warning);
        return SavePlayListResult::Failed;
    }
    return SavePlayListResult::Saved;
}
