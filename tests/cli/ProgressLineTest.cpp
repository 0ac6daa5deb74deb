// zoderarodev's progress line: at most ten redraws a second, cut to the terminal's width
// keeping the counts and the end of the folder, wiped at the end; on a real terminal only,
// never with --quiet, and never mixed into the rows on standard output.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/zoderarodev/TerminalProgress.h"
#include "support/TempTree.h"

namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string Contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(FitToWidth, CutsThePathAtTheFrontAndKeepsTheCountsWhole) {
  struct Case {
    std::string line;
    std::size_t keep, width;
    std::string fitted;
  } cases[] = {
      {"3/9 folders: /a/b", 13, 40, "3/9 folders: /a/b"},
      {"3/9 folders: /home/anna/photos", 13, 24, "3/9 folders: ...a/photos"},
      // Czech names: characters, not bytes, are cut and counted.
      {"1/2 folders: /data/účty/šablony", 13, 26, "1/2 folders: ...ty/šablony"},
      // The counts alone do not fit: the line is cut at its end.
      {"12345/67890 folders: /x/y/z", 20, 10, "12345/6789"},
  };
  for (const Case& c : cases) EXPECT_EQ(cli::FitToWidth(c.line, c.keep, c.width), c.fitted);
}

TEST(TerminalProgress, RedrawsAtMostTenTimesASecondAndWipesTheLineAtTheEnd) {
  std::FILE* out = std::tmpfile();
  long long now = 0;
  {
    cli::TerminalProgress progress(
        out, true, [&] { return now; }, [] { return 50; });
    progress.setLabel1("Zjištuji strukturu adresářů, moment...");
    progress.showBox();
    // Two seconds of walking, a folder every millisecond.
    cleaner::WalkCounts counts;
    for (int i = 0; i < 2000; ++i, ++now) {
      ++counts.foldersDone;
      counts.foldersFound += 2;
      counts.filesFound += 5;
      progress.folderWalked(counts, "/srv/share/projects/folder" + std::to_string(i));
    }
    progress.hideBox();
  }
  const std::string text = Contents(out);
  std::fclose(out);
  const std::size_t redraws = Count(text, "\r\033[K") - 1;  // the last one wipes
  EXPECT_GE(redraws, 19u);
  EXPECT_LE(redraws, 21u);
  EXPECT_EQ(text.substr(text.size() - 4), "\r\033[K") << "the line is wiped when the box hides";
  // Every drawn line fits the 30 columns less one and keeps the counts.
  std::stringstream lines(text);
  std::string line;
  std::getline(lines, line, '\r');
  while (std::getline(lines, line, '\r')) {
    if (line.size() <= 3) continue;  // the wipe
    const std::string shown = line.substr(3);
    EXPECT_LE(shown.size(), 49u) << shown;
    if (shown.find("folders") != std::string::npos) {
      EXPECT_NE(shown.find(" files: ..."), std::string::npos) << shown;
    }
  }
  EXPECT_NE(text.find("1901/3802 folders, 9505 files: ..."), std::string::npos)
      << "counts as the walk reported them";
}

// The folder the walk waits for is named at once, even right after another line was drawn.
TEST(TerminalProgress, NamesTheFolderTheWalkWaitsFor) {
  std::FILE* out = std::tmpfile();
  const long long now = 0;
  {
    cli::TerminalProgress progress(
        out, true, [&] { return now; }, [] { return 80; });
    progress.showBox();
    cleaner::WalkCounts counts;
    progress.folderWalked(counts, "/srv/share/a");
    progress.waitingFor("D:\\b\\", "/srv/share/b");
    progress.waitingFor("", "");
  }
  const std::string text = Contents(out);
  std::fclose(out);
  EXPECT_NE(text.find("waiting for: /srv/share/b"), std::string::npos) << text;
}

// A search leaves out the directory labels the line would not show; the line must still
// show one whenever it is due to redraw.
TEST(TerminalProgress, AsksForADirectoryLabelOnlyWhenItWouldShowIt) {
  std::FILE* out = std::tmpfile();
  long long now = 0;
  {
    cli::TerminalProgress progress(
        out, true, [&] { return now; }, [] { return 80; });
    EXPECT_FALSE(progress.showsLabel2Now()) << "the box is not shown yet";
    progress.showBox();
    EXPECT_FALSE(progress.showsLabel2Now()) << "just drawn";
    now += 100;
    EXPECT_TRUE(progress.showsLabel2Now());
    progress.setLabel2("c:\\a\\");
    EXPECT_FALSE(progress.showsLabel2Now()) << "just drawn";
    now += 100;
    progress.setLabel2Visible(false);
    EXPECT_FALSE(progress.showsLabel2Now()) << "label hidden";
  }
  EXPECT_NE(Contents(out).find("c:\\a\\"), std::string::npos);
  std::fclose(out);

  cli::TerminalProgress quiet(
      nullptr, false, [] { return 0LL; }, [] { return 80; });
  quiet.showBox();
  EXPECT_FALSE(quiet.showsLabel2Now()) << "no terminal";
  EXPECT_FALSE(cleaner::SilentProgressView().showsLabel2Now());
}

TEST(TerminalProgress, WritesNothingWhenNotATerminal) {
  std::FILE* out = std::tmpfile();
  {
    cli::TerminalProgress progress(
        out, false, [] { return 0LL; }, [] { return 80; });
    progress.setLabel1("Hledám soubory, moment...");
    progress.showBox();
    progress.folderWalked({1, 1, 1}, "/x");
    progress.hideBox();
  }
  EXPECT_EQ(Contents(out), "");
  std::fclose(out);
}

// The whole program with standard error on a terminal (a pseudo-terminal) and standard
// output in a file.
struct TerminalRun {
  int status = -1;
  std::string terminal, out;
};

TerminalRun RunOnTerminal(const testsupport::TempTree& drive, const testsupport::TempTree& side,
                          std::vector<std::string> arguments) {
  TerminalRun result;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return result;
  std::ofstream(side.path("drives.map")) << "C: " << drive.root().string() << " fixed\n";
  arguments.insert(arguments.begin(), ZODERARODEV_PATH);
  std::vector<char*> argv;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables{"TARNWICK95_SYSTEM_DIR=" + side.root().string(),
                                     "TMPDIR=" + side.path("tmp").string(), "LC_ALL=C"};
  std::vector<char*> envp;
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  const std::string outFile = side.path("out").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_adddup2(&actions, slave, 2);
  posix_spawn_file_actions_addclose(&actions, master);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    close(slave);
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
      result.terminal.append(buffer, n);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    close(slave);
  }
  close(master);
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(outFile);
  std::stringstream text;
  text << in.rdbuf();
  result.out = text.str();
  return result;
}

TEST(ProgressLine, ShownOnATerminalButNeverWithQuietOrInTheRows) {
  testsupport::TempTree drive, side;
  side.folder("tmp");
  drive.file("a/b/old.tmp", 7);
  const TerminalRun shown = RunOnTerminal(drive, side, {"clean", "C:", "--mask", "*.tmp"});
  ASSERT_EQ(shown.status, 0) << shown.terminal;
  EXPECT_NE(shown.terminal.find("\r\033[K"), std::string::npos) << shown.terminal;
  EXPECT_EQ(shown.out.find('\r'), std::string::npos) << "rows stay clean: " << shown.out;
  EXPECT_NE(shown.out.find("old.tmp"), std::string::npos);

  const TerminalRun quiet =
      RunOnTerminal(drive, side, {"clean", "C:", "--mask", "*.tmp", "--quiet"});
  ASSERT_EQ(quiet.status, 0) << quiet.terminal;
  EXPECT_EQ(quiet.terminal.find('\033'), std::string::npos) << quiet.terminal;
  EXPECT_EQ(quiet.out, shown.out);
}

// A dry run's "would delete: ..." lines are said while the progress line of the run stands on
// the terminal: each starts a line of its own instead of being glued to the progress text.
TEST(ProgressLine, DryRunLinesStartALineOfTheirOwn) {
  testsupport::TempTree drive, side;
  side.folder("tmp");
  drive.file("a/one.tmp", 1);
  drive.file("b/two.tmp", 1);
  const TerminalRun dry =
      RunOnTerminal(drive, side, {"clean", "C:", "--mask", "*.tmp", "--delete", "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.terminal;
  EXPECT_EQ(Count(dry.terminal, "would delete: "), 2u) << dry.terminal;
  for (auto at = dry.terminal.find("would delete: "); at != std::string::npos;
       at = dry.terminal.find("would delete: ", at + 1)) {
    const std::string before = dry.terminal.substr(0, at);
    const bool ownLine = before.empty() || before.back() == '\n' ||
                         (before.size() >= 4 && before.substr(before.size() - 4) == "\r\033[K");
    EXPECT_TRUE(ownLine) << dry.terminal;
  }
  EXPECT_TRUE(std::filesystem::exists(drive.path("a/one.tmp")));
}

}  // namespace
