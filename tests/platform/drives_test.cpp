/*
 * Checks how mounts become the list of browsable drives. IsBrowsableMount decides each mount-table
 * entry from its device, mount point and file-system type. DrivesFromMountTable turns raw
 * mount-table text into a list of existing folders with the root first. ListDrives is then run
 * against the live system. Table rows pair each input with its expected answer, and a temporary
 * tree supplies real folders so the existence checks in the parser can pass.
 */
#include "platform/drives.h"

#include <gtest/gtest.h>

#include <QSet>

#include "platform/file_system.h"
#include "tests/support/temp_folders.h"

namespace lirra {
namespace {

TEST(DrivesTest, KeepsLocalDisksAndMediaOnly) {
    struct Case {
        const char* device;
        const char* mountPoint;
        const char* fsType;
        bool browsable;
    };
    // Network, memory, kernel, loop-image and overlay mounts are refused. So are /boot and
    // anything below it, while /bootleg, which only shares the prefix, is kept. A device named
    // none or a relative mount point is refused even on a disk file system.
    const Case cases[] = {
        {"/dev/sda2", "/", "ext4", true},
        {"/dev/nvme0n1p3", "/home", "btrfs", true},
        {"/dev/sdb1", "/media/me/USB STICK", "vfat", true},
        {"/dev/sdc1", "/run/media/me/Disk", "exfat", true},
        {"/dev/sdd1", "/mnt/windows", "fuseblk", true},
        {"/dev/sdd2", "/mnt/data", "ntfs3", true},
        {"/dev/sr0", "/media/me/CD", "iso9660", true},
        {"/dev/sr0", "/media/me/DVD", "udf", true},
        {"tank/music", "/tank/music", "zfs", true},
        {"server:/export", "/mnt/nas", "nfs", false},
        {"//server/share", "/mnt/share", "cifs", false},
        {"//server/share", "/mnt/share3", "smb3", false},
        {"me@host:/music", "/mnt/ssh", "fuse.sshfs", false},
        {"music", "/mnt/vm", "9p", false},
        {"tmpfs", "/tmp", "tmpfs", false},
        {"ramfs", "/mnt/ram", "ramfs", false},
        {"proc", "/proc", "proc", false},
        {"sysfs", "/sys", "sysfs", false},
        {"udev", "/dev", "devtmpfs", false},
        {"overlay", "/", "overlay", false},
        {"/dev/loop3", "/snap/core/123", "squashfs", false},
        {"cgroup2", "/sys/fs/cgroup", "cgroup2", false},
        {"/dev/sda1", "/boot/efi", "vfat", false},
        {"/dev/sda1", "/boot", "ext4", false},
        {"/dev/sda1", "/bootleg", "ext4", true},
        {"none", "/mnt/odd", "ext4", false},
        {"/dev/sda1", "relative", "ext4", false},
    };
    for (const Case& c : cases) {
        // Streaming the inputs after the check names the failing row, since one test runs every
        // case.
        EXPECT_EQ(IsBrowsableMount(QString::fromUtf8(c.device), QString::fromUtf8(c.mountPoint),
                                   QString::fromUtf8(c.fsType)),
                  c.browsable)
            << c.device << " " << c.mountPoint << " " << c.fsType;
    }
}

TEST(DrivesTest, MountTableGivesRootFirstThenEscapedMountPointsInOrder) {
    test::TempFolder folder;
    const QString spaced = folder.makeDir(QStringLiteral("My Music"));
    const QString disk = folder.makeDir(QStringLiteral("disk"));
    const QString file = folder.writeFile(QStringLiteral("hosts"), "x");
    // The expected entries keep the trailing delimiter every drive ends with, so one character is
    // chopped to write the mount point the way the table does.
    QByteArray mountPoint = spaced.toUtf8();
    mountPoint.chop(1);
    // The mount table writes a space as the octal escape \040, so the parser must turn it back
    // into a space to find the folder.
    mountPoint.replace(" ", "\\040");
    // Traced: overlay and proc are dropped, and the escaped vfat line becomes spaced. The tmpfs
    // line on disk is dropped, but its ext4 line is kept once although it appears twice. Mounts
    // onto a regular file or a missing folder are left out, the malformed last line is skipped,
    // and the root still comes first.
    const QByteArray table =
        "overlay / overlay rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sdb1 " + mountPoint + " vfat rw 0 0\n"
        "tmpfs " + disk.toUtf8() + " tmpfs rw 0 0\n"
        "/dev/sdc1 " + disk.toUtf8() + " ext4 rw 0 0\n"
        "/dev/sdc1 " + disk.toUtf8() + " ext4 rw 0 0\n"
        "/dev/sda1 " + file.toUtf8() + " ext4 rw 0 0\n"
        "/dev/sde1 /no/such/folder ext4 rw 0 0\n"
        "garbage\n";
    EXPECT_EQ(DrivesFromMountTable(table), (QStringList{QStringLiteral("/"), spaced, disk}));
    // An empty table still yields the root alone, so the root does not come from the table.
    EXPECT_EQ(DrivesFromMountTable(QByteArray()), QStringList{QStringLiteral("/")});
}

TEST(DrivesTest, SystemListStartsAtRootAndHoldsFoldersOnce) {
    const QStringList drives = ListDrives();
    ASSERT_FALSE(drives.isEmpty());
    EXPECT_EQ(drives.first(), QStringLiteral("/"));
    // A set drops repeats, so equal sizes prove no drive is listed twice.
    EXPECT_EQ(QSet<QString>(drives.begin(), drives.end()).size(), drives.size());
    for (const QString& drive : drives) {
        EXPECT_TRUE(drive.endsWith(u'/')) << drive.toStdString();
        EXPECT_TRUE(DirectoryExists(drive)) << drive.toStdString();
    }
}

}  // namespace
}  // namespace lirra
