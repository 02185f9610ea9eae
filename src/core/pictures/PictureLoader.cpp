/*
 * Keeps the shown picture and its two neighbours decoded: the window thread decides what is
 * wanted, and two thread pools do the decoding. request() and setWindow() set the window and the
 * current request, trim the cache to that window and copy the wanted paths into the shared Wanted
 * record. The jobs queued by scheduleFull() and schedulePreview() read that record under its
 * mutex, so they skip or stop work that is no longer wanted. Finished jobs post their results back
 * as queued calls to fullDone() and previewDone(), which fill the cache and emit signals only for
 * the newest request. Neighbours are claimed through claimNeighbour() against a byte budget.
 */
#include "core/pictures/PictureLoader.h"

#include "core/pictures/EmbeddedPreview.h"
#include "core/pictures/ForegroundDecodes.h"
#include "core/pictures/PictureDecoding.h"
#include "core/pictures/ReducedLevels.h"

#include <QMetaObject>
#include <QMutexLocker>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// Previews have a thread of their own. Pool priorities of full decodes: the
// requested picture, then the window set without a request, then the
// neighbours.
constexpr int kPreviewThreads = 1;
// Higher numbers run first in the pool: the requested picture comes before a window set by
// setWindow(), which comes before a prefetched neighbour.
constexpr int kCurrentPriority = 2;
constexpr int kWindowPriority = 1;
constexpr int kNeighbourPriority = 0;

constexpr qint64 kDefaultNeighbourBudget = qint64(512) * 1024 * 1024;

} // namespace

PictureLoader::PictureLoader(QObject* parent, int threads)
    : QObject(parent)
{
    m_pool.setMaxThreadCount(qMax(1, threads));
    m_previewPool.setMaxThreadCount(kPreviewThreads);
    m_wanted->neighbourBudget = kDefaultNeighbourBudget;
}

PictureLoader::~PictureLoader()
{
    {
        // All three are set under one lock. Closing and an empty path set make every wanted check
        // fail, and the largest token makes every preview superseded.
        const QMutexLocker lock(&m_wanted->mutex);
        m_wanted->closing = true;
        m_wanted->paths.clear();
        m_wanted->newestToken = std::numeric_limits<quint64>::max();
    }
    // Jobs that are queued but not started are dropped; only the running ones are waited for
    // below.
    m_pool.clear();
    m_previewPool.clear();
    // Running decodes stop at their next check and post their results to
    // this object; they are discarded with it once the pools are idle.
    m_pool.waitForDone();
    m_previewPool.waitForDone();
}

quint64 PictureLoader::request(const QString& path, const QSize& viewSize,
                               const QString& previous, const QString& next)
{
    // Each request gets the next token and starts unfinished, so applyWindow() keeps its path
    // wanted even when that path is outside the window.
    m_current = CurrentRequest{m_current.token + 1, path, false};
    const quint64 token = m_current.token;
    {
        const QMutexLocker lock(&m_wanted->mutex);
        // Publishing the token first makes the preview jobs of earlier requests find themselves
        // superseded.
        m_wanted->newestToken = token;
        if (!viewSize.isEmpty())
            m_wanted->viewSize = viewSize;
    }
    applyWindow(previous, path, next);

    // This runs after the window is applied, so a changed file is dropped before cached() is asked
    // for it.
    dropIfChanged(path);
    const QImage picture = cached(path);
    {
        const QMutexLocker lock(&m_wanted->mutex);
        // This is set before any job is scheduled, because the full-decode job reads it to decide
        // whether it runs in the foreground and neighbours hold back while it is true.
        m_wanted->currentPending = picture.isNull();
    }
    if (picture.isNull()) {
        schedulePreview(token, path, viewSize);
        scheduleFull(path, kCurrentPriority);
    }
    // For a cached picture, the neighbours are queued before loaded() is emitted.
    prefetchNeighbours();
    if (!picture.isNull()) {
        m_current.finished = true;
        emit loaded(token, path, picture, true);
    }
    return token;
}

void PictureLoader::setWindow(const QString& previous, const QString& current, const QString& next)
{
    applyWindow(previous, current, next);
    if (!current.isEmpty() && !m_cache.contains(current))
        scheduleFull(current, kWindowPriority);
    prefetchNeighbours();
}

void PictureLoader::prefetchNeighbours()
{
    {
        const QMutexLocker lock(&m_wanted->mutex);
        if (m_wanted->currentPending)
            return;   // the requested picture first
    }
    // The next picture is queued before the previous one, at the same priority.
    for (const QString& neighbour : {m_window[2], m_window[0]}) {
        if (!neighbour.isEmpty() && !m_cache.contains(neighbour))
            scheduleFull(neighbour, kNeighbourPriority);
    }
}

std::optional<FileIdentity> PictureLoader::cachedIdentity(const QString& path) const
{
    const auto found = m_cache.constFind(path);
    if (found == m_cache.constEnd())
        return std::nullopt;
    return found->identity;
}

void PictureLoader::invalidate(const QStringList& paths)
{
    // A path matches itself and every path below it as a folder: '/a/b' touches '/a/b/c.jpg' but
    // not '/a/bc.jpg'. The at() call is in range because a string that starts with path and
    // differs from it is longer.
    const auto touched = [&paths](const QString& cachedPath) {
        return std::any_of(paths.begin(), paths.end(), [&cachedPath](const QString& path) {
            return !path.isEmpty()
                && (cachedPath == path
                    || (cachedPath.startsWith(path) && cachedPath.at(path.size()) == QLatin1Char('/')));
        });
    };
    m_cache.removeIf([&touched](QHash<QString, CachedPicture>::iterator it) { return touched(it.key()); });
    {
        const QMutexLocker lock(&m_wanted->mutex);
        // Forgetting the claim lets a later window or request decode the path again.
        m_wanted->claimed.removeIf(touched);
    }
    updateNeighbourBytes();
}

void PictureLoader::dropIfChanged(const QString& path)
{
    const auto found = m_cache.constFind(path);
    if (found != m_cache.constEnd() && FileIdentity::of(path) != found->identity)
        invalidate({path});
}

int PictureLoader::fullDecodeCount() const
{
    const QMutexLocker lock(&m_wanted->mutex);
    return m_wanted->fullDecodes;
}

bool PictureLoader::inWindow(const QString& path) const
{
    return !path.isEmpty()
        && (path == m_window[0] || path == m_window[1] || path == m_window[2]);
}

void PictureLoader::applyWindow(const QString& previous, const QString& current, const QString& next)
{
    m_window[0] = previous;
    m_window[1] = current;
    m_window[2] = next;
    // Only the three window paths stay cached.
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (inWindow(it.key()))
            ++it;
        else
            it = m_cache.erase(it);
    }

    QSet<QString> paths;
    for (const QString& path : m_window) {
        if (!path.isEmpty())
            paths.insert(path);
    }
    // The newest request stays wanted until it is answered.
    if (!m_current.finished)
        paths.insert(m_current.path);

    {
        const QMutexLocker lock(&m_wanted->mutex);
        m_wanted->paths = paths;
        // Claims of paths that are no longer wanted are dropped, so a path that comes back into
        // the window can be scheduled again.
        m_wanted->claimed.intersect(paths);
        for (int i = 0; i < 3; ++i)
            m_wanted->window[i] = m_window[i];
    }
    updateNeighbourBytes();
}

void PictureLoader::scheduleFull(const QString& path, int priority)
{
    m_pool.start([this, wanted = m_wanted, path] {
        bool neighbour = false;
        bool foreground = false;
        {
            // Skip a path that left the window or is decoded by another job.
            const QMutexLocker lock(&wanted->mutex);
            if (wanted->closing || !wanted->paths.contains(path) || wanted->claimed.contains(path))
                return;
            // A path that is both the current picture and a neighbour counts as current. Only
            // non-neighbours claim here; a neighbour first needs room in the budget.
            neighbour = path != wanted->window[1] && (path == wanted->window[0] || path == wanted->window[2]);
            foreground = wanted->currentPending && path == wanted->window[1];
            if (!neighbour) {
                wanted->claimed.insert(path);
                ++wanted->fullDecodes;
            }
        }
        if (neighbour) {
            qint64 bytes = 0;
            bool wantsRoom = false;
            // A refused neighbour is dropped. When it is the next picture, it asks the window
            // thread for room, because only that thread touches the cache.
            if (!claimNeighbour(*wanted, path, &bytes, &wantsRoom)) {
                if (wantsRoom)
                    QMetaObject::invokeMethod(this, [this, path, bytes] { makeRoomFor(path, bytes); },
                                              Qt::QueuedConnection);
                return;
            }
        }
        // A picture that leaves the window while it is decoded (the user
        // pages on faster than pictures decode) is not finished.
        // A neighbour stops for the requested picture too; it stays in the
        // window and is decoded again once that picture has been delivered.
        bool stopped = false;
        const auto unwanted = [&wanted, &path, &stopped] {
            const QMutexLocker lock(&wanted->mutex);
            // A neighbour stopped for a pending request gives back its claim and its bytes, so
            // prefetchNeighbours() schedules it again after the delivery. A path that left the
            // window already lost its claim in applyWindow().
            const bool waits = wanted->currentPending && path != wanted->window[1];
            stopped = wanted->closing || !wanted->paths.contains(path) || waits;
            if (waits) {
                wanted->claimed.remove(path);
                wanted->neighbourBytes.remove(path);
            }
            return stopped;
        };
        std::optional<ForegroundDecodes::Scope> onScreen;
        if (foreground)
            onScreen.emplace();
        DecodedPicture decoded;
        QImage level;
        // No exception may leave a pool thread: it would end the program.
        try {
            decoded = decodeFullPicture(path, unwanted);
            // No result is posted for a stopped decode.
            if (stopped)
                return;   // a later window decodes it again
            if (decoded.ok()) {
                QSize viewSize;
                {
                    const QMutexLocker lock(&wanted->mutex);
                    // The size is read after decoding, so the reduced copy fits the newest
                    // non-empty view size; a path no longer wanted gets an empty size.
                    if (!wanted->closing && wanted->paths.contains(path))
                        viewSize = wanted->viewSize;
                }
                const int index = fitLevelIndex(decoded.image.size(), viewSize);
                if (index > 0)
                    level = makeReducedLevel(decoded.image, index);
            }
        } catch (const std::exception&) {
            // Any standard exception reaches fullDone() as a failed decode with this text.
            decoded = DecodedPicture{{}, QStringLiteral("Not enough memory to show the picture"), {}};
            level = QImage();
        }
        QMetaObject::invokeMethod(this, [this, path, decoded, level] {
            fullDone(path, decoded.image, level, decoded.identity, decoded.error);
        }, Qt::QueuedConnection);
    }, priority);
}

bool PictureLoader::claimNeighbour(Wanted& wanted, const QString& path, qint64* bytes, bool* wantsRoom)
{
    QString next;
    {
        const QMutexLocker lock(&wanted.mutex);
        // The lock is released before the header reads below, so other jobs are not held up while
        // they run.
        next = wanted.window[2];
    }
    *bytes = decodedBytesOf(path);
    // The next picture comes first: the previous one is decoded only when
    // both fit.
    const qint64 nextBytes = next.isEmpty() || next == path ? 0 : decodedBytesOf(next);

    // Everything is checked again, because the window may have changed while the sizes were read.
    const QMutexLocker lock(&wanted.mutex);
    // Neighbours wait until the requested picture has been delivered.
    if (wanted.closing || !wanted.paths.contains(path) || wanted.claimed.contains(path)
        || wanted.currentPending)
        return false;
    const bool isNext = path == wanted.window[2];
    const bool isPrevious = path == wanted.window[0];
    if (path != wanted.window[1] && (isNext || isPrevious)) {
        const QString& other = isNext ? wanted.window[0] : wanted.window[2];
        // The same path on both sides counts once. The previous picture also reserves the next
        // one's header size when no bytes are recorded for it yet, so the next picture comes
        // first.
        qint64 otherBytes = other == path ? 0 : wanted.neighbourBytes.value(other);
        if (!isNext && other == next)
            otherBytes = std::max(otherBytes, nextBytes);
        // Example with 512 MB: a 300 MB next picture beside a cached 250 MB previous one asks for
        // room. A 250 MB previous picture beside a 300 MB next one is refused without asking. A
        // 600 MB next picture exceeds the budget on its own and asks for nothing.
        if (*bytes + otherBytes > wanted.neighbourBudget) {
            *wantsRoom = isNext && *bytes <= wanted.neighbourBudget;
            return false;
        }
        wanted.neighbourBytes.insert(path, *bytes);
    }
    wanted.claimed.insert(path);
    ++wanted.fullDecodes;
    return true;
}

void PictureLoader::makeRoomFor(const QString& next, qint64 bytes)
{
    const QString& previous = m_window[0];
    // Everything is checked again, since the window and the cache may have changed while this call
    // was queued.
    if (next != m_window[2] || next == m_window[1] || m_cache.contains(next) || bytes > neighbourBudget()
        || previous.isEmpty() || previous == m_window[1] || previous == next || !m_cache.contains(previous))
        return;
    m_cache.remove(previous);
    {
        const QMutexLocker lock(&m_wanted->mutex);
        m_wanted->claimed.remove(previous);
    }
    updateNeighbourBytes();
    // With the previous picture gone from both the cache and the byte record, the claim for the
    // next picture now fits.
    scheduleFull(next, kNeighbourPriority);
}

void PictureLoader::updateNeighbourBytes()
{
    const QMutexLocker lock(&m_wanted->mutex);
    QHash<QString, qint64> bytes;
    // The record is rebuilt from scratch. Cached neighbours count their picture plus their reduced
    // copy, neighbours still decoding keep their header estimate, and every other path is dropped.
    for (const QString& path : {m_window[0], m_window[2]}) {
        if (path.isEmpty() || path == m_window[1])
            continue;
        const auto cached = m_cache.constFind(path);
        if (cached != m_cache.constEnd())
            bytes.insert(path, cached->picture.sizeInBytes() + cached->level.sizeInBytes());
        else if (m_wanted->claimed.contains(path) && m_wanted->neighbourBytes.contains(path))
            bytes.insert(path, m_wanted->neighbourBytes.value(path));   // being decoded
    }
    m_wanted->neighbourBytes = bytes;
}

qint64 PictureLoader::neighbourBudget() const
{
    const QMutexLocker lock(&m_wanted->mutex);
    return m_wanted->neighbourBudget;
}

void PictureLoader::setNeighbourBudget(qint64 bytes)
{
    const QMutexLocker lock(&m_wanted->mutex);
    m_wanted->neighbourBudget = bytes;
}

void PictureLoader::schedulePreview(quint64 token, const QString& path, const QSize& viewSize)
{
    if (viewSize.isEmpty())
        return;
    // Checked before the job starts, before the fallback decode, and by the decoder itself.
    const auto superseded = [wanted = m_wanted, token] {
        const QMutexLocker lock(&wanted->mutex);
        return wanted->closing || wanted->newestToken != token;
    };
    // What the camera stored in the file takes milliseconds where the
    // picture takes hundreds: something of every picture paged onto shows
    // even while pages come faster than decodes. Only a file without one
    // gets a reduced decode, which would take processor and memory time
    // from the full decode running beside it.
    m_previewPool.start([this, token, path, viewSize, superseded] {
        if (superseded())
            return;
        // The preview belongs to the requested picture, so it also makes background work give way.
        const ForegroundDecodes::Scope onScreen;
        QImage preview = EmbeddedPreview::read(path);
        if (preview.isNull() && !superseded()) {
            try {
                preview = decodePreview(path, viewSize, superseded).image;
            } catch (const std::exception&) {
                return;   // the full decode reports failures
            }
        }
        if (!preview.isNull())   // else the full decode reports failures
            QMetaObject::invokeMethod(this, [this, token, path, preview] { previewDone(token, path, preview); },
                                      Qt::QueuedConnection);
    });
}

void PictureLoader::fullDone(const QString& path, const QImage& picture, const QImage& level,
                             const FileIdentity& identity, const QString& error)
{
    // A failed decode, or a picture that left the window while it was decoded, is not cached; its
    // claim is given up instead.
    const bool keep = !picture.isNull() && inWindow(path);
    if (keep) {
        m_cache.insert(path, CachedPicture{picture, level, identity});
    } else {
        // Not held: a later window or request decodes it again.
        const QMutexLocker lock(&m_wanted->mutex);
        m_wanted->claimed.remove(path);
    }
    updateNeighbourBytes();

    const bool answersCurrent = !m_current.finished && path == m_current.path;
    // Only a kept picture is compared. The request stays pending, so neighbours keep waiting for
    // the new decode.
    if (answersCurrent && keep && FileIdentity::of(path) != identity) {
        // Written or replaced while it was decoded: read again.
        invalidate({path});
        scheduleFull(path, kCurrentPriority);
        return;
    }
    // Clearing this before the signals lets prefetchNeighbours() below schedule the neighbours.
    if (answersCurrent) {
        m_current.finished = true;
        const QMutexLocker lock(&m_wanted->mutex);
        m_wanted->currentPending = false;
    }
    const quint64 token = m_current.token;
    if (answersCurrent) {
        if (picture.isNull())
            emit failed(token, path, error);
        else
            emit loaded(token, path, picture, true);
        // Neighbours that waited for room while the picture was decoded.
        prefetchNeighbours();
    }
    // Checked after the signals, because their slots may have changed the window or invalidated
    // the path.
    if (keep && isCached(path))
        emit prefetched(path);
}

void PictureLoader::previewDone(quint64 token, const QString& path, const QImage& preview)
{
    // A preview that arrives after the full picture or after a newer request is dropped, so it
    // never replaces either.
    if (token == m_current.token && !m_current.finished && path == m_current.path)
        emit loaded(token, path, preview, false);
}

void PictureLoader::waitForIdle()
{
    m_previewPool.waitForDone();
    m_pool.waitForDone();
}
