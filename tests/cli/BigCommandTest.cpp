// "zoderarodev big" as a whole process: each style on a real folder, sizes given with
// units, deleting what it listed, and bad option values refused with exit status 2.

#include <sys/stat.h>
#include <unistd.h>

#include "CliFixture.h"

namespace {

using clitest::CliTest;
using clitest::Outcome;
namespace fs = std::filesystem;

class BigCommand : public CliTest {
 protected:
  // A file of `size` bytes that takes no room on disk.
  void sparse(const std::string& relative, std::int64_t size) {
    drive.file(relative);
    fs::resize_file(drive.path(relative), static_cast<std::uintmax_t>(size));
  }
  // "name size" of each row; every row must also carry a date and the real path.
  std::vector<std::string> rows(const Outcome& cli) {
    std::vector<std::string> out;
    for (const std::string& line : lines(cli.out)) {
      const std::vector<std::string> fields = fieldsOf(line);
      EXPECT_EQ(fields.size(), 5u) << line;
      if (fields.size() != 5) continue;
      EXPECT_EQ(fields[3].size(), 19u) << "date YYYY-MM-DD HH:MM:SS: " << line;
      EXPECT_EQ(fields[4].rfind(drive.root().string(), 0), 0u) << line;
      EXPECT_EQ(fields[4].substr(fields[4].rfind('/') + 1), fields[0]) << line;
      out.push_back(fields[0] + " " + fields[2]);
    }
    return out;
  }
};

TEST_F(BigCommand, EachStyleListsItsRowsLargestFirstWithTheTotal) {
  // Found in this order: each file lies one folder deeper than the one before.
  sparse("a.iso", 5LL << 30);
  sparse("d/b.dat", 1536);
  sparse("d/d/c.dat", 1537);
  sparse("d/d/d/e.dat", 1537);
  drive.file("d/d/d/d/small.txt", 10);
  ASSERT_EQ(mkfifo(drive.path("d/pipe").c_str(), 0644), 0);  // must not hold the search up
  writeSettings("[ZodeRarodev (BigFiles)]\nSelection Selected=1\nSearch for X greater files=1\n");
  const std::string five = std::to_string(5LL << 30);
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> rows;
    const char* total;
  } cases[] = {
      // Equal sizes come in the order the sorting leaves them (c.dat is found before e.dat).
      {{"--above", "1.5K"}, {"a.iso " + five, "e.dat 1537", "c.dat 1537"}, "Celkem 3: 5,120 MB"},
      {{"--above", "1.5k"}, {"a.iso " + five, "e.dat 1537", "c.dat 1537"}, "Celkem 3: 5,120 MB"},
      {{"--above", "0.0001M"},  // 104.8576 bytes, truncated to 104
       {"a.iso " + five, "e.dat 1537", "c.dat 1537", "b.dat 1536"},
       "Celkem 4: 5,120 MB"},
      {{"--above", "4G"}, {"a.iso " + five}, "Celkem 1: 5,120 MB"},
      {{"--above", "0.001t"}, {"a.iso " + five}, "Celkem 1: 5,120 MB"},
      {{"--above", "0"},
       {"a.iso " + five, "c.dat 1537", "e.dat 1537", "b.dat 1536", "small.txt 10"},
       "Celkem 5: 5,120 MB"},
      // e.dat takes the slot of b.dat, the smallest of the first three.
      {{"--largest", "3"}, {"a.iso " + five, "c.dat 1537", "e.dat 1537"}, "Celkem 3: 5,120 MB"},
      {{"--all-sorted", "--floor", "0"},
       {"a.iso " + five, "e.dat 1537", "c.dat 1537", "b.dat 1536"},
       "Celkem 4: 5,120 MB"},
      {{}, {"a.iso " + five}, "Celkem 1: 5,120 MB"},  // the settings file: the largest one
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"big", "C:"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(testing::PrintToString(arguments));
    const Outcome cli = run(arguments);
    EXPECT_EQ(cli.status, 0) << cli.err;
    EXPECT_EQ(rows(cli), c.rows);
    EXPECT_NE(cli.err.find(c.total), std::string::npos) << cli.err;
  }

  const Outcome json = run({"big", "--dir", drive.path("d").string(), "--largest", "1", "--json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_NE(json.out.find("\"name\": \"c.dat\", \"directory\": \"c:\\\\d\\\\d\\\\\", "
                          "\"size\": 1537, \"date\": \"2"),
            std::string::npos)
      << json.out;
  EXPECT_EQ(run({"big", "C:", "--above", "5G"}).status, 3);  // nothing larger
}

TEST_F(BigCommand, DeleteRemovesExactlyTheListedFiles) {
  drive.file("big.dat", 5000);
  drive.file("sub/bigger.dat", 6000);
  drive.file("keep.dat", 100);
  const Outcome dry = run({"big", "C:", "--above", "4K", "--delete", "--dry-run"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_TRUE(fs::exists(drive.path("big.dat")));
  EXPECT_NE(dry.err.find("would delete: " + drive.path("big.dat").string()), std::string::npos);

  const Outcome cli = run({"big", "C:", "--above", "4K", "--delete"});
  EXPECT_EQ(cli.status, 0) << cli.err;
  EXPECT_FALSE(fs::exists(drive.path("big.dat")));
  EXPECT_FALSE(fs::exists(drive.path("sub/bigger.dat")));
  EXPECT_TRUE(fs::exists(drive.path("keep.dat")));
}

TEST_F(BigCommand, BadValuesAndOptionsAreUsageErrors) {
  drive.file("a.dat", 5000);
  const std::vector<std::vector<std::string>> cases{
      {"big", "--largest", "0"},
      {"big", "--largest", "-3"},
      {"big", "--largest", "many"},
      {"big", "--above", "-1"},
      {"big", "--above", "99999999999999G"},
      {"big", "--above", "5X"},
      {"big", "--above", "5MB"},
      {"big", "--above", ".5M"},
      {"big", "--above", ""},
      {"big", "--above"},
      {"big", "--all-sorted", "--floor", "abc"},
      {"big", "--all-sorted", "--floor", "-1"},
      {"big", "--floor", "5"},  // without --all-sorted
      {"big", "--above", "1M", "--largest", "3"},
      {"big", "--all-sorted", "--all-sorted"},
      {"big", "--groups", "1"},
      {"big", "--mask", "*.dat"},
      {"big", "--not", "*.dat"},
      {"big", "--no-temp-dirs"},
      {"clean", "--above", "1M"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const Outcome cli = run(arguments);
    EXPECT_EQ(cli.status, 2);
    EXPECT_EQ(cli.err.rfind("zoderarodev: ", 0), 0u) << cli.err;
    EXPECT_TRUE(cli.out.empty());
  }
  const Outcome help = run({"--help"});
  EXPECT_NE(help.out.find("zoderarodev big"), std::string::npos);
  EXPECT_NE(help.out.find("--largest N"), std::string::npos);
}

}  // namespace
