#pragma once

// Albums of real web copies, made as the command bar's Web buttons make them.

#include "core/ProgramFiles.h"
#include "core/files/WebCopies.h"
#include "support/TestPictures.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStringList>

namespace AlbumFixture {

inline const WebCopySizes kSizes{480, 240, 96, 90};

// A picture of its own, 600 x 400: blocks of 8 x 8 pixels in colours drawn
// from the index, so that its copies have real content (and size), and a
// black mark in its top left corner.
inline QImage picture(int index)
{
    QImage image(600, 400, QImage::Format_RGB32);
    QRandomGenerator random(quint32(index) + 1);
    QPainter painter(&image);
    for (int y = 0; y < 400; y += 8) {
        for (int x = 0; x < 600; x += 8)
            painter.fillRect(x, y, 8, 8, QColor::fromRgb(random.generate() | 0xff000000));
    }
    painter.fillRect(0, 0, 150, 100, Qt::black);
    return image;
}

// Writes <name>.jpg into the folder and its three web copies beside it;
// gives the path of the low resolution copy, empty on failure.
inline QString webCopies(const QString& folder, const QString& name, int index)
{
    QDir().mkpath(folder);
    const QString source = QDir(folder).filePath(name + QStringLiteral(".jpg"));
    if (!TestPictures::writeFile(source, TestPictures::jpegBytes(picture(index))))
        return {};
    QString error;
    if (!writeWebCopies(source, folder, kSizes, {}, &error))
        return {};
    return QDir(folder).filePath(name + QStringLiteral("LR.jpg"));
}

// The installed templates, copied into a program folder as the first start does.
inline bool installTemplates(const QString& programFolder, const QString& dataFolder)
{
    return CopyMissingFiles(QDir(dataFolder).filePath(QStringLiteral("Templates")),
                            QDir(programFolder).filePath(QStringLiteral("Templates")));
}

inline QStringList filesUnder(const QString& folder)
{
    QStringList files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(root.relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace AlbumFixture
