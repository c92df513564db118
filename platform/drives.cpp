#include "platform/drives.h"

#include <QFile>
#include <QSet>

#include "platform/file_system.h"

namespace lirra {

namespace {

// File systems that live on a local block device: disks, memory cards,
// sticks and optical discs.
const QSet<QString>& LocalFileSystems() {
    static const QSet<QString> types{
        QStringLiteral("ext2"),    QStringLiteral("ext3"),     QStringLiteral("ext4"),
        QStringLiteral("xfs"),     QStringLiteral("btrfs"),    QStringLiteral("bcachefs"),
        QStringLiteral("f2fs"),    QStringLiteral("jfs"),      QStringLiteral("reiserfs"),
        QStringLiteral("nilfs2"),  QStringLiteral("zfs"),      QStringLiteral("vfat"),
        QStringLiteral("msdos"),   QStringLiteral("exfat"),    QStringLiteral("ntfs"),
        QStringLiteral("ntfs3"),   QStringLiteral("fuseblk"),  QStringLiteral("iso9660"),
        QStringLiteral("udf"),     QStringLiteral("hfs"),      QStringLiteral("hfsplus"),
        QStringLiteral("apfs"),    QStringLiteral("ufs"),      QStringLiteral("minix"),
    };
    return types;
}

// System folders that hold no music even when a disk is mounted there.
bool IsSystemFolder(const QString& mountPoint) {
    static const QStringList roots{
        QStringLiteral("/boot"), QStringLiteral("/efi"),  QStringLiteral("/proc"),
        QStringLiteral("/sys"),  QStringLiteral("/dev"),  QStringLiteral("/snap"),
        QStringLiteral("/var/lib/docker"), QStringLiteral("/var/lib/containers"),
    };
    for (const QString& root : roots) {
        if (mountPoint == root || mountPoint.startsWith(root + u'/')) return true;
    }
    return false;
}

// The mount table writes space, tab, newline and backslash as "\" and three
// octal digits.
QString DecodeMountField(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](qsizetype at) {
            return at < field.size() && field[at] >= '0' && field[at] <= '7';
        };
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            out.append(static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                         (field[i + 3] - '0')));
            i += 3;
        } else {
            out.append(field[i]);
        }
    }
    return QFile::decodeName(out);
}

}  // namespace

bool IsBrowsableMount(const QString& device, const QString& mountPoint, const QString& fsType) {
    if (!mountPoint.startsWith(u'/') || IsSystemFolder(mountPoint)) return false;
    if (!LocalFileSystems().contains(fsType)) return false;
    // A block file system without a device behind it is a loop or bind mount
    // of something else; zfs names its datasets instead of devices.
    return fsType == u"zfs" || device.startsWith(u'/');
}

QStringList DrivesFromMountTable(const QByteArray& table) {
    QStringList drives{QStringLiteral("/")};
    QSet<QString> seen{QStringLiteral("/")};
    for (const QByteArray& row : table.split('\n')) {
        const QList<QByteArray> fields = row.simplified().split(' ');
        if (fields.size() < 3) continue;
        const QString device = DecodeMountField(fields[0]);
        const QString mountPoint = DecodeMountField(fields[1]);
        const QString fsType = DecodeMountField(fields[2]);
        if (seen.contains(mountPoint) || !IsBrowsableMount(device, mountPoint, fsType)) continue;
        // Containers bind single files (/etc/hosts) from the host's disk.
        if (!DirectoryExists(mountPoint)) continue;
        seen.insert(mountPoint);
        drives.append(WithTrailingDelim(mountPoint));
    }
    return drives;
}

QStringList ListDrives() {
    QFile table(QStringLiteral("/proc/self/mounts"));
    if (!table.open(QIODevice::ReadOnly)) return DrivesFromMountTable({});
    return DrivesFromMountTable(table.readAll());
}

}  // namespace lirra
