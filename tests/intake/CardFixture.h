#pragma once

// A camera card made of real picture files in a throw-away folder, and the
// program's settings, state and recorded messages beside it.

#include "support/ProgramSandbox.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <cstdio>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

struct CardFixture : ProgramSandbox {
    // A JPEG whose picture differs by the seed, so that copies can be told apart.
    QString jpeg(const QString& relative, int seed = 0) const
    {
        QImage picture = TestPictures::pattern(48 + seed % 7, 32);
        picture.setPixel(0, 0, qRgb(seed % 256, 0, 0));
        return file(relative, TestPictures::jpegBytes(picture));
    }
    // A file whose name (and folders) are the given bytes, UTF-8 or not;
    // the full path as bytes.
    // They are removed with the fixture: QTemporaryDir cannot remove names
    // that are not UTF-8.
    QByteArray rawFile(const QByteArray& relative, const QByteArray& bytes)
    {
        const QByteArray full = QFile::encodeName(dir.path()) + '/' + relative;
        for (qsizetype slash = full.indexOf('/', 1); slash > 0; slash = full.indexOf('/', slash + 1)) {
            if (::mkdir(full.left(slash).constData(), 0755) == 0)
                m_rawPaths.prepend(full.left(slash));
        }
        m_rawPaths.prepend(full);
        if (std::FILE* file = std::fopen(full.constData(), "wb")) {
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
            std::fclose(file);
        }
        return full;
    }
    ~CardFixture()
    {
        for (const QByteArray& path : std::as_const(m_rawPaths)) {
            if (::unlink(path.constData()) != 0)
                ::rmdir(path.constData());
        }
    }
    QString tiff(const QString& relative) const
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "tiff").write(TestPictures::quarters());
        return file(relative, bytes);
    }

private:
    QList<QByteArray> m_rawPaths;   // newest first
};

// A folder shown read-only at a second place, as a write-protected card is
// mounted: a read-only bind mount, which refuses every change (EROFS) to
// root as well. Needs the right to mount (root with CAP_SYS_ADMIN); made()
// says whether it worked. Unmounted with the guard.
class ReadOnlyMount {
public:
    ReadOnlyMount(const QString& folder, const QString& mountPoint) : m_mountPoint(QFile::encodeName(mountPoint))
    {
        ::mkdir(m_mountPoint.constData(), 0755);
        if (::mount(QFile::encodeName(folder).constData(), m_mountPoint.constData(), nullptr, MS_BIND, nullptr) != 0)
            return;
        m_mounted = true;
        m_readOnly = ::mount(nullptr, m_mountPoint.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyMount()
    {
        if (m_mounted)
            ::umount2(m_mountPoint.constData(), MNT_DETACH);
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool made() const { return m_mounted && m_readOnly; }

private:
    QByteArray m_mountPoint;
    bool m_mounted = false;
    bool m_readOnly = false;
};
