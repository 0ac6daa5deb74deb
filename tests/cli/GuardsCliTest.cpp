// zoderarodev's guards: --keep and the keep list of the settings file, --min-age, and the
// refusal to empty a protected folder.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "CliFixture.h"
#include "cleaner/KeepList.h"

namespace {

class GuardsCli : public clitest::CliTest {
 protected:
  // The real paths of the rows printed.
  std::vector<std::string> realPaths(const std::string& out) {
    std::vector<std::string> paths;
    for (const std::string& row : lines(out)) paths.push_back(fieldsOf(row).back());
    return paths;
  }
};

TEST_F(GuardsCli, KeepLeavesOutKeptEntriesAndReportsMissingOnes) {
  drive.file("a/x.bak");
  drive.file("a/kept/y.bak");
  drive.file("z.bak");
  drive.file("w.bak");
  writeSettings("[ZodeRarodev (Safety)]\nKeep List=" +
                cleaner::KeepListText({drive.path("w.bak").string()}) + "\n");
  const auto result =
      run({"clean", "C:", "--groups", "1", "--keep", drive.path("a/kept").string(), "--keep",
           drive.path("z.bak").string(), "--keep", drive.path("gone").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(realPaths(result.out), std::vector<std::string>{drive.path("a/x.bak").string()});
  EXPECT_NE(result.err.find("zoderarodev: Nenalezené chráněné položky: 1 (" +
                            drive.path("gone").string() + ")"),
            std::string::npos)
      << result.err;
}

// The files' modification times lie hours back, but setting them changed their status just
// now: the later of the two counts, so an hour's limit leaves both out. (The times around
// the limit are the standard clean's own test.)
// The big-file and twin searches leave the keep list out too.
TEST_F(GuardsCli, EverySearchHonoursTheKeepList) {
  drive.file("a/twin.txt", 5);
  drive.file("b/twin.txt", 5);
  drive.file("kept/twin.txt", 5);
  drive.file("kept/huge.bin", 9000);
  const std::string kept = drive.path("kept").string();
  auto big = run({"big", "C:", "--above", "1", "--keep", kept});
  EXPECT_EQ(big.status, 0) << big.err;
  std::vector<std::string> bigRows = realPaths(big.out);
  std::sort(bigRows.begin(), bigRows.end());  // equal sizes: in any order
  EXPECT_EQ(bigRows, (std::vector<std::string>{drive.path("a/twin.txt").string(),
                                               drive.path("b/twin.txt").string()}));
  auto twins = run({"twins", "C:", "--keep", kept});
  EXPECT_EQ(twins.status, 0) << twins.err;
  EXPECT_EQ(lines(twins.out).size(), 2u) << twins.out;
  EXPECT_EQ(twins.out.find(kept), std::string::npos);
}

TEST_F(GuardsCli, MinAgeCountsTheLaterOfModificationAndStatusChange) {
  const std::time_t now = std::time(nullptr);
  for (const char* name : {"a.bak", "b.bak"}) {
    const std::string path = drive.file(name).string();
    const timespec times[2] = {{now - 5 * 3600, 0}, {now - 5 * 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  EXPECT_EQ(run({"clean", "C:", "--groups", "1", "--min-age", "1"}).status, 3);
  writeSettings("[ZodeRarodev (Safety)]\nMinimum Age Hours=1\n");
  EXPECT_EQ(run({"clean", "C:", "--groups", "1"}).status, 3);
  const auto result = run({"clean", "C:", "--groups", "1", "--min-age", "0"});
  EXPECT_EQ(realPaths(result.out).size(), 2u);
  EXPECT_EQ(run({"big", "C:", "--min-age", "1"}).status, 2);  // the standard clean's alone
}

TEST_F(GuardsCli, RefusesToEmptyAProtectedFolder) {
  drive.file("a/x.txt");
  writeSettings("[ZodeRarodev (TempDirs)]\nOther Dirs=C:\\a\\;C:\\\n");
  const auto result = run({"clean", "C:", "--delete"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "zoderarodev: refusing to empty the protected folder C:\\\n");
  EXPECT_TRUE(std::filesystem::exists(drive.path("a/x.txt")));
  // Without the folders to empty the run goes ahead.
  EXPECT_EQ(run({"clean", "C:", "--no-temp-dirs"}).status, 3);
}

}  // namespace
