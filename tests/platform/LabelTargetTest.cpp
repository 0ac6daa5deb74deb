// A label change reaches only the file system mounted at the drive's own folder. Every
// labelling tool is replaced on PATH by a stand-in that logs its command line (and runs the
// real tool only on the test's own image device), so the log shows whether any tool was
// started and on which device. Drives over fixture mount tables (a plain folder, a bind
// mount, a network share, FUSE mounts that name someone else's device) never start a tool;
// real ext4, vfat and exFAT (FUSE) images mounted at the drive's folder, in a private mount
// namespace, do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/linux/LinuxDrives.h"
#include "platform/linux/ProcessStart.h"
#include "platform/linux/VolumeLabelTarget.h"
#include "platform/linux/VolumeProbe.h"
#include "support/TempTree.h"

using namespace platform;
using namespace platform::native;
namespace fs = std::filesystem;

namespace {

const char* const kLabelTools[] = {"e2label",   "fatlabel", "exfatlabel",
                                   "ntfslabel", "btrfs",    "xfs_admin"};

std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A block device of this machine ("/dev/loop0"), to stand as the source a FUSE mount
// claims; empty when /dev lists none.
std::string someBlockDevice() {
  std::error_code error;
  for (fs::directory_iterator it("/dev", error), end; !error && it != end; it.increment(error)) {
    struct stat info {};
    if (stat(it->path().c_str(), &info) == 0 && S_ISBLK(info.st_mode)) return it->path().string();
  }
  return {};
}

std::string deviceNumbers(dev_t device) {
  return std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

// The stand-ins log every start and run the real tool only on the one device the test made
// for it (named in the file `allowed`): a faulty rule must never relabel a disk of the machine.
class LabelTools : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path bin = tree.folder("bin");
    log = tree.path("tools.log");
    allowed = tree.path("allowed");
    for (const char* tool : kLabelTools) {
      const fs::path script = bin / tool;
      std::ofstream(script) << "#!/bin/sh\n"
                            << "echo \"" << tool << " $*\" >> '" << log.string() << "'\n"
                            << "allowed=$(cat '" << allowed.string() << "' 2>/dev/null)\n"
                            << "[ -n \"$allowed\" ] || exit 1\n"
                            << "case \" $* \" in *\" $allowed \"*) ;; *) exit 1 ;; esac\n"
                            << "for d in /usr/sbin /sbin /usr/bin /bin; do\n"
                            << "  [ -x \"$d/" << tool << "\" ] && exec \"$d/" << tool
                            << "\" \"$@\"\n"
                            << "done\n"
                            << "exit 1\n";
      fs::permissions(script, fs::perms::owner_all);
    }
    savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

  std::string toolLog() const { return readAll(log); }

  // LinuxDrives over `mountTable` with the hand map `mapText`.
  LinuxDrives drivesOver(const std::string& mountTable, const std::string& mapText) {
    std::ofstream(tree.path("drives.map")) << mapText;
    return LinuxDrives(
        DriveSources{mountTable, tree.path("drives.map").string(), tree.path("sys").string(), ""});
  }

  testsupport::TempTree tree;
  fs::path log;
  fs::path allowed;
  std::string savedPath;
};

}  // namespace

TEST_F(LabelTools, DrivesThatAreNotTheirOwnFileSystemNeverStartATool) {
  // Each drive's folder exists, so every drive is ready; each fails one rule.
  const std::string folder = tree.folder("folder").string();
  const std::string bind = tree.folder("bind").string();
  const std::string share = tree.folder("share").string();
  const std::string fuse = tree.folder("fuse").string();
  const std::string fuseblk = tree.folder("fuseblk").string();
  const std::string claimed = tree.folder("claimed").string();
  const std::string device = someBlockDevice();
  struct stat deviceInfo {};
  const bool realDevice = !device.empty() && stat(device.c_str(), &deviceInfo) == 0;
  const std::string source = realDevice ? device : "/dev/tw-none";
  const std::string sourceNumbers = realDevice ? deviceNumbers(deviceInfo.st_rdev) : "7:0";
  std::ofstream(tree.path("mountinfo"))
      << "28 1 8:1 / / rw - ext4 /dev/vda rw\n"
      // A folder of the root disk bound elsewhere: its source is the disk that holds it.
      << "40 28 8:1 /srv/www " << bind << " rw - ext4 /dev/vda rw\n"
      << "41 28 0:50 / " << share
      << " rw - nfs4 server:/export rw\n"
      // FUSE daemons write any source they like, even a real disk of the machine ...
      << "42 28 0:55 / " << fuse << " rw - fuse.evil " << source << " rw\n"
      << "43 28 0:56 / " << fuseblk << " rw - fuseblk " << source
      << " rw\n"
      // ... and a table line may name the device's own number for a folder not on it.
      << "44 28 " << sourceNumbers << " / " << claimed << " rw - ext4 " << source << " rw\n";
  LinuxDrives drives =
      drivesOver(tree.path("mountinfo").string(), "D: " + folder + "\nE: " + bind +
                                                      "\nF: " + share + " remote\nG: " + fuse +
                                                      "\nH: " + fuseblk + "\nI: " + claimed + "\n");
  for (char letter : std::string("DEFGHI")) {
    ASSERT_NE(drives.rootDirectory(letter), "") << letter;
    long double total = 0, free = 0;
    EXPECT_TRUE(drives.diskSize(letter, total, free)) << letter;  // ready, yet ...
    EXPECT_FALSE(drives.volumeLabelChangeable(letter)) << letter;
    EXPECT_FALSE(drives.setVolumeLabel(letter, "NOVY")) << letter;
  }
  EXPECT_EQ(toolLog(), "");
}

TEST_F(LabelTools, TablesWithoutDeviceNumbersNeverNameATarget) {
  // fstab format: libmount gives no major:minor, so no device can be checked.
  const std::string folder = tree.folder("disk").string();
  const std::string device = someBlockDevice();
  if (device.empty()) GTEST_SKIP() << "no block device in /dev";
  std::ofstream(tree.path("fstab")) << device << " " << folder << " ext4 defaults 0 2\n";
  std::vector<MountEntry> table;
  ASSERT_TRUE(readMountTable(tree.path("fstab").string(), table));
  LabelTarget target{"untouched", "", ""};
  EXPECT_FALSE(findLabelTarget(table, folder, target));
  EXPECT_EQ(target.fileSystem, "untouched");
}

// A user may not read the device, so "fuseblk" would stay all the details show: udev's
// record of the device names the type instead.
TEST(VolumeProbe, TypeComesFromUdevWhereTheDeviceCannotBeRead) {
  const std::string device = someBlockDevice();
  struct stat info {};
  if (device.empty() || stat(device.c_str(), &info) != 0) GTEST_SKIP() << "no block device";
  testsupport::TempTree tree;
  fs::permissions(tree.root(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  std::ofstream(tree.path("b" + deviceNumbers(info.st_rdev)))
      << "S:disk/by-id/usb-Stick\nE:ID_FS_USAGE=filesystem\nE:ID_FS_TYPE=exfat\n";
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  if (child == 0) {
    // Without root's rights (nobody) where the test runs as root; blkid cannot open it then.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    VolumeIdentity identity;
    const std::string type = access(device.c_str(), R_OK) == 0 ? std::string("SKIP")
                             : probeVolume(device, identity, tree.root().string())
                                 ? identity.type
                                 : std::string("(not found)");
    _exit(write(pipeEnds[1], type.data(), type.size()) >= 0 ? 0 : 1);
  }
  close(pipeEnds[1]);
  char buffer[64] = {};
  const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer - 1);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  const std::string type(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
  if (type == "SKIP") GTEST_SKIP() << device << " is readable here, so blkid answers";
  EXPECT_EQ(type, "exfat");
}

namespace {

// One file system made on an image and mounted at the drive's folder.
struct ImageCase {
  const char* type;               // the file system on the image
  std::vector<std::string> mkfs;  // the command, the image path appended
  const char* mountType;          // mount's "-t" (a FUSE driver); nullptr: the kernel's own
  const char* tableType;          // the type the mount table names
  const char* tool;               // the tool whose start the log must show
  bool renames;                   // whether the tool can write a mounted device (a FUSE
                                  // daemon may hold it open exclusively)
};

void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.type << " as " << c.tableType; }

// Runs `work` in a child in a private mount namespace (nothing mounted there is seen
// outside, and the mounts end with the child); the child's text comes back, or "SKIP ..."
// when the namespace or the mount is refused. A child that does not end within the watchdog
// is killed and reported.
std::string inPrivateMounts(const std::function<std::string()>& work) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "SKIP no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    std::string text;
    if (unshare(CLONE_NEWNS) != 0)
      text = "SKIP unshare(CLONE_NEWNS) refused";
    else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      text = "SKIP / cannot be made private";
    else
      text = work();
    const ssize_t written = write(pipeEnds[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  for (;;) {
    pollfd ready{pipeEnds[0], POLLIN, 0};
    if (poll(&ready, 1, 120000) <= 0) {  // watchdog: fail instead of hanging the suite
      kill(child, SIGKILL);
      text = "WATCHDOG";
      break;
    }
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

// The mount table with the type of the mount on `directory` replaced, as a FUSE driver of
// the same file system would list it.
void rewriteType(const std::string& table, const std::string& directory, const std::string& type,
                 const std::string& copy) {
  std::ifstream in(table);
  std::ofstream out(copy);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    std::size_t dash = 0;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (fields.size() > 4 && fields[4] == directory && dash + 1 < fields.size())
      fields[dash + 1] = type;
    for (std::size_t i = 0; i < fields.size(); ++i) out << (i ? " " : "") << fields[i];
    out << "\n";
  }
}

}  // namespace

class MountedImages : public LabelTools, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(MountedImages, OnlyTheMountedFileSystemItselfIsRenamed) {
  const ImageCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "mounting an image needs root";
  const std::string mountProgram = findProgram("mount", {"/usr/bin", "/bin"});
  std::vector<std::string> mkfs = c.mkfs;
  mkfs[0] = findProgram(mkfs[0], {"/usr/sbin", "/sbin"});
  if (mkfs[0].empty() || mountProgram.empty() ||
      findProgram("blkid", {"/usr/sbin", "/sbin"}).empty())
    GTEST_SKIP() << c.mkfs[0] << ", mount or blkid is not installed";
  const std::string image = tree.file("volume.img", 8 << 20).string();
  mkfs.push_back(image);
  ASSERT_EQ(runAndWait(mkfs), 0);

  const std::string drive = tree.folder("drive").string();
  const std::string bound = tree.folder("bound").string();
  const std::string table = tree.path("mountinfo").string();
  const std::string map = "D: " + drive + "\nE: " + drive + "/inner\nF: " + bound + "\n";

  std::vector<std::string> mountImage = {mountProgram, "-o", "loop", image, drive};
  if (c.mountType) mountImage.insert(mountImage.begin() + 1, {"-t", c.mountType});
  const std::string report = inPrivateMounts([&] {
    if (runAndWait(mountImage) != 0)
      return std::string("SKIP the image cannot be mounted (no loop device, or no driver for ") +
             c.type + ")";
    fs::create_directory(drive + "/inner");
    // A bind mount of a folder of the image: the same device, not the file system's root.
    if (runAndWait({mountProgram, "--bind", drive + "/inner", bound}) != 0)
      return std::string("FAIL bind mount");
    std::vector<MountEntry> entries;
    readMountTable("/proc/self/mountinfo", entries);
    for (const MountEntry& entry : entries)
      if (entry.target == drive) std::ofstream(allowed) << entry.source;
    std::string mountTable = "/proc/self/mountinfo";
    if (!c.mountType && std::string(c.tableType) != c.type) {
      rewriteType(mountTable, drive, c.tableType, table);
      mountTable = table;
    }
    LinuxDrives drives = drivesOver(mountTable, map);
    std::ostringstream out;
    VolumeInfo info;
    out << "fs " << (drives.volumeInformation('D', info) ? info.fileSystem : "?") << "\n";
    for (char letter : std::string("DEF")) {
      out << letter << " " << drives.volumeLabelChangeable(letter) << " "
          << drives.setVolumeLabel(letter, letter == 'D' ? "NOVY" : "CIZI") << "\n";
    }
    // The device's own blocks, which hold the write before the image file does.
    LabelTarget target;
    readMountTable(mountTable, entries);
    VolumeIdentity identity;
    const bool found = findLabelTarget(entries, drive, target);
    out << "label " << (found && probeVolume(target.device, identity) ? identity.label : "?")
        << "\n";
    out << "device " << (found ? target.device : "?") << "\n";
    // A FUSE daemon ends with its mount; nothing is left behind in the namespace.
    umount2(bound.c_str(), 0);
    umount2(drive.c_str(), 0);
    return out.str();
  });
  if (report.rfind("SKIP", 0) == 0) GTEST_SKIP() << report;
  ASSERT_NE(report, "WATCHDOG");

  std::istringstream lines(report);
  std::string word, fileSystem, label, device;
  lines >> word >> fileSystem;
  EXPECT_EQ(fileSystem, c.type) << report;  // the real type, also for a FUSE mount
  for (const char* expected : {"D 1 1", "E 0 0", "F 0 0"}) {
    std::string letter, changeable, changed;
    lines >> letter >> changeable >> changed;
    if (!c.renames && letter == "D") changed = "1";
    EXPECT_EQ(letter + " " + changeable + " " + changed, expected) << report;
  }
  lines >> word >> label >> word >> device;
  if (c.renames) {
    EXPECT_EQ(label, "NOVY") << report;
  }
  ASSERT_EQ(device.rfind("/dev/", 0), 0u) << report;
  // One tool start, on the image's device, for the drive whose folder is the mount.
  const std::string dash = std::string(c.tool) == "e2label" ? "" : "-- ";
  EXPECT_EQ(toolLog(), std::string(c.tool) + " " + dash + device + " NOVY\n");
}

INSTANTIATE_TEST_SUITE_P(
    LabelTarget, MountedImages,
    ::testing::Values(
        ImageCase{
            "ext4", {"mkfs.ext4", "-q", "-F", "-L", "STARY"}, nullptr, "ext4", "e2label", true},
        ImageCase{"vfat", {"mkfs.vfat", "-n", "STARY"}, nullptr, "vfat", "fatlabel", true},
        // A FUSE mount of a block device lists as "fuseblk"; the device says what it is.
        ImageCase{
            "ext4", {"mkfs.ext4", "-q", "-F", "-L", "STARY"}, nullptr, "fuseblk", "e2label", true},
        ImageCase{
            "exfat", {"mkfs.exfat", "-L", "STARY"}, "exfat-fuse", "fuseblk", "exfatlabel", false}),
    [](const ::testing::TestParamInfo<ImageCase>& info) {
      return std::string(info.param.type) + "_as_" + info.param.tableType;
    });
