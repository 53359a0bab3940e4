/*
 * Tests which mounted volumes count as a place to export to, and how a volume is captioned.
 * isExportableVolume is given the file system type, the read-only and ready states and the root
 * folder as plain values, so the rows can describe Linux and Windows volumes that are not mounted.
 * A volume has to pass on all four: a writable stick is refused under a system folder, and a
 * memory file system is refused wherever it is mounted.
 */
#include "core/Volumes.h"

#include <QtTest>

class TestVolumes : public QObject
{
    Q_OBJECT

private slots:
    void exportable_data();
    void exportable();
    void caption_data();
    void caption();
};

void TestVolumes::exportable_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("exportable");

    const QString stick = QStringLiteral("/media/tech/STICK");
    // Drives a technician carries or works on.
    QTest::newRow("FAT stick") << QByteArray("vfat") << false << true << stick << true;
    QTest::newRow("exFAT stick") << QByteArray("exfat") << false << true << stick << true;
    QTest::newRow("NTFS through FUSE")
        << QByteArray("fuseblk") << false << true << QStringLiteral("/mnt/share") << true;
    QTest::newRow("NTFS kernel driver") << QByteArray("ntfs3") << false << true << stick << true;
    QTest::newRow("ext4 system disk")
        << QByteArray("ext4") << false << true << QStringLiteral("/") << true;
    QTest::newRow("btrfs home") << QByteArray("btrfs") << false << true << QStringLiteral("/home")
                                << true;
    QTest::newRow("xfs data disk")
        << QByteArray("xfs") << false << true << QStringLiteral("/srv/data") << true;
    QTest::newRow("HFS+ stick") << QByteArray("hfsplus") << false << true << stick << true;
    QTest::newRow("stick mounted below /run/media")
        << QByteArray("vfat") << false << true << QStringLiteral("/run/media/tech/STICK") << true;
    // The case of the type does not count, and a root with a drive letter is accepted.
    QTest::newRow("type in capitals")
        << QByteArray("NTFS") << false << true << QStringLiteral("D:/") << true;

    // Volumes that cannot take the file.
    QTest::newRow("stick mounted read-only")
        << QByteArray("vfat") << true << true << stick << false;
    QTest::newRow("stick not ready") << QByteArray("vfat") << false << false << stick << false;
    // Refused on either of two grounds, its type or being read-only; the row does not tell which.
    QTest::newRow("optical disc") << QByteArray("iso9660") << true << true
                                  << QStringLiteral("/media/tech/DISC") << false;
    QTest::newRow("no root folder") << QByteArray("vfat") << false << true << QString() << false;
    QTest::newRow("no file system type") << QByteArray() << false << true << stick << false;

    // The system's own file systems, writable as they may be.
    const struct
    {
        // Every entry is tested as ready and writable, so that only its type or its root can be
        // the reason for refusing it.
        const char *type;
        const char *root;
    } system[] = {
        {"proc", "/proc"},
        {"sysfs", "/sys"},
        {"devtmpfs", "/dev"},
        {"devpts", "/dev/pts"},
        {"tmpfs", "/tmp"},
        {"cgroup", "/sys/fs/cgroup/memory"},
        {"cgroup2", "/sys/fs/cgroup"},
        {"securityfs", "/sys/kernel/security"},
        {"pstore", "/sys/fs/pstore"},
        {"bpf", "/sys/fs/bpf"},
        {"tracefs", "/sys/kernel/tracing"},
        {"debugfs", "/sys/kernel/debug"},
        {"configfs", "/sys/kernel/config"},
        {"fusectl", "/sys/fs/fuse/connections"},
        {"mqueue", "/dev/mqueue"},
        {"hugetlbfs", "/dev/hugepages"},
        {"autofs", "/proc/sys/fs/binfmt_misc"},
        {"binfmt_misc", "/proc/sys/fs/binfmt_misc"},
        {"overlay", "/"},
        {"squashfs", "/snap/core22/1380"},
        {"nsfs", "/run/netns/blue"},
        {"ramfs", "/run/credentials/systemd-sysctl.service"},
        {"efivarfs", "/sys/firmware/efi/efivars"},
        {"rpc_pipefs", "/run/rpc_pipefs"},
    };
    // Some entries share a root and some could share a type, so the row name is put together from
    // both. The overlay at / can only be refused for its type, since ext4 at the same root is
    // accepted above.
    for (const auto &volume : system) {
        QTest::addRow("%s at %s", volume.type, volume.root)
            << QByteArray(volume.type) << false << true << QString::fromLatin1(volume.root)
            << false;
    }
    // Memory file systems mounted where drives go are still memory.
    QTest::newRow("tmpfs below /media")
        << QByteArray("tmpfs") << false << true << QStringLiteral("/media/ram") << false;

    // Real file systems holding the running system.
    QTest::newRow("EFI partition")
        << QByteArray("vfat") << false << true << QStringLiteral("/boot/efi") << false;
    // An ordinary file system that would be accepted elsewhere: here the root /boot itself
    // decides, just as a folder below it does in the row before.
    QTest::newRow("boot partition")
        << QByteArray("ext4") << false << true << QStringLiteral("/boot") << false;
    // Folders under /run are refused, but /run/media, where sticks are mounted, is an exception,
    // as the row for it above shows.
    QTest::newRow("runtime folder")
        << QByteArray("ext4") << false << true << QStringLiteral("/run/user/1000") << false;
    // /bootleg begins with the letters of /boot but does not lie in it. The comparison has to go
    // by whole path parts and not by the bare beginning of the text.
    QTest::newRow("folder named like a system folder")
        << QByteArray("ext4") << false << true << QStringLiteral("/bootleg") << true;
}

void TestVolumes::exportable()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, readOnly);
    QFETCH(bool, ready);
    QFETCH(QString, root);
    QFETCH(bool, exportable);
    QCOMPARE(isExportableVolume(type, readOnly, ready, root), exportable);
}

void TestVolumes::caption_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("caption");

    // Two blanks separate the name from the root in brackets.
    QTest::newRow("named stick") << "STICK"
                                 << "/media/tech/STICK"
                                 << "STICK  (/media/tech/STICK)";
    // Brackets in the name or root are passed through as they are, so they can appear inside the
    // caption's own.
    QTest::newRow("name with brackets") << "STICK (2)"
                                        << "/media/tech/STICK (2)"
                                        << "STICK (2)  (/media/tech/STICK (2))";
    // A name equal to the root is shown once, and without any name the root stands alone, with no
    // brackets in either case.
    QTest::newRow("named by its root folder") << "/"
                                              << "/"
                                              << "/";
    QTest::newRow("without a name") << ""
                                    << "/mnt/share"
                                    << "/mnt/share";
}

void TestVolumes::caption()
{
    QFETCH(QString, name);
    QFETCH(QString, root);
    QFETCH(QString, caption);
    QCOMPARE(volumeCaption({name, root}), caption);
}

QTEST_MAIN(TestVolumes)
#include "tst_volumes.moc"
