#pragma once

// Files that are not ordinary pictures, made by the tests: a named pipe and a
// sparse file far larger than memory.

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe. A reader that opens it waits for a writer. So that a reader
// that does wait can never hang the test, the pipe is opened for writing
// and removed when the object goes or after releaseAfterMs, whichever comes
// first: a waiting reader then reads its end and later opens fail.
class NamedPipe {
public:
    explicit NamedPipe(const QString& path, int releaseAfterMs = 8000)
        : m_path(QFile::encodeName(path))
    {
        m_valid = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_valid)
            m_watch = std::thread([this, releaseAfterMs] {
                std::unique_lock lock(m_mutex);
                m_wake.wait_for(lock, std::chrono::milliseconds(releaseAfterMs), [this] { return m_done; });
                release();
            });
    }
    ~NamedPipe()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_watch.joinable())
            m_watch.join();
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool isValid() const { return m_valid; }

private:
    void release()
    {
        const int writer = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
        ::unlink(m_path.constData());
        if (writer >= 0)
            ::close(writer);
    }

    QByteArray m_path;
    bool m_valid = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_watch;
};

// A file of `bytes` bytes that starts like a JPEG and holds no data beyond
// its first bytes (a sparse file: it takes no room on disk).
inline bool makeSparseJpeg(const QString& path, qint64 bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    static const char start[] = "\xFF\xD8\xFF\xE0\x00\x10JFIF";
    const bool ok = ::write(fd, start, sizeof start - 1) == ssize_t(sizeof start - 1)
        && ::ftruncate(fd, off_t(bytes)) == 0;
    ::close(fd);
    return ok;
}
