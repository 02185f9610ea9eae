#pragma once

#include <QList>
#include <QString>

// The volumes mounted on this system, as a browser offers them in its
// "My Computer" and "Network" folders.
struct MountedVolume {
    QString name;            // display name (the label, else the mount point)
    QString rootPath;        // where it is mounted
    QString fileSystemType;  // "ext4", "nfs4", "cifs", "fuse.sshfs"...
    bool operator==(const MountedVolume&) const = default;
};

namespace MountedVolumes {

// Every volume that is mounted and ready, network shares included, sorted by
// mount point. The root folder is always among them, even where the mount
// table has no entry for it (a container or a chroot).
QList<MountedVolume> all();
// The volumes given, with the root folder added first when it is missing.
QList<MountedVolume> withRoot(QList<MountedVolume> volumes);
// The mounted network shares (NFS, SMB/CIFS, SSHFS and the like).
QList<MountedVolume> networkShares();
// The network shares listed in a mount table text (/proc/self/mounts format).
QList<MountedVolume> networkSharesIn(const QByteArray& mountTable);
bool isNetworkFileSystem(const QString& fileSystemType);

} // namespace MountedVolumes
