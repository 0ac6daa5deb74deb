// Renaming a volume through the file system's own tool, on a real ext4 image file: what the
// label may hold, the tool's command line, and every way the rename can fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/linux/ProcessStart.h"
#include "platform/linux/VolumeLabel.h"
#include "support/ChildRun.h"
#include "support/TempTree.h"

using namespace platform::native;
namespace fs = std::filesystem;

namespace {

// The label as `blkid -p` reads it from the image, without any cache.
std::string blkidLabel(const std::string& image) {
  const std::string blkid = findProgram("blkid", {"/usr/sbin", "/sbin"});
  const std::string command = blkid + " -p -o value -s LABEL '" + image + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "<no blkid>";
  std::string out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Runs `call` in a child process without root's rights (as "nobody" when this test runs
// as root), so that file permissions hold; its result comes back as the exit status.
bool runUnprivileged(const std::function<bool()>& call) {
  if (geteuid() != 0) return call();
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(call() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Ext4Image : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string mkfs = findProgram("mkfs.ext4", {"/usr/sbin", "/sbin"});
    if (mkfs.empty() || findProgram("e2label", {"/usr/sbin", "/sbin"}).empty() ||
        findProgram("blkid", {"/usr/sbin", "/sbin"}).empty())
      GTEST_SKIP() << "e2fsprogs or blkid is not installed";
    image = tree.file("volume.img", 4 << 20).string();
    ASSERT_EQ(runAndWait({mkfs, "-q", "-F", "-L", "STARY", image}), 0);
    ASSERT_EQ(blkidLabel(image), "STARY");
  }

  testsupport::TempTree tree;
  std::string image;
};

}  // namespace

TEST(VolumeLabel, LimitsOfEachFileSystem) {
  const std::string ascii16(16, 'a');
  const std::string czech15 = "ěščřžýáíéúůěščř";  // 15 characters, 30 bytes
  struct Case {
    const char* fileSystem;
    std::string label;
    bool fits;
  };
  const Case cases[] = {
      {"ext4", ascii16, true},
      {"ext2", ascii16 + "a", false},
      {"ext4", "Nový/štítek", true},  // "/" is an ordinary character of a label
      {"ext4", "dva\nřádky", false},  // a line break is not
      {"ext4", "tab\there", false},
      {"ext4", "bad\xff", false},  // not UTF-8
      {"ext4", "", true},          // clears the label
      {"vfat", "ABCDEFGHIJK", true},
      {"vfat", "ABCDEFGHIJKL", false},
      {"exfat", czech15, true},  // characters, not bytes
      {"exfat", czech15 + "a", false},
      {"ntfs3", std::string(128, 'n'), true},
      {"ntfs", std::string(129, 'n'), false},
      {"btrfs", std::string(255, 'b'), true},
      {"btrfs", std::string(256, 'b'), false},
      {"xfs", std::string(12, 'x'), true},
      {"xfs", std::string(13, 'x'), false},
      // xfs_admin is a shell script: it puts the label between single quotes of a line it
      // runs with eval, and splits its arguments at blanks. "';reboot;'" would run a command.
      {"xfs", "';reboot;'", false},
      {"xfs", "dva slova", false},
      {"ext4", "';reboot;' x", true},  // e2label takes it as one argument
      {"ext4", std::string(300, 'L'), false},
      {"ntfs", std::string(300, 'L'), false},
      {"iso9660", "DISC", false},  // no tool can write it
      {"nfs4", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(labelFits(c.fileSystem, c.label), c.fits) << c.fileSystem << " '" << c.label << "'";
}

TEST(VolumeLabel, CommandsKeepTheLabelOneArgument) {
  using Args = std::vector<std::string>;
  EXPECT_EQ(labelCommand({"ext4", "/dev/sdb1", "/mnt"}, "-x; rm"),
            (Args{"e2label", "/dev/sdb1", "-x; rm"}));
  EXPECT_EQ(labelCommand({"vfat", "/dev/sdb1", ""}, "-r"),
            (Args{"fatlabel", "--", "/dev/sdb1", "-r"}));
  EXPECT_EQ(labelCommand({"btrfs", "/dev/sdc", "/data"}, "B"),
            (Args{"btrfs", "filesystem", "label", "--", "/data", "B"}));
  EXPECT_EQ(labelCommand({"btrfs", "/dev/sdc", ""}, "B"),
            (Args{"btrfs", "filesystem", "label", "--", "/dev/sdc", "B"}));
  EXPECT_EQ(labelCommand({"xfs", "/dev/sdd", ""}, ""), (Args{"xfs_admin", "-L", "--", "/dev/sdd"}));
  EXPECT_EQ(labelCommand({"ntfs3", "/dev/sde", ""}, "W"),
            (Args{"ntfslabel", "--", "/dev/sde", "W"}));
  EXPECT_TRUE(labelCommand({"tmpfs", "tmpfs", "/tmp"}, "T").empty());
}

TEST_F(Ext4Image, RelabelsAndReadsTheLabelBack) {
  EXPECT_TRUE(relabelVolume({"ext4", image, ""}, "Nový/štítek"));
  EXPECT_EQ(blkidLabel(image), "Nový/štítek");
  EXPECT_TRUE(relabelVolume({"ext4", image, ""}, std::string(16, 'Z')));
  EXPECT_EQ(blkidLabel(image), std::string(16, 'Z'));
}

TEST_F(Ext4Image, RefusedLabelsNeverReachTheTool) {
  for (const std::string& label :
       {std::string(17, 'a'), std::string(300, 'a'), std::string("dva\nřádky")}) {
    EXPECT_FALSE(relabelVolume({"ext4", image, ""}, label)) << label;
    EXPECT_EQ(blkidLabel(image), "STARY");
  }
}

TEST_F(Ext4Image, MissingToolFails) {
  const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", tree.folder("empty-bin").c_str(), 1);
  const bool renamed = relabelVolume({"ext4", image, ""}, "NOVY", {});
  setenv("PATH", saved.c_str(), 1);
  EXPECT_FALSE(renamed);
  EXPECT_EQ(blkidLabel(image), "STARY");
}

TEST_F(Ext4Image, ReadOnlyImageFails) {
  // The image (directly in the tree's folder) readable by anyone, writable by no one.
  fs::permissions(tree.root(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(image, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string target = image;
  EXPECT_FALSE(runUnprivileged([&] { return relabelVolume({"ext4", target, ""}, "NOVY"); }));
  EXPECT_EQ(blkidLabel(image), "STARY");
}

namespace {

// A labelling tool that never ends: the rename gives up at its deadline and kills the tool,
// and the caller answers its messages meanwhile. The stand-in holds a FIFO open for as long
// as it lives, so its end shows as the FIFO's end.
TEST(VolumeLabel, AToolThatHangsIsEndedAtTheDeadline) {
  EXPECT_CHILD_PASSES([] {
    testsupport::TempTree tree;
    const std::string alive = tree.path("alive").string();
    CHILD_CHECK(mkfifo(alive.c_str(), 0600) == 0, "no FIFO");
    const std::string tool = tree.folder("bin").string() + "/e2label";
    std::ofstream(tool) << "#!/bin/sh\nexec 3>\"" << alive
                        << "\"\necho started >&3\nexec sleep 600\n";
    CHILD_CHECK(chmod(tool.c_str(), 0755) == 0, "no stand-in tool");
    setenv("PATH", (tree.path("bin").string() + ":/usr/bin:/bin").c_str(), 1);
    const int reader = open(alive.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    CHILD_CHECK(reader >= 0, "FIFO not opened");

    std::string heard;
    int answered = 0;
    platform::ChildWait wait;
    wait.limit = std::chrono::milliseconds(1000);
    wait.whileWaiting = [&] {
      ++answered;
      char buffer[64];
      const ssize_t n = read(reader, buffer, sizeof buffer);
      if (n > 0) heard.append(buffer, static_cast<std::size_t>(n));
    };
    const LabelTarget target{"ext4", tree.file("volume.img", 4096).string(), ""};
    CHILD_CHECK(!relabelVolumeWithin(target, "NOVY", wait, {}), "a hung tool counted as done");
    CHILD_CHECK(answered > 0, "the caller did not answer while the tool ran");
    // Killed: its end of the FIFO closes (the child's watchdog fails a tool left running).
    for (;;) {
      pollfd end{reader, POLLIN, 0};
      poll(&end, 1, 100);
      char buffer[64];
      const ssize_t n = read(reader, buffer, sizeof buffer);
      if (n > 0) heard.append(buffer, static_cast<std::size_t>(n));
      if (n == 0 && !heard.empty()) break;
    }
    CHILD_CHECK(heard == "started\n", "the stand-in tool never ran");
    close(reader);
    return std::string();
  });
}

}  // namespace
