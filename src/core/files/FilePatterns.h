#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The picture-type patterns of the picture browser and the folder listing
// they narrow.
namespace FilePatterns {

// The six file types a browser offers, in pattern order.
enum class Type { Jpg, Gif, PlayList, Tif, Bmp, Png };
inline constexpr std::array<Type, 6> kAllTypes = {Type::Jpg, Type::Gif, Type::PlayList,
                                                  Type::Tif, Type::Bmp, Type::Png};

// The setting that keeps a type box ("JPG", "GIF", "PlayList", "TIF", "BMP", "PNG").
QString settingName(Type type);
// The pattern a click appends ("*.Jpg ", "*.GIF ", "*.LST ", "*.TIF ", "*.BMP ", "*.PNG ").
QString clickPattern(Type type);

// Box values, indexed by Type; only 1 counts as ticked (2 is greyed).
using BoxValues = std::array<int, 6>;
inline bool ticked(const BoxValues& values, Type type) { return values[size_t(type)] == 1; }

// The list a click on a type box builds: the patterns of the ticked boxes,
// each followed by one blank; empty with no box ticked.
QString clickPatternList(const BoxValues& values);
// The list built when a browser opens: as the click list, with the TIF
// pattern as given and "*.PNG" without its blank, trimmed.
QString startupPatternList(const BoxValues& values, const QString& tifPattern);

// The patterns of a pattern text (separated by blanks).
QStringList split(const QString& patternText);
// True when the whole file name matches one of the patterns, case ignored,
// as the folder view matches them. No patterns match every name.
bool matches(const QStringList& patterns, const QString& fileName);

// Sort orders of a folder listing (the columns of a details view).
enum class SortKey { Name, Size, Type, Date };
// The plain files (no folders, no hidden files) of the folder that match the
// patterns, case ignored, sorted as a folder view sorts that column (names in
// natural order, case ignored). Empty for a missing or unreadable folder.
QFileInfoList listFiles(const QString& folder, const QStringList& patterns,
                        SortKey key = SortKey::Name, bool descending = false);

} // namespace FilePatterns
