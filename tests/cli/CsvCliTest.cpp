// zoderarodev --csv: the rows as CSV, exact in a file or pipe, and without a control byte of a
// name on a terminal.

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include "CliFixture.h"

namespace {

using clitest::CliTest;
using clitest::Outcome;

TEST_F(CliTest, CsvPrintsExactRowsAndExcludesJson) {
  drive.file("a/new\nline.bak", 3);
  drive.file("a/co,mma \"q\".bak", 4);
  const Outcome csv = run({"clean", "C:", "--csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::string folder = drive.root().string() + "/a/";
  EXPECT_EQ(
      csv.out.rfind("name,directory,size,date,path\r\n\"co,mma \"\"q\"\".bak\",c:\\a\\,4,", 0), 0u)
      << csv.out;
  EXPECT_NE(csv.out.find(",\"" + folder + "co,mma \"\"q\"\".bak\"\r\n\"new\nline.bak\",c:\\a\\,3,"),
            std::string::npos)
      << csv.out;

  const Outcome both = run({"clean", "C:", "--csv", "--json"});
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("--json and --csv exclude each other"), std::string::npos);
}

// Standard output on a terminal (a pseudo-terminal here): control bytes of names become "?".
TEST_F(CliTest, CsvOnATerminalShowsControlBytesAsQuestionMarks) {
  drive.file("a/esc\x1b[2Jx.bak", 1);
  drive.file("a/new\nline.bak", 1);
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::vector<std::string> arguments = {ZODERARODEV_PATH, "clean", "C:", "--csv", "--quiet"};
  std::vector<char*> argv;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string system = "TARNWICK95_SYSTEM_DIR=" + side.path("system").string();
  std::string tmp = "TMPDIR=" + side.path("tmp").string();
  std::string locale = "LC_ALL=C";
  char* envp[] = {system.data(), tmp.data(), locale.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, slave, 1);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(slave);
  std::string shown;
  char buffer[4096];
  for (;;) {  // until the child's end closes the terminal (EIO), or a watchdog of 20 s
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 20000) <= 0) break;
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(master);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
  EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r\nesc?[2jx.bak,"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r\nnew?line.bak,"), std::string::npos) << shown;
}

}  // namespace
