#pragma once

#include <QString>

// The three web versions of an album picture. The album lists the low
// resolution copy (a name ending in "LR.jpg"); its medium and high
// resolution versions stand beside it, found by name.
struct SiblingPaths {
    QString low;
    QString medium;  // empty when the low path is too short to hold an ending
    QString high;
};

// The low path itself and, in place of its last six characters, "MR.JPG"
// and "HR.JPG". Nothing is opened or checked.
SiblingPaths SetSiblingPaths(const QString& lowPath);

// The names of one album picture for the page, its copies and the Placed
// folder. F is the folder of the low copy P, L its file name, B the name
// without its last six characters.
struct AlbumPictureNames {
    QString folder;        // F
    QString lowName;       // L
    QString baseName;      // B
    QString mediumSource;  // P cut before the two characters ahead of its last dot, + "MR.JPG"
    QString highSource;    // the same with "HR.JPG"
    QString mediumName() const { return baseName + QStringLiteral("MR.JPG"); }
    QString highName() const { return baseName + QStringLiteral("HR.JPG"); }
    QString placedFolder() const;  // F/Placed
};

AlbumPictureNames albumPictureNames(const QString& lowPath);

// The file of that path, or, when there is none, the one file of its folder
// whose name differs only in letter case ("MR.JPG" beside "mr.jpg").
// Empty when neither exists.
QString findIgnoringCase(const QString& path);
