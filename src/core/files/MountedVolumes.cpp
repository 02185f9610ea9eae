/*
 * Lists mounted volumes for the user to pick from: the storage Qt reports, plus the network shares
 * read from the process's mount table. Each root path appears once, the list is sorted by root
 * path, and the file system root is always present. Network shares are recognised by a fixed set
 * of file system types and labelled with their mount source and mount point.
 */
#include "core/files/MountedVolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>

namespace {

// The mount table writes blanks, tabs, line breaks and backslashes of a
// field as three-digit octal escapes ("\040").
QString unescapeMountField(const QByteArray& field)
{
    // An escape is decoded only when a backslash has three more bytes after it and all three are
    // octal; for example, "My\040Pictures" becomes "My Pictures". Anything else is copied
    // unchanged.
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

void sortByRoot(QList<MountedVolume>& volumes)
{
    // Root paths are compared as plain strings, so "/" sorts before every path below it.
    std::sort(volumes.begin(), volumes.end(),
              [](const MountedVolume& a, const MountedVolume& b) { return a.rootPath < b.rootPath; });
}

} // namespace

namespace MountedVolumes {

bool isNetworkFileSystem(const QString& fileSystemType)
{
    static const QSet<QString> kNetworkTypes = {
        QStringLiteral("nfs"),        QStringLiteral("nfs4"),      QStringLiteral("cifs"),
        QStringLiteral("smb3"),       QStringLiteral("smbfs"),     QStringLiteral("ncpfs"),
        QStringLiteral("afs"),        QStringLiteral("coda"),      QStringLiteral("9p"),
        QStringLiteral("ceph"),       QStringLiteral("glusterfs"), QStringLiteral("lustre"),
        QStringLiteral("sshfs"),      QStringLiteral("fuse.sshfs"), QStringLiteral("fuse.rclone"),
        QStringLiteral("davfs"),      QStringLiteral("fuse.davfs2"), QStringLiteral("fuse.glusterfs"),
        QStringLiteral("fuse.s3fs"),  QStringLiteral("fuse.smbnetfs"),
    };
    // The type is lower-cased first, so it matches in any case.
    return kNetworkTypes.contains(fileSystemType.toLower());
}

QList<MountedVolume> networkSharesIn(const QByteArray& mountTable)
{
    QList<MountedVolume> shares;
    QSet<QString> seen;
    for (const QByteArray& line : mountTable.split('\n')) {
        // simplified collapses blanks and tabs, so splitting on single blanks gives the table's
        // fields: source, mount point and type.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        const QString type = QString::fromUtf8(fields[2]);
        if (!isNetworkFileSystem(type))
            continue;
        const QString root = unescapeMountField(fields[1]);
        // A mount point that appears on several lines is listed only once, from its first line.
        if (root.isEmpty() || seen.contains(root))
            continue;
        seen.insert(root);
        // Builds the label from source and mount point: source "//srv/pics" on "/mnt/pics" gives
        // "//srv/pics (/mnt/pics)".
        shares.append({unescapeMountField(fields[0]) + QStringLiteral(" (") + root + QLatin1Char(')'),
                       root, type});
    }
    sortByRoot(shares);
    return shares;
}

QList<MountedVolume> networkShares()
{
    QFile table(QStringLiteral("/proc/self/mounts"));
    // An unreadable mount table gives no shares rather than an error.
    if (!table.open(QIODevice::ReadOnly))
        return {};
    return networkSharesIn(table.readAll());
}

QList<MountedVolume> all()
{
    QList<MountedVolume> volumes;
    QSet<QString> seen;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        // Volumes that are invalid or not ready are left out, and a root path already seen is kept
        // only once.
        if (!storage.isValid() || !storage.isReady() || seen.contains(storage.rootPath()))
            continue;
        seen.insert(storage.rootPath());
        volumes.append({storage.displayName(), storage.rootPath(),
                        QString::fromUtf8(storage.fileSystemType())});
    }
    // A share that Qt has already listed keeps Qt's entry and name.
    for (const MountedVolume& share : networkShares()) {
        if (!seen.contains(share.rootPath)) {
            seen.insert(share.rootPath);
            volumes.append(share);
        }
    }
    sortByRoot(volumes);
    // Sorting comes before withRoot, so a root that has to be added is placed first.
    return withRoot(std::move(volumes));
}

QList<MountedVolume> withRoot(QList<MountedVolume> volumes)
{
    const QString root = QDir::rootPath();
    const bool hasRoot = std::any_of(volumes.cbegin(), volumes.cend(),
                                     [&root](const MountedVolume& v) { return v.rootPath == root; });
    // With no root in the list, an entry with the root as both name and path and an empty type is
    // put first.
    if (!hasRoot)
        volumes.prepend({root, root, QString()});
    return volumes;
}

} // namespace MountedVolumes
