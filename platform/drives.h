// The roots the folder browser offers for the folder "\".
#pragma once

#include <QByteArray>
#include <QStringList>

namespace lirra {

// POSIX: mount points of local disks, removable media and optical drives, from
// the mount table, in its order ("/" first); network, RAM and pseudo file
// systems are left out. Windows: the drive letters ("C:\\") of removable,
// fixed and CD-ROM drives.
QStringList ListDrives();

// ListDrives over the text of a mount table (the format of /proc/self/mounts).
// Mount points come with a trailing separator; "/" is always the first.
QStringList DrivesFromMountTable(const QByteArray& table);

// The filter ListDrives applies to one mount-table row; exposed for tests.
bool IsBrowsableMount(const QString& device, const QString& mountPoint, const QString& fsType);

}  // namespace lirra
