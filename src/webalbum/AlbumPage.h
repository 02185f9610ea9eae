#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class AlbumTemplate;

// What the page says about one album picture.
struct AlbumBlock {
    QString title;      // as the user typed it; "{Q}" stands for a double quote
    QString caption;    // the same
    QString imagesSub;  // the image folder's name; empty: the copies stand beside the page
    QString lowName;    // file names of the copies in the image folder
    QString mediumName;
    QString highName;
    QSize low;                     // pixel size of the low resolution picture
    std::optional<QSize> medium;   // set when the medium version was copied
    std::optional<QSize> high;     // set when the high version was copied
};

namespace AlbumPage {

// The lines of one picture block. Titles and captions go in as typed, so
// they may hold markup; file names are link-encoded.
QStringList pictureBlock(const AlbumBlock& block);

// The whole page: the template's head, the marker, the blocks, and the
// template's tail from its end marker on. When the head declares no
// character set, a UTF-8 meta tag is added after the <head> line (or at
// the top, after a doctype line).
QStringList pageLines(const AlbumTemplate& albumTemplate, const QList<AlbumBlock>& blocks);

// The lines as the page file holds them: UTF-8, each ended by CR LF.
QByteArray pageBytes(const QStringList& lines);

} // namespace AlbumPage
