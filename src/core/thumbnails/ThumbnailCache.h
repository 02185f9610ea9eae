#pragma once

#include <QImage>
#include <QString>

// Thumbnails of picture files, kept where the desktop keeps them: the shared
// thumbnail cache of the freedesktop.org thumbnail standard
// ($XDG_CACHE_HOME/thumbnails). A thumbnail is a PNG named after the MD5 of
// the picture's file URI, in the folder of its size class (normal: 128
// pixels, large: 256, x-large: 512, xx-large: 1024), carrying the URI, the
// modification time and the byte size of the picture in its text chunks.
// A stored thumbnail whose time or size no longer matches the file is made
// again. File managers and other viewers read and write the same cache, so
// a picture any of them has seen costs no decode here.
//
// The class holds no mutable state: worker threads share one freely.
class ThumbnailCache {
public:
    enum class Flavour { Normal, Large, XLarge, XXLarge };

    // What identifies the version of a picture file a thumbnail was made from.
    struct FileStamp {
        bool exists = false;
        qint64 mtime = 0;   // seconds since the epoch
        qint64 size = 0;    // bytes
    };

    struct Result {
        QImage image;          // fits into the flavour's square; null on failure
        bool fromCache = false;
        qint64 fileSize = 0;
        QString error;         // why there is no image
    };

    // root: the cache folder holding normal/, large/, ...
    explicit ThumbnailCache(QString root = defaultRoot());

    // $XDG_CACHE_HOME/thumbnails (~/.cache/thumbnails when unset).
    static QString defaultRoot();
    // The smallest size class whose thumbnails are at least `pixels` big
    // (the largest class for anything bigger).
    static Flavour flavourFor(int pixels);
    static int pixels(Flavour flavour);
    static QString folderName(Flavour flavour);

    // file:// URI of the absolute path, percent-encoded.
    static QString uriOf(const QString& path);
    // MD5 of the URI in lower-case hex, with ".png".
    static QString fileNameOf(const QString& uri);
    static FileStamp stampOf(const QString& path);

    const QString& root() const { return m_root; }
    QString cacheFile(const QString& path, Flavour flavour) const;

    // The stored thumbnail of the picture, or a null image when there is
    // none or it was made from another version of the file.
    QImage lookup(const QString& path, Flavour flavour, const FileStamp& stamp) const;
    // Stores the thumbnail atomically (a temporary file renamed into place),
    // readable by the user only. False with a reason when it cannot.
    bool store(const QString& path, Flavour flavour, const FileStamp& stamp, const QImage& thumbnail,
               QString* error = nullptr) const;

    // The stored thumbnail when it is fresh; otherwise one made from a
    // reduced decode of the picture and stored for next time.
    Result thumbnail(const QString& path, Flavour flavour) const;

private:
    bool makeFolder(Flavour flavour) const;

    QString m_root;
};
