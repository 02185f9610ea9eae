/*
 * Turns the type boxes of the picture browser into blank-separated wildcard pattern lists, and
 * lists a folder's files filtered by such patterns and sorted by a chosen column. On each call the
 * patterns become case-insensitive whole-name regular expressions. Sorting computes a collation
 * key once per file, orders the files with a stable sort, and then reverses the list for
 * descending order.
 */
#include "core/files/FilePatterns.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace FilePatterns {

QString settingName(Type type)
{
    switch (type) {
    case Type::Jpg: return QStringLiteral("JPG");
    case Type::Gif: return QStringLiteral("GIF");
    case Type::PlayList: return QStringLiteral("PlayList");
    case Type::Tif: return QStringLiteral("TIF");
    case Type::Bmp: return QStringLiteral("BMP");
    case Type::Png: return QStringLiteral("PNG");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

QString clickPattern(Type type)
{
    switch (type) {
    case Type::Jpg: return QStringLiteral("*.Jpg ");
    case Type::Gif: return QStringLiteral("*.GIF ");
    case Type::PlayList: return QStringLiteral("*.LST ");
    case Type::Tif: return QStringLiteral("*.TIF ");
    case Type::Bmp: return QStringLiteral("*.BMP ");
    case Type::Png: return QStringLiteral("*.PNG ");
    }
    return {};
}

QString clickPatternList(const BoxValues& values)
{
    QString list;
    // kAllTypes fixes the order, so ticking GIF and JPG always gives "*.Jpg *.GIF ".
    for (const Type type : kAllTypes) {
        if (ticked(values, type))
            list += clickPattern(type);
    }
    return list;
}

QString startupPatternList(const BoxValues& values, const QString& tifPattern)
{
    QString list;
    for (const Type type : kAllTypes) {
        if (!ticked(values, type))
            continue;
        // At startup the TIF pattern is the one passed in, and PNG gets no trailing blank; for
        // example, JPG and PNG ticked give "*.Jpg *.PNG".
        if (type == Type::Tif)
            list += tifPattern;
        else if (type == Type::Png)
            list += QStringLiteral("*.PNG");
        else
            list += clickPattern(type);
    }
    return list.trimmed();
}

QStringList split(const QString& patternText)
{
    // Runs of blanks produce no empty patterns: "*.Jpg  *.GIF " gives two patterns.
    return patternText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

namespace {

QList<QRegularExpression> expressions(const QStringList& patterns)
{
    QList<QRegularExpression> list;
    list.reserve(patterns.size());
    for (const QString& pattern : patterns) {
        // The whole name must match, as in the folder view ("*.jpg" takes
        // a.jpg, not a.jpg.bak).
        list.append(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive));
    }
    return list;
}

bool matchesAny(const QList<QRegularExpression>& expressions, const QString& name)
{
    // An empty pattern list lets every name through.
    if (expressions.isEmpty())
        return true;
    return std::any_of(expressions.cbegin(), expressions.cend(), [&](const QRegularExpression& re) {
        return re.match(name).hasMatch();
    });
}

void sortFiles(QFileInfoList& files, SortKey key)
{
    QCollator collator;
    // Numeric mode puts "img2" before "img10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sort keys once per file rather than a collation per comparison. The C
    // locale collates by plain comparison, case ignored, and its sort keys
    // would not.
    const bool plain = collator.locale().language() == QLocale::C;
    struct Entry {
        QFileInfo info;
        QString name;
        QCollatorSortKey key;
        int compareName(const Entry& other, bool plain) const
        {
            return plain ? QString::compare(name, other.name, Qt::CaseInsensitive) : key.compare(other.key);
        }
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(files.size()));
    for (const QFileInfo& info : files) {
        const QString name = info.fileName();
        // In the C locale the key is built from an empty string and never used, because
        // compareName compares the names directly.
        entries.push_back({info, name, collator.sortKey(plain ? QString() : name)});
    }
    // Each column is compared first, and ties fall through to the name, so files of equal size,
    // suffix or date end up ordered by name.
    const auto compare = [key, plain](const Entry& a, const Entry& b) {
        switch (key) {
        case SortKey::Size:
            if (a.info.size() != b.info.size())
                return a.info.size() < b.info.size();
            break;
        case SortKey::Type: {
            const int c = QString::compare(a.info.suffix(), b.info.suffix(), Qt::CaseInsensitive);
            if (c != 0)
                return c < 0;
            break;
        }
        case SortKey::Date: {
            const QDateTime ta = a.info.lastModified();
            const QDateTime tb = b.info.lastModified();
            if (ta != tb)
                return ta < tb;
            break;
        }
        case SortKey::Name:
            break;
        }
        return a.compareName(b, plain) < 0;
    };
    // The stable sort keeps the directory order of entries that compare equal, such as names that
    // differ only by case in the C locale.
    std::stable_sort(entries.begin(), entries.end(), compare);
    // Writes the sorted infos back in place.
    for (size_t i = 0; i < entries.size(); ++i)
        files[qsizetype(i)] = entries[i].info;
}

} // namespace

bool matches(const QStringList& patterns, const QString& fileName)
{
    return matchesAny(expressions(patterns), fileName);
}

QFileInfoList listFiles(const QString& folder, const QStringList& patterns, SortKey key,
                        bool descending)
{
    QFileInfoList files;
    // An empty folder path gives an empty list without touching the file system.
    if (folder.isEmpty())
        return files;
    const QList<QRegularExpression> wanted = expressions(patterns);
    // QDir::Files without QDir::Hidden leaves out folders and hidden files.
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (matchesAny(wanted, info.fileName()))
            files.append(info);
    }
    sortFiles(files, key);
    // Descending order reverses the whole sorted list, so the name order within ties is reversed
    // too.
    if (descending)
        std::reverse(files.begin(), files.end());
    return files;
}

} // namespace FilePatterns
