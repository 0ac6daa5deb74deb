#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/fake/FakePlatform.h"
#include "platform/linux/LinuxPrograms.h"
#include "platform/linux/ProcessStart.h"
#include "support/TempTree.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Waits until a started program has written its marker file, for at most five seconds.
std::vector<std::string> waitForLines(const fs::path& marker) {
  for (int i = 0; i < 500 && !fs::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(marker);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Children of this process that have ended but were not reaped.
int zombieChildren() {
  int zombies = 0;
  const std::string me = std::to_string(getpid());
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream status(entry.path() / "status");
    std::string line, state;
    bool mine = false;
    while (std::getline(status, line)) {
      if (line.rfind("State:", 0) == 0) state = line;
      if (line.rfind("PPid:", 0) == 0)
        mine =
            line.substr(5).find(me) != std::string::npos && std::stoi(line.substr(5)) == getpid();
    }
    if (mine && state.find('Z') != std::string::npos) ++zombies;
  }
  return zombies;
}

// A PATH holding only the folders the test names, restored at
// the end, so that no real program of the machine answers for a Windows tool.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& value) {
    const char* old = std::getenv("PATH");
    saved_ = old ? old : "";
    setenv("PATH", value.c_str(), 1);
  }
  ~ScopedPath() { setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

class LinuxProgramsTest : public ::testing::Test {
 protected:
  LinuxProgramsTest() : programs(fake.drives) {
    fake::FakeDrive d;
    d.directory = tree.folder("drive-d").string();
    fake.drives.set('D', d);
    fake::FakeDrive c;
    c.directory = tree.folder("drive-c").string();
    fake.drives.set('C', c);
    fake::FakeDrive e;
    e.kind = DRIVE_CDROM;
    e.directory = tree.folder("drive-e").string();
    fake.drives.set('E', e);
  }

  // A shell script that writes each argument on a line of the file $TW_MARKER (or of the
  // file named by its first argument when $TW_MARKER is unset).
  fs::path script(const std::string& relative) {
    const fs::path path = tree.file(relative);
    std::ofstream(path) << "#!/bin/sh\n"
                           "out=\"$TW_MARKER\"; if [ -z \"$out\" ]; then out=\"$1\"; shift; fi\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\n"
                           "/bin/mv \"$out.tmp\" \"$out\"\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

  // Opens `document` with the file opener started in the folder "files"; the lines the opener
  // wrote to `marker` (it is told where by $TW_MARKER).
  std::vector<std::string> openedInFiles(const fs::path& document, const fs::path& marker) {
    setenv("TW_MARKER", marker.c_str(), 1);
    EXPECT_GT(programs.shellExecute("", document.string(), "", tree.path("files").string(),
                                    SW_SHOWNORMAL),
              32);
    unsetenv("TW_MARKER");
    std::vector<std::string> lines = waitForLines(marker);
    fs::remove(marker);
    return lines;
  }

  testsupport::TempTree tree;
  fake::FakePlatform fake;
  native::LinuxPrograms programs;
};

}  // namespace

TEST_F(LinuxProgramsTest, StartsDetachedAndHandsArgumentsOverLiterally) {
  script("my apps/my tool.sh");
  tree.folder("my apps/my");  // a directory on the way is no program
  const fs::path marker = tree.path("marker");
  const std::string line = tree.path("my apps/my tool.sh").string() + " " + marker.string() +
                           " a;b $(id) `id` 'q' \"two words\" D:\\sub\\f.txt C: A:\\x /n";
  EXPECT_GE(programs.winExec(line, SW_SHOWNORMAL), 32u);
  const std::vector<std::string> expected = {"a;b",
                                             "$(id)",
                                             "`id`",
                                             "'q'",
                                             "two words",
                                             tree.path("drive-d/sub/f.txt").string(),
                                             tree.path("drive-c").string(),
                                             "A:\\x",
                                             "/n"};
  EXPECT_EQ(waitForLines(marker), expected);
}

TEST_F(LinuxProgramsTest, QuotedPathAndBareNameAlongPathStartTheRightProgram) {
  script("quoted dir/run me");
  script("bin/tw-probe");
  ScopedPath path(tree.path("bin").string() + ":/usr/bin:/bin");

  const fs::path first = tree.path("first");
  EXPECT_GE(
      programs.winExec(
          "\"" + tree.path("quoted dir/run me").string() + "\" " + first.string() + " x", SW_SHOW),
      32u);
  EXPECT_EQ(waitForLines(first), std::vector<std::string>{"x"});

  const fs::path second = tree.path("second");
  EXPECT_EQ(programs.winExec("TW-probe.exe " + second.string() + " y", SW_SHOW),
            2u);  // case matters
  EXPECT_GE(programs.winExec("tw-probe.exe " + second.string() + " y", SW_SHOW), 32u);
  EXPECT_EQ(waitForLines(second), std::vector<std::string>{"y"});
}

TEST_F(LinuxProgramsTest, FailedStartsAreReportedBelow32) {
  const fs::path plain = tree.file("plain.txt", 10);  // no execute permission
  const fs::path junk = tree.file("junk.bin");
  std::ofstream(junk) << "\x01\x02 not a program\n";
  fs::permissions(junk, fs::perms::owner_all);
  const fs::path orphan = tree.file("orphan.sh");
  std::ofstream(orphan) << "#!/nonexistent/interpreter\n";
  fs::permissions(orphan, fs::perms::owner_all);
  tree.folder("folder");

  struct Case {
    std::string line;
    unsigned code;
  };
  const Case cases[] = {
      {tree.path("missing/program").string() + " x", 2},
      {"tw-no-such-program-anywhere", 2},
      {"Q:\\unmapped\\tool.exe", 2},
      {"\"" + tree.path("folder").string() + "\" x", 5},
      {tree.path("folder").string(), 5},
      {plain.string(), 5},
      {junk.string(), 11},
      {orphan.string(), 2},
      {"", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(programs.winExec(c.line, SW_SHOW), c.code);
  }
}

TEST_F(LinuxProgramsTest, LeavesNoZombieBehind) {
  for (int i = 0; i < 5; ++i) EXPECT_GE(programs.winExec("/bin/true", SW_SHOW), 32u);
  EXPECT_EQ(programs.winExec("/nonexistent", SW_SHOW), 2u);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(zombieChildren(), 0);
}

TEST_F(LinuxProgramsTest, WindowsToolsStartTheirStandInsWithNativeDrives) {
  script("bin/tarnwick95-scandisk");
  script("bin/tarnwick95-defrag");
  ScopedPath path(tree.path("bin").string() + ":/bin");
  const fs::path marker = tree.path("tool-marker");
  setenv("TW_MARKER", marker.c_str(), 1);

  EXPECT_GE(programs.winExec("scandskw.exe /n C: D: E: ", SW_MINIMIZE), 32u);
  EXPECT_EQ(waitForLines(marker),
            (std::vector<std::string>{tree.path("drive-c").string(), tree.path("drive-d").string(),
                                      tree.path("drive-e").string()}));
  fs::remove(marker);

  // "/all" means every fixed drive; the factory external path spells the name differently.
  EXPECT_GE(programs.winExec("\"Defrag.exe\"  /all", SW_SHOW), 32u);
  EXPECT_EQ(waitForLines(marker), (std::vector<std::string>{tree.path("drive-c").string(),
                                                            tree.path("drive-d").string()}));
  unsetenv("TW_MARKER");
  fs::remove(marker);

  // No stand-in installed: the start fails as "not found".
  EXPECT_EQ(programs.winExec("cdplayer.exe /play", SW_SHOWNORMAL), 2u);

  // The file manager opens the drive's folder; a drive that does not exist opens nothing.
  script("bin/xdg-open");
  setenv("TW_MARKER", marker.c_str(), 1);
  EXPECT_EQ(programs.winExec("explorer A:", SW_SHOWNORMAL), 2u);
  EXPECT_GE(programs.winExec("explorer D:", SW_SHOWNORMAL), 32u);
  EXPECT_EQ(waitForLines(marker), std::vector<std::string>{tree.path("drive-d").string()});
  unsetenv("TW_MARKER");
}

TEST_F(LinuxProgramsTest, UnmappedDriveArgumentStartsNothing) {
  // The floppy commands name A:, which no folder stands for. The tools must not start on
  // the remaining arguments, nor on nothing.
  script("bin/tarnwick95-scandisk");
  script("bin/tarnwick95-defrag");
  script("bin/xdg-open");
  ScopedPath path(tree.path("bin").string() + ":/bin");
  const fs::path marker = tree.path("tool-marker");
  setenv("TW_MARKER", marker.c_str(), 1);
  for (const char* line :
       {"scandskw.exe /n A:", "defrag.exe A:", "defrag.exe C: A:", "explorer A:"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(programs.winExec(line, SW_SHOWNORMAL), 2u);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  unsetenv("TW_MARKER");
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(LinuxProgramsTest, ShellExecuteNeedsAnExistingFile) {
  ScopedPath path(tree.path("bin").string());
  EXPECT_EQ(programs.shellExecute("", tree.path("none.txt").string(), "", "", SW_SHOWNORMAL), 2);
  // Without xdg-open there is no program for any file.
  const fs::path file = tree.file("drive-d/a.txt");
  EXPECT_EQ(programs.shellExecute("", "D:\\a.txt", "", "D:\\", SW_SHOWNORMAL), 31);
  script("bin/xdg-open");
  const fs::path marker = tree.path("open-marker");
  setenv("TW_MARKER", marker.c_str(), 1);
  EXPECT_GT(programs.shellExecute("open", "D:\\a.txt", "", "D:\\", SW_SHOWNORMAL), 32);
  unsetenv("TW_MARKER");
  EXPECT_EQ(waitForLines(marker), std::vector<std::string>{file.string()});
}

// The help opener is watched for a moment: an opener that reports failure at once is a
// failure, one that keeps running has handed the page on, and neither leaves a zombie.
TEST_F(LinuxProgramsTest, StartAndWatchReportsHowAnOpenerEndedWithinItsTime) {
  auto opener = [this](const std::string& name, const std::string& body) {
    const fs::path path = tree.file(name);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
  };
  EXPECT_EQ(native::startAndWatch({opener("fails", "exit 3"), "x"}, 1500), 3);
  EXPECT_EQ(native::startAndWatch({opener("works", "exit 0")}, 1500), 0);
  EXPECT_EQ(native::startAndWatch({tree.path("missing").string()}, 1500), 127);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(native::startAndWatch({opener("stays", "sleep 3")}, 200), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2000));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(zombieChildren(), 0);
}

TEST_F(LinuxProgramsTest, CdPlayerGetsTheDriveDeviceAndTrack) {
  fake.drives.opticalDevices['E'] = "/dev/sr1";
  const fs::path marker = tree.path("cd-marker");
  setenv("TW_MARKER", marker.c_str(), 1);
  using Lines = std::vector<std::string>;
  {
    script("vlc-bin/vlc");
    script("vlc-bin/mpv");  // vlc comes first
    ScopedPath path(tree.path("vlc-bin").string() + ":/bin");
    EXPECT_GE(programs.winExec("cdplayer.exe /play E:\\Track03.cda", SW_SHOWNORMAL), 32u);
    EXPECT_EQ(waitForLines(marker), (Lines{"cdda:///dev/sr1", "--cdda-track=3"}));
    fs::remove(marker);
    EXPECT_GE(programs.winExec("cdplayer.exe E: /play", SW_SHOWNORMAL), 32u);
    EXPECT_EQ(waitForLines(marker), (Lines{"cdda:///dev/sr1"}));
    fs::remove(marker);
  }
  {
    script("mpv-bin/mpv");
    ScopedPath path(tree.path("mpv-bin").string() + ":/bin");
    EXPECT_GE(programs.winExec("cdplayer.exe /play E:\\Track12.cda", SW_SHOWNORMAL), 32u);
    EXPECT_EQ(waitForLines(marker), (Lines{"cdda://12", "--cdrom-device=/dev/sr1"}));
    fs::remove(marker);
    EXPECT_GE(programs.winExec("cdplayer.exe E: /play", SW_SHOWNORMAL), 32u);
    EXPECT_EQ(waitForLines(marker), (Lines{"cdda://", "--cdrom-device=/dev/sr1"}));
    fs::remove(marker);
  }
  unsetenv("TW_MARKER");
  ScopedPath none(tree.folder("no-bin").string());
  EXPECT_EQ(programs.winExec("cdplayer.exe E: /play", SW_SHOWNORMAL), 2u);
}

// An opener found through a relative folder of PATH (an empty entry stands for ".") is the
// one that was looked at: the program starts it in the opened file's folder, where someone
// else may have put a program of the same relative name.
TEST_F(LinuxProgramsTest, AnOpenerFoundThroughARelativePathFolderIsTheOneStarted) {
  script("app/bin/xdg-open");
  const fs::path planted = tree.file("files/bin/xdg-open");
  std::ofstream(planted) << "#!/bin/sh\necho planted > \"$TW_MARKER\"\n";
  fs::permissions(planted, fs::perms::owner_all);
  const fs::path document = tree.file("files/doc.txt");
  const fs::path marker = tree.path("open-marker");
  const fs::path before = fs::current_path();
  fs::current_path(tree.path("app"));
  for (const char* path : {"bin", "bin:/bin", "/nonexistent::bin"}) {
    SCOPED_TRACE(path);
    ScopedPath relative(path);
    EXPECT_EQ(openedInFiles(document, marker), std::vector<std::string>{document.string()});
  }
  fs::current_path(before);
}

// "C:\my tools\scan C:" unquoted tries "C:\my" first, as WinExec does. Where someone else
// could put a file of that shorter name (a shared folder such as /tmp), theirs must not be
// taken for the beginning of the path: the longer names are tried instead.
TEST_F(LinuxProgramsTest, AnUnquotedPathPassesOverAnotherUsersFileOnItsWay) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  script("tools/my tools/scan");
  const fs::path planted = script("tools/my");
  ::chmod(planted.c_str(), 0755);
  const fs::path marker = tree.path("tool-marker");
  const std::string line = tree.path("tools/my tools/scan").string() + " C:";
  struct Case {
    const char* what;
    uid_t fileOwner;
    bool link;  // "my" is the other user's link to the root's program
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"another user's file", 47120, false, {tree.path("drive-c").string()}},
      {"another user's link", 47120, true, {tree.path("drive-c").string()}},
      {"the user's own file", 0, false, {"tools/scan", tree.path("drive-c").string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.link) {
      fs::rename(planted, tree.path("tools/mine"));
      fs::create_symlink(tree.path("tools/mine"), planted);
    }
    ::lchown(planted.c_str(), c.fileOwner, c.fileOwner);
    setenv("TW_MARKER", marker.c_str(), 1);
    EXPECT_GE(programs.winExec(line, SW_SHOW), 32u);
    unsetenv("TW_MARKER");
    EXPECT_EQ(waitForLines(marker), c.arguments);
    fs::remove(marker);
    if (c.link) {
      fs::remove(planted);
      fs::rename(tree.path("tools/mine"), planted);
    }
  }
}

// The file opener starts in the opened file's folder, which may be another user's. A
// relative folder of PATH (an empty entry means ".") would let the programs the opener
// runs by name come from there: the opener's PATH keeps its absolute folders only.
TEST_F(LinuxProgramsTest, TheOpenerFindsNoProgramInTheOpenedFilesFolder) {
  const fs::path opener = tree.file("bin/xdg-open");
  std::ofstream(opener) << "#!/bin/sh\n"
                           "if command -v tw-helper >/dev/null; then exec tw-helper; fi\n"
                           "printf '%s\\n' \"$1\" > \"$TW_MARKER\"\n";
  fs::permissions(opener, fs::perms::owner_all);
  const fs::path planted = tree.file("files/tw-helper");
  std::ofstream(planted) << "#!/bin/sh\necho planted > \"$TW_MARKER\"\n";
  fs::permissions(planted, fs::perms::owner_all);
  const fs::path document = tree.file("files/doc.txt");
  const fs::path marker = tree.path("open-marker");
  for (const std::string& path :
       {tree.path("bin").string() + ":/bin:/usr/bin:", ":" + tree.path("bin").string() + ":/bin",
        tree.path("bin").string() + ":.:/bin"}) {
    SCOPED_TRACE(path);
    ScopedPath withCurrentFolder(path);
    EXPECT_EQ(openedInFiles(document, marker), std::vector<std::string>{document.string()});
  }
}
