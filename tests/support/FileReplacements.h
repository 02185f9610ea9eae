#pragma once

// Counts the times a file of a folder was replaced whole: each time a new
// file took its name by a rename. (Opening the file for writing is no
// count: QSettings does that to learn whether it may write.) The system
// queues the events as the renames happen, so the count is complete as soon
// as the writing call has returned.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

class FileReplacements {
public:
    FileReplacements(const QString& folder, const QString& name)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_name(QFile::encodeName(name))
    {
        if (m_fd >= 0) {
            // The system merges equal events that follow each other: the moves
            // away from the temporary names keep the arrivals apart.
            ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_FROM | IN_MOVED_TO);
        }
    }
    ~FileReplacements()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileReplacements(const FileReplacements&) = delete;
    FileReplacements& operator=(const FileReplacements&) = delete;

    bool valid() const { return m_fd >= 0; }

    // The writes of the file since the last call.
    int take()
    {
        int count = 0;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t size = ::read(m_fd, buffer, sizeof buffer);
            if (size <= 0)
                return count;
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && QByteArray(event->name) == m_name)
                    ++count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
    QByteArray m_name;
};
