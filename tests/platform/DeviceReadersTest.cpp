// The reader count by device: a fake sysfs tree laid out as the kernel lays it out (class/block
// links into devices/, partitions inside their disk, device-mapper slaves, loop backing files)
// and a mount table, classified as the walk's automatic thread count sees them.

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/linux/DeviceReaders.h"
#include "support/TempTree.h"

namespace {

namespace fs = std::filesystem;
using platform::native::ClassifyStorage;
using platform::native::MountEntry;
using platform::native::ReadersFor;
using platform::native::StorageKind;

// A sysfs tree below a temporary folder.
class FakeSys {
 public:
  const fs::path& root() const { return tree_.root(); }

  void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << '\n';
  }

  // A whole disk: its device folder devices/<parent> (with the given files and driver), its
  // block folder <parent>/block/<name> with `files` (relative to it, e.g. "queue/rotational"),
  // and the class/block link to it. Returns the block folder.
  fs::path disk(const std::string& name, const std::string& parent,
                const std::map<std::string, std::string>& files, const std::string& driver = {}) {
    const fs::path device = root() / "devices" / parent;
    const fs::path block = device / "block" / name;
    fs::create_directories(block);
    fs::create_directory_symlink(fs::relative(device, block), block / "device");
    if (!driver.empty()) {
      const fs::path driverDir = root() / "bus" / "x" / "drivers" / driver;
      fs::create_directories(driverDir);
      fs::create_directory_symlink(fs::relative(driverDir, device), device / "driver");
    }
    for (const auto& [file, text] : files) write(block / file, text);
    classLink(name, block);
    return block;
  }

  // Partition `name` of the disk whose block folder is `disk`.
  fs::path partition(const fs::path& disk, const std::string& name) {
    const fs::path part = disk / name;
    write(part / "partition", "1");
    classLink(name, part);
    return part;
  }

  // A device-mapper, RAID or loop device under devices/virtual/block (rotational 1, as the
  // kernel's default says for them).
  fs::path virtualBlock(const std::string& name) {
    const fs::path block = root() / "devices" / "virtual" / "block" / name;
    write(block / "queue" / "rotational", "1");
    classLink(name, block);
    return block;
  }

  void slave(const fs::path& upper, const fs::path& lower) {
    fs::create_directories(upper / "slaves");
    fs::create_directory_symlink(fs::relative(lower, upper / "slaves"),
                                 upper / "slaves" / lower.filename());
  }

 private:
  void classLink(const std::string& name, const fs::path& block) {
    const fs::path classBlock = root() / "class" / "block";
    fs::create_directories(classBlock);
    fs::create_directory_symlink(fs::relative(block, classBlock), classBlock / name);
  }

  testsupport::TempTree tree_;
};

MountEntry Mount(std::string target, std::string type, std::string source, dev_t device = 0) {
  return {std::move(source), std::move(target), std::move(type), "/", device};
}

class DeviceRule : public ::testing::Test {
 protected:
  void SetUp() override {
    // A spinning SATA disk: sda1, sda2.
    const fs::path sda = sys.disk("sda", "pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0",
                                  {{"queue/rotational", "1"}}, "sd");
    sys.write(sda / "device" / "vendor", "ATA     ");
    sys.write(sda / "device" / "model", "WDC WD40EFRX-68N");
    sys.partition(sda, "sda1");
    const fs::path sda2 = sys.partition(sda, "sda2");
    // A solid-state disk.
    const fs::path sdb = sys.disk("sdb", "pci0000:00/0000:00:1f.2/ata2/host1/target1:0:0/1:0:0:0",
                                  {{"queue/rotational", "0"}}, "sd");
    // The virtio disk of a virtual machine, which says it is rotational.
    const fs::path vda = sys.disk("vda", "pci0000:00/0000:00:02.0/virtio1",
                                  {{"queue/rotational", "1"}}, "virtio_blk");
    sys.write(vda / "device" / "vendor", "0x1af4");
    sys.partition(vda, "vda1");
    // QEMU's emulated SATA disk: rotational, a plain driver, the hypervisor in its model.
    const fs::path sdc = sys.disk("sdc", "pci0000:00/0000:00:1f.2/ata3/host2/target2:0:0/2:0:0:0",
                                  {{"queue/rotational", "1"}}, "sd");
    sys.write(sdc / "device" / "vendor", "ATA");
    sys.write(sdc / "device" / "model", "QEMU HARDDISK");
    // A Hyper-V disk known by the driver of its SCSI host, two levels above the disk.
    sys.disk("sdd", "vmbus/f8b3781b/host3/target3:0:0/3:0:0:0", {{"queue/rotational", "1"}}, "sd");
    fs::create_directories(sys.root() / "bus/vmbus/drivers/storvsc");
    fs::create_directory_symlink("../../../bus/vmbus/drivers/storvsc",
                                 sys.root() / "devices/vmbus/f8b3781b/driver");
    // NVMe, with no rotational file at all.
    sys.partition(sys.disk("nvme0n1", "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0", {}),
                  "nvme0n1p2");
    // A disk whose sysfs says nothing.
    sys.disk("sde", "platform/mystery", {});
    // LVM on the spinning disk and on the virtio disk; loop devices on either.
    const fs::path dm0 = sys.virtualBlock("dm-0");
    sys.write(dm0 / "dm" / "name", "tw95test-root");
    sys.slave(dm0, sda2);
    const fs::path dm1 = sys.virtualBlock("dm-1");
    sys.slave(dm1, fs::canonical(sys.root() / "class/block/vda1"));
    const fs::path loop0 = sys.virtualBlock("loop0");
    sys.write(loop0 / "loop" / "backing_file", "/tw95/ssd/images/disk.img");
    const fs::path loop1 = sys.virtualBlock("loop1");
    sys.write(loop1 / "loop" / "backing_file", "/tw95/spin/images/disk.img");
    // Not attached: no backing file.
    fs::create_directories(sys.virtualBlock("loop2") / "loop");
  }

  StorageKind kind(const std::string& path) { return ClassifyStorage(path, mounts, sys.root()); }

  FakeSys sys;
  std::vector<MountEntry> mounts;
};

TEST_F(DeviceRule, EachStorageIsClassifiedFromItsMountSource) {
  mounts = {
      Mount("/", "ext4", "/dev/vda1", makedev(254, 1)),
      Mount("/tw95/spin", "ext4", "/dev/sda1"),
      Mount("/tw95/ssd", "xfs", "/dev/sdb"),
      Mount("/tw95/qemu", "ext4", "/dev/sdc"),
      Mount("/tw95/hyperv", "ext4", "/dev/sdd"),
      Mount("/tw95/lvm", "ext4", "/dev/mapper/tw95test-root"),
      Mount("/tw95/lvm-virtio", "ext4", "/dev/dm-1"),
      Mount("/tw95/loop-ssd", "ext4", "/dev/loop0"),
      Mount("/tw95/loop-spin", "squashfs", "/dev/loop1"),
      Mount("/tw95/loop-none", "ext4", "/dev/loop2"),
      // btrfs: an anonymous device number no sysfs knows; the source tells the disk.
      Mount("/tw95/btrfs", "btrfs", "/dev/nvme0n1p2", makedev(0, 45)),
      Mount("/tw95/gone", "ext4", "/dev/sdz"),
      Mount("/tw95/quiet", "ext4", "/dev/sde"),
      Mount("/tw95/nfs", "nfs4", "server:/export"),
      Mount("/tw95/smb", "cifs", "//server/share"),
      Mount("/tw95/sshfs", "fuse.sshfs", "user@host:"),
      Mount("/tw95/ntfs", "fuseblk", "/dev/sdb"),
      Mount("/tw95/tmp", "tmpfs", "tmpfs"),
      Mount("/tw95/zfs", "zfs", "pool/data"),
  };
  const struct {
    const char* path;
    StorageKind kind;
  } cases[] = {
      {"/tw95/spin/a/b", StorageKind::Rotational},    // partition -> its spinning disk
      {"/tw95/ssd", StorageKind::SolidState},         // a whole disk, rotational 0
      {"/home/user", StorageKind::Virtual},           // virtio disk saying rotational 1
      {"/tw95/qemu/x", StorageKind::Virtual},         // named by its model
      {"/tw95/hyperv/x", StorageKind::Virtual},       // named by its host's driver
      {"/tw95/lvm/x", StorageKind::Rotational},       // /dev/mapper name -> dm-0 -> sda2 -> sda
      {"/tw95/lvm-virtio", StorageKind::Virtual},     // dm-1 -> vda1 -> vda
      {"/tw95/loop-ssd/x", StorageKind::SolidState},  // loop0 -> a file on the SSD
      {"/tw95/loop-spin", StorageKind::Rotational},   // loop1 -> a file on the spinning disk
      {"/tw95/loop-none", StorageKind::Unknown},      // a loop device without a backing file
      {"/tw95/btrfs/@home", StorageKind::SolidState},
      {"/tw95/gone/x", StorageKind::Unknown},   // no such device in sysfs
      {"/tw95/quiet/x", StorageKind::Unknown},  // a disk whose files are missing
      {"/tw95/nfs/x", StorageKind::Network},
      {"/tw95/smb", StorageKind::Network},
      {"/tw95/sshfs/x", StorageKind::Fuse},
      {"/tw95/ntfs/x", StorageKind::Fuse},
      {"/tw95/tmp/x", StorageKind::Memory},
      {"/tw95/zfs/x", StorageKind::Unknown},
      {"/tw95/spinning", StorageKind::Virtual},  // not below /tw95/spin: a name, not a folder
  };
  for (const auto& c : cases) EXPECT_EQ(kind(c.path), c.kind) << c.path;
}

TEST_F(DeviceRule, TheDeepestAndLatestMountHoldsAFolder) {
  mounts = {Mount("/", "ext4", "/dev/sda1"), Mount("/data", "ext4", "/dev/sdb"),
            Mount("/data/spin/", "ext4", "/dev/sda1"),
            // Mounted later on the same point: covers the one before.
            Mount("/data/spin", "tmpfs", "tmpfs")};
  EXPECT_EQ(kind("/data/x"), StorageKind::SolidState);
  EXPECT_EQ(kind("/data/spin/x"), StorageKind::Memory);
  EXPECT_EQ(kind("/etc"), StorageKind::Rotational);
  mounts.clear();
  EXPECT_EQ(kind("/etc"), StorageKind::Unknown);
  // A loop device whose backing file lies on itself ends as unknown instead of looping.
  sys.write(sys.root() / "class/block/loop2/loop/backing_file", "/tw95/self/disk.img");
  mounts = {Mount("/tw95/self", "ext4", "/dev/loop2")};
  EXPECT_EQ(kind("/tw95/self"), StorageKind::Unknown);
}

TEST(DeviceReaderCount, FollowsTheKindOfStorage) {
  const struct {
    StorageKind kind;
    int cores, readers;
  } cases[] = {
      {StorageKind::Virtual, 2, 16},    {StorageKind::SolidState, 2, 16},
      {StorageKind::Unknown, 2, 16},    {StorageKind::SolidState, 32, 32},
      {StorageKind::Unknown, 200, 64},  {StorageKind::Rotational, 2, 2},
      {StorageKind::Rotational, 32, 2}, {StorageKind::Network, 2, 8},
      {StorageKind::Fuse, 32, 8},       {StorageKind::Memory, 2, 2},
      {StorageKind::Memory, 12, 12},    {StorageKind::Memory, 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadersFor(c.kind, c.cores), c.readers)
        << static_cast<int>(c.kind) << " on " << c.cores << " cores";
}

TEST_F(DeviceRule, DeviceReadersReadsTheMountTableFile) {
  const fs::path table = sys.root() / "mountinfo";
  sys.write(table,
            "28 1 254:1 / / rw,relatime - ext4 /dev/vda1 rw\n"
            "40 28 8:1 / /tw95/spin rw,relatime - ext4 /dev/sda1 rw\n"
            "41 28 0:50 / /tw95/net\\040share rw,relatime - nfs4 server:/x rw\n"
            "42 28 0:51 / /tw95/tmp rw,relatime - tmpfs tmpfs rw");
  const platform::native::DeviceReaders readers(table.string(), sys.root().string(), 2);
  EXPECT_EQ(readers.readersFor("/tw95/spin/a"), 2);
  EXPECT_EQ(readers.readersFor("/tw95/net share/a"), 8);
  EXPECT_EQ(readers.readersFor("/tw95/tmp"), 2);
  EXPECT_EQ(readers.readersFor("/srv"), 16);
  EXPECT_EQ(readers.readersFor("/tw95/tmp/../spin/"), 2);  // by its normal form
  // No mount table: an unknown disk.
  const platform::native::DeviceReaders none((sys.root() / "missing").string(), sys.root().string(),
                                             4);
  EXPECT_EQ(none.readersFor("/tw95/spin"), 16);
}

}  // namespace
