#pragma once

#include "core/pictures/FileIdentity.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <memory>
#include <optional>

// Loads the pictures the main window pages through, off the window thread,
// and keeps the shown picture and its two neighbours decoded so that paging
// to a neighbour is instant.
//
// Use from the window thread only (the object lives there; decoding runs on
// a private thread pool and answers through queued signals):
//
//   connect(&loader, &PictureLoader::loaded, ...);   // show / keep the picture
//   connect(&loader, &PictureLoader::failed, ...);   // show LoadErrorText(path, error)
//   const quint64 token = loader.request(path, viewSize, previousPath, nextPath);
//
// request() answers each request with, in this order:
// - when the full picture is cached: loaded(token, path, picture, true) at
//   once, before request() returns (show it in the same event);
// - otherwise, for a picture larger than the view that the reader can decode
//   at a reduced size (JPEG): loaded(token, path, preview, false) with a
//   preview that fits into viewSize, as soon as it is ready; then
//   loaded(token, path, picture, true) with the full picture (for editing);
// - or failed(token, path, error) with the reader's description of the
//   failure (missing file, not a picture, damaged, too large). Nothing more
//   comes for that token. A preview may already have been delivered when the
//   full decode fails.
// A cached picture answers a request only while its file is unchanged
// (FileIdentity: size, modification time, inode, device; one stat() when it
// is asked for); a file changed on disk is read again.
// Only the newest request is answered: a token older than the last one
// returned never gets loaded() or failed(), so a picture that finishes late
// never replaces a newer one.
//
// Cache: only the pictures of the window (previous, current, next) are held
// decoded, at most three full pictures; a preview is not kept after it has
// been delivered. Changing the window drops the others and prefetches the
// neighbours at low priority; prefetched(path) tells when one is ready.
// The neighbours held beside the current picture take at most
// neighbourBudget() bytes (their size is read from the file's header before
// they are decoded): the next picture comes first, and makes the previous
// one leave the cache when both do not fit; a neighbour that does not fit
// is decoded when it is asked for.
// With each full picture the decode thread also makes the reduced copy a view
// of the last requested size paints from when it fits the picture
// (displayLevel(); see ReducedLevels.h), so showing a decoded picture costs
// the window thread no resampling.
// Queued decodes of pictures that left the window are skipped; a JPEG decode
// that is already running stops at its next rows, others finish and their
// picture is dropped. The previews of a request stop when a newer one comes.
// Until the requested picture has been delivered, it is the only picture
// decoded: neighbours are neither started nor finished meanwhile, so that
// a jump gets the processors to itself and pages that come faster than
// pictures decode (a held arrow key) leave no decodes behind.
// Decodes of the requested picture hold a ForegroundDecodes::Scope, so that
// background work (thumbnails) gives way to them.
class PictureLoader : public QObject {
    Q_OBJECT
public:
    // threads: decodes that may run at once (two: the preview and the full
    // picture of a jump side by side, or two neighbours).
    explicit PictureLoader(QObject* parent = nullptr, int threads = 2);
    ~PictureLoader() override;

    // Asks for `path` to be shown in a view of `viewSize` device pixels (an
    // empty size asks for no preview and keeps the view size the display
    // levels are made for). The window becomes previous, path, next
    // (empty texts for missing neighbours). Gives the request's token.
    quint64 request(const QString& path, const QSize& viewSize,
                    const QString& previous = QString(), const QString& next = QString());

    // Sets the pictures to hold without a new request (for example when the
    // list changed around the shown picture); `current` should be the shown
    // picture. Drops every other cached picture and prefetches the missing ones.
    void setWindow(const QString& previous, const QString& current, const QString& next);

    // The cached full picture of `path`, or a null image.
    QImage cached(const QString& path) const { return m_cache.value(path).picture; }
    // The reduced copy of the cached picture of `path` for a view of the last
    // non-empty requested size that fits it (makeReducedLevel(picture,
    // fitLevelIndex(picture size, view size))); a null image when the picture
    // is not cached or needs no reducing there.
    QImage displayLevel(const QString& path) const { return m_cache.value(path).level; }
    bool isCached(const QString& path) const { return m_cache.contains(path); }
    int cachedCount() const { return int(m_cache.size()); }
    // The identity of the file as it was read for the cached picture of
    // `path`; none when the picture is not cached.
    std::optional<FileIdentity> cachedIdentity(const QString& path) const;
    // Forgets the cached pictures of files that were written, replaced or
    // removed (saved, renamed, copied or moved over, deleted); a later
    // request reads them again. A folder's path stands for every file in it.
    void invalidate(const QStringList& paths);
    // The bytes the decoded neighbours of the current picture may take
    // (512 MB unless set).
    qint64 neighbourBudget() const;
    void setNeighbourBudget(qint64 bytes);

    // The token of the newest request (0 before the first).
    quint64 newestToken() const { return m_current.token; }

    // Blocks until no decode is queued or running (tests, benchmarks); the
    // results are then waiting in the event queue.
    void waitForIdle();
    // Full decodes started so far (decodes skipped as no longer wanted do not count).
    int fullDecodeCount() const;

signals:
    void loaded(quint64 token, const QString& path, const QImage& picture, bool isFull);
    void failed(quint64 token, const QString& path, const QString& error);
    // A full picture of the window entered the cache.
    void prefetched(const QString& path);

private:
    // What the decode threads need to know to skip work that is no longer wanted.
    struct Wanted {
        QMutex mutex;
        quint64 newestToken = 0;
        QSet<QString> paths;     // the window and the current request's path
        QSet<QString> claimed;   // full decodes started (or done and cached)
        bool closing = false;
        int fullDecodes = 0;
        QSize viewSize;          // the view the display levels are made for
        QString window[3];       // previous, current, next
        // Bytes of the neighbours held or being decoded, by path.
        QHash<QString, qint64> neighbourBytes;
        qint64 neighbourBudget = 0;
        // The requested picture is still being decoded: until it is shown,
        // no neighbour is decoded (one that is being decoded stops).
        bool currentPending = false;
    };
    struct CachedPicture {
        QImage picture;
        QImage level;            // see displayLevel()
        FileIdentity identity;   // of the file as it was read
    };
    struct CurrentRequest {
        quint64 token = 0;
        QString path;
        bool finished = true;    // the full picture or the failure has been delivered
    };

    bool inWindow(const QString& path) const;
    // Sets the three paths, drops the other cached pictures and tells the
    // decode threads what is still wanted.
    void applyWindow(const QString& previous, const QString& current, const QString& next);
    void scheduleFull(const QString& path, int priority);
    void schedulePreview(quint64 token, const QString& path, const QSize& viewSize);
    void fullDone(const QString& path, const QImage& picture, const QImage& level,
                  const FileIdentity& identity, const QString& error);
    // Claims a neighbour's decode when its picture fits into the budget
    // beside the other neighbour (under the lock; on a decode thread).
    // Else asks for room when it is the next picture.
    static bool claimNeighbour(Wanted& wanted, const QString& path, qint64* bytes, bool* wantsRoom);
    // The next picture did not fit beside the previous one: the previous one
    // leaves the cache and the next one is decoded.
    void makeRoomFor(const QString& next, qint64 bytes);
    // Schedules the decodes of the neighbours not cached.
    void prefetchNeighbours();
    // Tells the decode threads the bytes of the cached neighbours.
    void updateNeighbourBytes();
    // Drops the cached picture of path when its file changed since it was read.
    void dropIfChanged(const QString& path);
    void previewDone(quint64 token, const QString& path, const QImage& preview);

    QThreadPool m_pool;          // full decodes
    QThreadPool m_previewPool;   // the preview of the newest request
    std::shared_ptr<Wanted> m_wanted = std::make_shared<Wanted>();
    QHash<QString, CachedPicture> m_cache;
    QString m_window[3];
    CurrentRequest m_current;
};
