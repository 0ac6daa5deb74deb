// zoderarodev --dir on a shared machine: the folder named is reached name by name, following
// no other user's symbolic link, the search works from that one opening, no search enters a
// mount point, and folders that could not be read are reported. Needs root (other users,
// mounts).

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CliFixture.h"
#include "support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using clitest::CliTest;
using clitest::Outcome;
using clitest::ReadAll;
using namespace std::chrono_literals;

constexpr uid_t kAlice = 47130;
constexpr uid_t kBob = 47131;

// home/alice/cache/junk.tmp    alice's folder with alice's junk
// home/alice/alnk -> home/bob  alice's link to bob's home
// home/bob/work/precious.tmp   bob's files
class NamedFolderCli : public CliTest {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act for other users";
    CliTest::SetUp();
    ::chmod(drive.root().c_str(), 0755);
    drive.file("home/alice/cache/junk.tmp", 1);
    drive.file("home/bob/work/precious.tmp", 2);
    drive.file("home/bob/work/junk.tmp", 3);
    drive.symlink("home/alice/alnk", drive.path("home/bob"));
    for (const char* path : {"home/alice", "home/alice/cache", "home/alice/cache/junk.tmp"})
      ::chown(drive.path(path).c_str(), kAlice, kAlice);
    ::lchown(drive.path("home/alice/alnk").c_str(), kAlice, kAlice);
    for (const char* path :
         {"home/bob", "home/bob/work", "home/bob/work/precious.tmp", "home/bob/work/junk.tmp"})
      ::chown(drive.path(path).c_str(), kBob, kBob);
  }

  // Runs the tool (or `program`, given the arguments) and waits at most a minute: a run that
  // hangs is killed and fails.
  Outcome runBounded(std::vector<std::string> arguments, const std::string& program = {}) {
    Outcome result;
    pid_t pid = 0;
    if (program.empty()) {
      pid = start(std::move(arguments));
    } else {
      arguments.insert(arguments.begin(), program);
      std::vector<char*> argv;
      for (auto& a : arguments) argv.push_back(a.data());
      argv.push_back(nullptr);
      std::vector<std::string> variables{"TARNWICK95_SYSTEM_DIR=" + side.path("system").string(),
                                         "TMPDIR=" + side.path("tmp").string(), "LC_ALL=C"};
      std::vector<char*> envp;
      for (auto& v : variables) envp.push_back(v.data());
      envp.push_back(nullptr);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, side.path("out").c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
      posix_spawn_file_actions_addopen(&actions, 2, side.path("err").c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
      posix_spawn_file_actions_destroy(&actions);
    }
    if (pid == 0) return result;
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "zoderarodev did not end";
        return result;
      }
      std::this_thread::sleep_for(2ms);
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadAll(side.path("out"));
    result.err = ReadAll(side.path("err"));
    return result;
  }

  bool bobsFilesAreThere() {
    return ReadAll(drive.path("home/bob/work/precious.tmp")) == "xx" &&
           ReadAll(drive.path("home/bob/work/junk.tmp")) == "xxx";
  }
};

TEST_F(NamedFolderCli, AnotherUsersLinkMidwayIsNeverFollowed) {
  const std::string through = drive.path("home/alice/alnk/work").string();
  const std::vector<std::vector<std::string>> runs = {
      {"clean", "--dir", through, "--groups", "1", "--no-temp-dirs", "--mask", "*.tmp"},
      {"clean", "--dir", through, "--groups", "1", "--no-temp-dirs", "--mask", "*.tmp", "--delete"},
      {"big", "--dir", through, "--largest", "10"},
      {"twins", "--dir", through},
  };
  for (const auto& arguments : runs) {
    SCOPED_TRACE(arguments[0] + " " + arguments.back());
    const Outcome outcome = runBounded(arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("another user's symbolic link"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(bobsFilesAreThere());
  }
  // Root may still search alice's own folder: only the link rule applies to a named folder.
  const Outcome own = runBounded({"clean", "--dir", drive.path("home/alice/cache").string(),
                                  "--groups", "1", "--no-temp-dirs", "--mask", "*.tmp"});
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_NE(own.out.find("junk.tmp"), std::string::npos);
}

TEST_F(NamedFolderCli, AFolderExchangedWithALinkDuringTheRunNeverDeletesWhatTheLinkReaches) {
  // "cache" and alice's link "swap" to bob's folder trade places again and again while the
  // tool deletes the junk of "cache". Each run either refuses, finds nothing, or deletes
  // alice's file; bob's files stay, and every row shows where it was deleted.
  drive.symlink("home/alice/swap", drive.path("home/bob/work"));
  ::lchown(drive.path("home/alice/swap").c_str(), kAlice, kAlice);
  const int cacheFd = ::open(drive.path("home/alice/cache").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(cacheFd, 0);
  const std::string cache = drive.path("home/alice/cache").string();
  std::atomic<bool> stop{false};
  std::thread racer([&] {
    const std::string swap = drive.path("home/alice/swap").string();
    while (!stop) ::renameat2(AT_FDCWD, cache.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
  });
  int deleted = 0, refused = 0, rounds = 0;
  for (; rounds < 150 || ((deleted == 0 || refused == 0) && rounds < 600); ++rounds) {
    // Alice's junk again, made through the real folder whatever its name is now.
    ::close(::openat(cacheFd, "junk.tmp", O_CREAT | O_WRONLY, 0644));
    const Outcome outcome =
        runBounded({"clean", "--dir", cache, "--groups", "1", "--no-temp-dirs", "--mask", "*.tmp",
                    "--delete", "-q", "--threads", rounds % 2 ? "1" : "2"});
    if (outcome.status == 2 && outcome.err.find("symbolic link") == std::string::npos)
      ADD_FAILURE() << outcome.err;
    if (!bobsFilesAreThere()) {
      ADD_FAILURE() << "bob's files were deleted in round " << rounds << ": " << outcome.out;
      break;
    }
    for (const std::string& row : lines(outcome.out)) {
      const auto fields = fieldsOf(row);
      ASSERT_GE(fields.size(), 5u) << row;
      EXPECT_EQ(fields[4], cache + "/junk.tmp") << "round " << rounds;
    }
    if (outcome.status == 0 && !outcome.out.empty()) ++deleted;
    if (outcome.status != 0) ++refused;
  }
  stop = true;
  racer.join();
  ::close(cacheFd);
  EXPECT_TRUE(bobsFilesAreThere());
  EXPECT_GT(deleted, 0) << rounds << " rounds";
  EXPECT_GT(refused, 0) << rounds << " rounds";
}

TEST_F(NamedFolderCli, NoSearchEntersABindMountOfTheSameFileSystem) {
  drive.file("junk/mine.tmp", 1);
  drive.folder("junk/bound");
  side.file("data/secret.tmp", 4000);
  side.file("data/mine.tmp", 1);  // a twin of junk/mine.tmp, were the mount entered
  const std::string junk = drive.path("junk").string();
  const auto answer = testsupport::InPrivateMounts([&] {
    if (!testsupport::BindMount(side.path("data").c_str(), drive.path("junk/bound").c_str()))
      _exit(77);
    bool clean = true;
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"clean", "--dir", junk, "--groups", "1",
                                                "--no-temp-dirs", "--mask", "*.tmp", "--delete"},
                                               {"big", "--dir", junk, "--largest", "10"},
                                               {"twins", "--dir", junk}}) {
      const Outcome outcome = runBounded(arguments);
      clean = clean && outcome.status <= 3 && outcome.out.find("bound") == std::string::npos;
    }
    return clean && fs::exists(side.path("data/secret.tmp")) &&
           fs::exists(side.path("data/mine.tmp"));
  });
  if (answer == testsupport::ChildAnswer::Refused)
    GTEST_SKIP() << "this system refuses a private mount namespace or a bind mount";
  EXPECT_EQ(answer, testsupport::ChildAnswer::Yes);
  EXPECT_FALSE(fs::exists(drive.path("junk/mine.tmp"))) << "the clean itself ran";
}

TEST_F(NamedFolderCli, FoldersThatCouldNotBeReadAreReportedOnStandardError) {
  // The tool runs as alice (a copy she may start); one folder below is closed to her.
  ::chmod(side.root().c_str(), 0755);
  const fs::path program = side.path("zoderarodev");
  fs::copy_file(ZODERARODEV_PATH, program);
  ::chmod(program.c_str(), 0755);
  drive.folder("open/closed");
  drive.file("open/found.tmp", 1);
  ::chmod(drive.path("open/closed").c_str(), 0700);
  const std::string uid = std::to_string(kAlice);
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv";
  const Outcome closed = runBounded(
      {"--reuid=" + uid, "--regid=" + uid, "--clear-groups", program.string(), "clean", "--dir",
       drive.path("open").string(), "--groups", "1", "--no-temp-dirs", "--mask", "*.tmp"},
      "/usr/bin/setpriv");
  EXPECT_EQ(closed.status, 0) << closed.err;
  EXPECT_NE(closed.err.find("Nepřístupné složky: 1\n"), std::string::npos) << closed.err;
  // As root every folder is read, and nothing is said.
  const Outcome asRoot = runBounded({"clean", "--dir", drive.path("open").string(), "--groups", "1",
                                     "--no-temp-dirs", "--mask", "*.tmp"});
  EXPECT_EQ(asRoot.err.find("Nepřístupné"), std::string::npos) << asRoot.err;
}

}  // namespace
