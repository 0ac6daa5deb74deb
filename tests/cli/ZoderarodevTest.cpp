// The command-line tool as a whole process on real temporary trees: its rows equal the
// window's search, its options change one run only, and it deletes and moves exactly what it
// listed.

#include <sys/stat.h>
#include <unistd.h>

#include "CliFixture.h"
#include "cleaner/StandardClean.h"
#include "cleaner/TempDir.h"
#include "core/SettingsFile.h"
#include "platform/fake/FakePlatform.h"

namespace {

namespace fs = std::filesystem;

using clitest::CliTest;
using clitest::Outcome;
using clitest::ReadAll;

// The CLI's rows are compared with PerformDiskClean run in-process over the same tree and
// settings, on a FakePlatform whose drive C is this tree.
TEST_F(CliTest, RowsEqualTheWindowSearch) {
  drive.file("a/X.BAK", 3);
  drive.file("a/Win386.SWP", 1);
  drive.file("a/b/old.tmp", 7);
  drive.file("a/b/OLD.TMP", 5);  // differs only in case: a row of its own
  drive.file("keep.txt", 2);
  // Group 3 is switched on here. README, which has no extension, is then matched as well.
  writeSettings("[ZodeRarodev]\nGroup 3 Checked=1\n");
  drive.file("README", 4);  // group 2's "read*." finds a name without extension

  // The window's engine over the same tree and settings.
  platform::fake::FakePlatform fake;
  // Drive C is fixed and its last field is drive.root(), so both searches walk the same folder.
  fake.drives.set(
      'C', {platform::DRIVE_FIXED, 1e9, 1e8, true, "", 0, "ext4", 255, drive.root().string()});
  fake.environment.tempDir = side.path("tmp").string();
  core::Settings settings;
  core::DriveInventory inventory;
  bool firstLoadDone = false;
  // The system folder is where writeSettings puts Quarl95v42.ini, so ReadINIs loads the very file
  // the CLI reads.
  fake.environment.systemDir = side.path("system").string();
  platform::Platform services = fake.services();
  core::SettingsContext context{services, settings, inventory, firstLoadDone, "C:\\"};
  core::ReadINIs(context);
  cleaner::DiskCleanRequest request;
  request.driveLetters = {'C'};
  request.tempDir = cleaner::ComputeTempDir(services);
  cleaner::SilentProgressView progress;
  // abort stays false, so the search is never stopped part-way.
  bool abort = false;
  auto window = cleaner::PerformDiskClean(services, settings, request, progress, abort);

  Outcome cli = run({"clean", "C:"});
  ASSERT_EQ(cli.status, 0) << cli.err;
  auto rows = lines(cli.out);
  ASSERT_EQ(rows.size(), window.table.rows.size());
  // Both sides agree on the count, and that count is pinned at 4. OLD.TMP and old.tmp count as
  // separate rows.
  ASSERT_EQ(rows.size(), 4u);
  // Rows are matched by position, so the order must agree as well. Name, directory and size form a
  // prefix, and the last tab field is the native path.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = window.table.rows[i];
    std::stringstream expected;
    expected << cleaner::NameOf(window.table, row) << '\t'
             << cleaner::DirectoryOf(window.table, row) << '\t' << row.size << '\t';
    EXPECT_EQ(rows[i].substr(0, expected.str().size()), expected.str());
    EXPECT_EQ(rows[i].substr(rows[i].rfind('\t') + 1), cleaner::NativePath(window.table, row));
  }
  // The total line goes to standard error: four rows, 19 bytes in all.
  EXPECT_NE(cli.err.find("Celkem 4: 19 B"), std::string::npos) << cli.err;
}

// Each case adds its options after "clean C:" and lists the expected names in output order. The
// settings file must come out byte for byte the same, its comment line included.
TEST_F(CliTest, OptionsChangeOneRunAndNeverTheSettingsFile) {
  drive.file("x.bak");
  drive.file("y.log");
  drive.file("z.log");
  writeSettings("; kept as it is\n[ZodeRarodev]\nGroup 2 Checked=1\n");
  const std::string before = ReadAll(side.path("system/Quarl95v42.ini"));

  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> names;
  } cases[] = {
      {{}, {"x.bak"}},
      {{"--mask", "*.log"}, {"x.bak", "y.log", "z.log"}},
      {{"--mask", "*.log", "--not", "z.*"}, {"x.bak", "y.log"}},
      {{"--groups", "0", "--mask", "y.log"}, {"y.log"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"clean", "C:"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    Outcome cli = run(arguments);
    std::vector<std::string> names;
    // The name is the first tab-separated field of each row.
    for (const auto& line : lines(cli.out)) names.push_back(line.substr(0, line.find('\t')));
    EXPECT_EQ(names, c.names) << testing::PrintToString(c.options);
  }
  EXPECT_EQ(ReadAll(side.path("system/Quarl95v42.ini")), before);
}

// Destroy ReadOnly Attribute=0 makes deleting the read-only file fail. The run then ends with
// status 1 after deleting the others.
TEST_F(CliTest, DeleteRemovesExactlyTheListedFilesAndReportsReadOnlyOnes) {
  drive.file("a/one.bak", 1);
  drive.file("a/two.tmp", 1);
  drive.file("a/locked.bak", 1);
  drive.file("a/keep.txt", 1);
  drive.setReadOnly("a/locked.bak");
  writeSettings("[ZodeRarodev]\nDestroy ReadOnly Attribute=0\n");

  Outcome cli = run({"clean", "C:", "--delete"});
  EXPECT_EQ(cli.status, 1) << cli.err;
  EXPECT_FALSE(fs::exists(drive.path("a/one.bak")));
  EXPECT_FALSE(fs::exists(drive.path("a/two.tmp")));
  EXPECT_TRUE(fs::exists(drive.path("a/locked.bak")));
  EXPECT_TRUE(fs::exists(drive.path("a/keep.txt")));
  // The path, then why it failed.
  EXPECT_NE(cli.err.find("failed: c:\\a\\locked.bak: soubor je jen pro čtení\n"), std::string::npos)
      << cli.err;
  // Not the window's question whether to show the failures, which nobody could answer.
  EXPECT_EQ(cli.err.find("Přejete si"), std::string::npos) << cli.err;

  // With the attribute setting on, the read-only file goes too.
  writeSettings("[ZodeRarodev]\nDestroy ReadOnly Attribute=1\n");
  // Second run: locked.bak is the only match left and now goes. keep.txt never matched.
  EXPECT_EQ(run({"clean", "C:", "--delete"}).status, 0);
  EXPECT_FALSE(fs::exists(drive.path("a/locked.bak")));
  EXPECT_TRUE(fs::exists(drive.path("a/keep.txt")));
}

// Settings or a drive map that another user could have written never choose what is
// deleted: a delete is refused, a listing goes on and says why.
TEST_F(CliTest, NeverDeletesBySettingsOrMapOthersCouldWrite) {
  // A drives.map with mode 0666 (writable by others) makes a delete stop with status 2 before
  // anything is removed. Its mode is then set back to 0644, so the next part tests the settings
  // file alone.
  drive.file("a/one.bak", 1);
  writeSettings("[ZodeRarodev]\nGroup 2 Checked=1\n");
  const std::string map = side.path("system/drives.map").string();
  ::chmod(map.c_str(), 0666);
  Outcome cli = run({"clean", "C:", "--delete"});
  EXPECT_EQ(cli.status, 2);
  EXPECT_NE(cli.err.find("refusing to delete or move: Do souboru " + map +
                         " mohou zapisovat i jiní uživatelé."),
            std::string::npos)
      << cli.err;
  EXPECT_TRUE(fs::exists(drive.path("a/one.bak")));
  ::chmod(map.c_str(), 0644);

  // chown needs root. It gives the settings file to another uid, which must refuse the delete in
  // the same way.
  if (geteuid() != 0) GTEST_SKIP() << "giving the settings file to another user needs root";
  ASSERT_EQ(::chown(side.path("system/Quarl95v42.ini").c_str(), 4242, 4242), 0);
  cli = run({"clean", "C:", "--delete"});
  EXPECT_EQ(cli.status, 2);
  EXPECT_NE(cli.err.find("Quarl95v42.ini patří jinému uživateli."), std::string::npos) << cli.err;
  EXPECT_TRUE(fs::exists(drive.path("a/one.bak")));
  // A plain listing still runs and says on standard error that the defaults apply.
  cli = run({"clean", "C:"});
  EXPECT_NE(cli.err.find("Platí výchozí nastavení."), std::string::npos) << "listing says why";
}

// A settings file over the readers' limits is read as every default, keep list none: a delete
// on it is refused as for a refused file; a listing goes on.
TEST_F(CliTest, NeverDeletesBySettingsOverTheReadersLimits) {
  drive.file("a/kept.bak", 1);
  // The keep list names kept.bak, and a 70000-character comment line pushes the file past the
  // readers' limits. The keep list is then lost, so the delete must be refused (status 2) and the
  // file kept, while a listing still ends with 0.
  writeSettings("[ZodeRarodev (Safety)]\nKeep List=" + drive.path("a/kept.bak").string() + "\n; " +
                std::string(70000, 'x') + "\n");
  Outcome cli = run({"clean", "C:", "--delete"});
  EXPECT_EQ(cli.status, 2) << cli.err;
  EXPECT_NE(cli.err.find("refusing to delete or move: Soubor " +
                         side.path("system/Quarl95v42.ini").string()),
            std::string::npos)
      << cli.err;
  EXPECT_TRUE(fs::exists(drive.path("a/kept.bak")));
  EXPECT_EQ(run({"clean", "C:"}).status, 0);
}

// A dry delete reports and leaves the file. A real --move then creates the missing moved/deeper
// chain and moves the 4-byte file into it.
TEST_F(CliTest, DryRunTouchesNothingAndMoveCreatesTheTarget) {
  drive.file("a/one.bak", 4);
  Outcome dry = run({"clean", "C:", "--delete", "--dry-run"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_TRUE(fs::exists(drive.path("a/one.bak")));
  EXPECT_NE(dry.err.find("would delete: " + drive.path("a/one.bak").string()), std::string::npos);

  const fs::path target = side.path("moved/deeper");
  Outcome move = run({"clean", "C:", "--move", target.string()});
  EXPECT_EQ(move.status, 0) << move.err;
  EXPECT_FALSE(fs::exists(drive.path("a/one.bak")));
  EXPECT_EQ(fs::file_size(target / "one.bak"), 4u);
}

TEST_F(CliTest, NothingFoundAndFolderSearch) {
  drive.file("a/keep.txt");
  EXPECT_EQ(run({"clean"}).status, 3);  // C: is preselected as a fixed drive
  drive.file("a/b/x.bak");
  drive.file("other.bak");
  // --dir limits the search to a. other.bak at the root is left out, leaving one row whose
  // directory is c:\a\b\.
  Outcome folder = run({"clean", "--dir", drive.path("a").string()});
  EXPECT_EQ(folder.status, 0) << folder.err;
  EXPECT_EQ(lines(folder.out).size(), 1u);
  EXPECT_NE(folder.out.find("c:\\a\\b\\"), std::string::npos);
}

TEST_F(CliTest, BadUsageSaysWhatIsWrong) {
  drive.file("plain.txt");
  drive.folder("dir");
  drive.symlink("link", drive.path("dir"));
  // Every case must end with status 2, with standard error starting "zoderarodev: " and carrying
  // the usage text. --help alone ends with 0 and prints the usage on standard output.
  const std::vector<std::vector<std::string>> cases{
      {},
      {"scan"},
      {"clean", "--groups"},
      {"clean", "--groups", "1,7"},
      {"clean", "--groups", "1,,2"},
      {"clean", "--mask"},
      {"clean", "--move"},
      {"clean", "--dir"},
      {"clean", "--frobnicate"},
      {"clean", "A:"},
      {"clean", "D:"},  // not listed
      {"clean", "--dir", drive.path("plain.txt").string()},
      {"clean", "--dir", drive.path("link").string()},
      {"clean", "--dir", drive.path("missing").string()},
      {"clean", "--delete", "--move", "x"},
      {"clean", "--dry-run"},
      {"clean", "--threads"},
      {"clean", "--threads", "0"},
      {"big", "--threads", "65"},
      {"twins", "--threads", "2x"},
  };
  for (const auto& arguments : cases) {
    Outcome cli = run(arguments);
    EXPECT_EQ(cli.status, 2) << testing::PrintToString(arguments);
    EXPECT_EQ(cli.err.rfind("zoderarodev: ", 0), 0u) << cli.err;
    EXPECT_NE(cli.err.find("usage: zoderarodev"), std::string::npos);
  }
  Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: zoderarodev", 0), 0u);
}

// In a TSV row, a tab or line feed in a name becomes "?", which keeps one row per line. The rows
// come sorted, so "new?line" comes before "tab?here".
TEST_F(CliTest, AwkwardNamesStayOneLineAndExactInJson) {
  drive.file("a/tab\there.bak", 1);
  drive.file("a/new\nline.bak", 1);
  Outcome tsv = run({"clean", "C:"});
  ASSERT_EQ(tsv.status, 0);
  auto rows = lines(tsv.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(0, rows[0].find('\t')), "new?line.bak");
  EXPECT_EQ(rows[1].substr(0, rows[1].find('\t')), "tab?here.bak");

  // JSON keeps the names exact, as \n and \t escapes. When python3 is present, the output must
  // also parse as two rows, the first of size 1.
  Outcome json = run({"clean", "C:", "--json"});
  ASSERT_EQ(json.status, 0);
  EXPECT_NE(json.out.find("\"name\": \"new\\nline.bak\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"name\": \"tab\\there.bak\""), std::string::npos);
  if (std::system("command -v python3 >/dev/null 2>&1") == 0) {
    std::ofstream(side.path("rows.json")) << json.out;
    const std::string check =
        "python3 -c 'import json,sys; rows=json.load(open(sys.argv[1])); "
        "assert len(rows)==2 and rows[0][\"size\"]==1' " +
        side.path("rows.json").string();
    EXPECT_EQ(std::system(check.c_str()), 0);
  }
}

}  // namespace

// twins: groups by name, by name and size, by name and date; the settings file's choices
// when none is given, exactly the given ones otherwise.
TEST_F(CliTest, TwinsPrintGroupsByTheChosenRespects) {
  // Fixed times in seconds. make sets both the access and modification times of each file to
  // `when`.
  const time_t t = 1'700'000'000;
  auto make = [&](const std::string& relative, std::size_t size, time_t when) {
    const fs::path p = drive.file(relative, size);
    const timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, p.c_str(), times, 0);
  };
  // a and b share name and size but differ by 100 s. c shares name and date with a but is 5 bytes.
  // d differs only in the case of "Č".
  make("a/Čaj.txt", 3, t);
  make("b/Čaj.txt", 3, t + 100);
  make("c/Čaj.txt", 5, t);
  make("d/čaj.txt", 3, t);  // "Č" and "č" are different letters here
  // Each row is turned into "folder+name group", read from the six fields of a twins row.
  auto rows = [&](const std::vector<std::string>& arguments) {
    Outcome cli = run(arguments);
    EXPECT_EQ(cli.status, 0) << cli.err;
    std::vector<std::string> shown;
    for (const std::string& line : lines(cli.out)) {
      // name, folder, size, date, real path, group
      const std::vector<std::string> fields = fieldsOf(line);
      EXPECT_EQ(fields.size(), 6u) << line;
      if (fields.size() == 6) shown.push_back(fields[1] + fields[0] + " " + fields[5]);
    }
    return shown;
  };
  using Rows = std::vector<std::string>;
  // With the length check off, files are matched by name alone: a, b and c form group 1, and d
  // stays out. --size keeps a and b; --date keeps a and c.
  writeSettings("[ZodeRarodev (Twins)]\nCheck File Length=0\n");
  EXPECT_EQ(rows({"twins", "C:"}),
            (Rows{"C:\\a\\Čaj.txt 1", "C:\\b\\Čaj.txt 1", "C:\\c\\Čaj.txt 1"}));
  EXPECT_EQ(rows({"twins", "C:", "--size"}), (Rows{"C:\\a\\Čaj.txt 1", "C:\\b\\Čaj.txt 1"}));
  EXPECT_EQ(rows({"twins", "C:", "--date"}), (Rows{"C:\\a\\Čaj.txt 1", "C:\\c\\Čaj.txt 1"}));
  // With length and date both on, no pair agrees, so status 3 follows. Given options replace the
  // settings' choices: --size alone finds a and b again.
  writeSettings("[ZodeRarodev (Twins)]\nCheck File Length=1\nCheck File Date=1\n");
  EXPECT_EQ(run({"twins", "C:"}).status, 3);              // no two files agree in length and date
  EXPECT_EQ(rows({"twins", "C:", "--size"}).size(), 2u);  // only --size is on now
  // Content: "xxx" thrice; with any name the differently named one joins, the longer one never.
  EXPECT_EQ(rows({"twins", "C:", "--content"}), (Rows{"C:\\a\\Čaj.txt 1", "C:\\b\\Čaj.txt 1"}));
  EXPECT_EQ(rows({"twins", "C:", "--content", "--any-name"}),
            (Rows{"C:\\a\\Čaj.txt 1", "C:\\b\\Čaj.txt 1", "C:\\d\\čaj.txt 1"}));
  // The content options set in the settings file apply when no option is given, which yields the
  // same three rows.
  writeSettings("[ZodeRarodev (Twin Content)]\nCheck Content=1\nAny Name=1\n");
  EXPECT_EQ(rows({"twins", "C:"}).size(), 3u);

  // Folder a holds a single file, so there are no twins and the status is 3.
  Outcome json = run({"twins", "--dir", drive.path("a").string(), "--json"});
  EXPECT_EQ(json.status, 3);
  // In JSON the directory's backslashes are escaped, and the group closes the object.
  json = run({"twins", "C:", "--size", "--json"});
  EXPECT_NE(json.out.find("\"name\": \"Čaj.txt\", \"directory\": \"C:\\\\a\\\\\", \"size\": 3"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"group\": 1}"), std::string::npos) << json.out;
}

TEST_F(CliTest, TwinsRefuseDeleteAndMove) {
  drive.file("a/x.txt");
  drive.file("b/x.txt");
  // Each case must end with status 2: twins rejects delete, move, trash, --groups and --dry-run;
  // clean rejects --size and --content; Q: is not a listed drive. No file may be touched, and
  // --help must mention the refusal.
  const std::vector<std::vector<std::string>> cases{
      {"twins", "C:", "--delete"},      {"twins", "C:", "--move", side.path("t").string()},
      {"twins", "C:", "--groups", "1"}, {"twins", "C:", "--dry-run"},
      {"clean", "C:", "--size"},        {"twins", "Q:"},
      {"twins", "C:", "--any-name"},    {"clean", "C:", "--content"},
      {"twins", "C:", "--trash"},
  };
  for (const auto& arguments : cases) {
    Outcome cli = run(arguments);
    EXPECT_EQ(cli.status, 2) << testing::PrintToString(arguments);
    EXPECT_EQ(cli.err.rfind("zoderarodev: ", 0), 0u) << cli.err;
  }
  EXPECT_TRUE(fs::exists(drive.path("a/x.txt")));
  EXPECT_TRUE(fs::exists(drive.path("b/x.txt")));
  const std::string help = run({"--help"}).out;
  EXPECT_NE(help.find("--delete, --move and --trash are\nrefused"), std::string::npos);
}
