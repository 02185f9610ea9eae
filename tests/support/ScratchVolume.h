#pragma once

// A small tmpfs mounted on a fresh folder: a second volume beside the one
// that holds the home folder and its trash, as a memory card or a USB stick
// is. Mounting needs root (CAP_SYS_ADMIN); where it is refused, mounted()
// is false and reason() says why, for a QSKIP. Unmounted when the guard goes.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

class ScratchVolume {
public:
    ScratchVolume()
    {
        if (!m_folder.isValid()) {
            m_reason = QStringLiteral("no temporary folder to mount on");
            return;
        }
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs",
                            MS_NOSUID | MS_NODEV, "size=2m,mode=0755")
            == 0;
        if (!m_mounted)
            m_reason = QStringLiteral("a tmpfs cannot be mounted here (%1)")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~ScratchVolume()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
    }
    ScratchVolume(const ScratchVolume&) = delete;
    ScratchVolume& operator=(const ScratchVolume&) = delete;

    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }

    // Puts a file where the volume's own trash folder (.Trash-<uid>) would
    // be made, so that no trash can be had on this volume.
    bool blockTrash() const
    {
        QFile file(filePath(QStringLiteral(".Trash-%1").arg(::getuid())));
        return file.open(QIODevice::WriteOnly) && file.write("not a folder") > 0;
    }

    // Mounts the volume again read-only, as a locked card or a CD is.
    bool makeReadOnly() const
    {
        return ::mount(nullptr, QFile::encodeName(m_folder.path()).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr)
            == 0;
    }

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
    QString m_reason;
};
