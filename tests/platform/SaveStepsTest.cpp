// A save that keeps the old file beside stopped dead at each of its steps (as a kill or a
// power cut would) still leaves the file under its name, old or new; and the temporary
// files such stopped saves leave behind are removed by a later save once they are old.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/OwnFiles.h"
#include "support/TempTree.h"

namespace {

namespace fs = std::filesystem;
using platform::SaveStep;

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(SaveSteps, AKillAtAnyStepOfASaveThatKeepsTheOldFileLeavesTheFileInPlace) {
  for (SaveStep stop : {SaveStep::TemporaryWritten, SaveStep::OldCopyRemoved, SaveStep::OldKept,
                        SaveStep::Replaced}) {
    testsupport::TempTree tree;
    const fs::path file = tree.path("cfg/Quarl95v42.ini");
    tree.folder("cfg");
    std::ofstream(file) << "old\n";
    std::ofstream(tree.path("cfg/Quarl95v42.ini.bad")) << "older\n";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::setSaveStepHook([stop](SaveStep step) {
        if (step == stop) ::raise(SIGKILL);
      });
      std::string refusal;
      platform::writeOwnFile(file.string(), "new\n", 0600, refusal, "Quarl95v42.ini.bad");
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const int step = static_cast<int>(stop);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save never reached step " << step;
    const std::string content = readBytes(file);
    EXPECT_TRUE(content == "old\n" || content == "new\n") << "step " << step << ": " << content;
    if (stop == SaveStep::Replaced) {
      EXPECT_EQ(content, "new\n");
      EXPECT_EQ(readBytes(tree.path("cfg/Quarl95v42.ini.bad")), "old\n");
    }
  }
}

TEST(SaveSteps, OnlyOldTemporaryFilesOfTheSavesOwnPatternAreRemoved) {
  testsupport::TempTree tree;
  tree.folder("cfg");
  const auto plant = [&](const std::string& name, bool old) {
    const fs::path path = tree.path("cfg/" + name);
    std::ofstream(path) << "x";
    if (old) {
      const struct timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 2 * 3600, 0}};
      ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
  };
  plant(".a.ini.k3j9x0qq7z", true);   // a save killed two hours ago: removed
  plant(".a.ini.m2n8b4v6c1", false);  // a save running right now: kept
  plant(".a.ini.K3J9X0QQ7Z", true);   // not a name a save makes: kept
  plant(".a.ini.k3j9x0qq7", true);
  plant(".b.ini.k3j9x0qq7z", true);  // another file's
  tree.folder("cfg/.a.ini.f0f0f0f0f0");
  std::string refusal;
  ASSERT_TRUE(platform::writeOwnFile(tree.path("cfg/a.ini").string(), "new\n", 0600, refusal))
      << refusal;
  EXPECT_EQ(namesIn(tree.path("cfg")),
            (std::set<std::string>{"a.ini", ".a.ini.m2n8b4v6c1", ".a.ini.K3J9X0QQ7Z",
                                   ".a.ini.k3j9x0qq7", ".b.ini.k3j9x0qq7z", ".a.ini.f0f0f0f0f0"}));
}

TEST(SaveSteps, AnotherUsersOldTemporaryFileIsLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  testsupport::TempTree tree;
  tree.folder("cfg");
  const fs::path theirs = tree.path("cfg/.a.ini.k3j9x0qq7z");
  std::ofstream(theirs) << "x";
  ASSERT_EQ(::chown(theirs.c_str(), 4242, 4242), 0);
  const struct timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 2 * 3600, 0}};
  ::utimensat(AT_FDCWD, theirs.c_str(), times, 0);
  std::string refusal;
  ASSERT_TRUE(platform::writeOwnFile(tree.path("cfg/a.ini").string(), "new\n", 0600, refusal));
  EXPECT_TRUE(fs::exists(theirs));
}

}  // namespace
