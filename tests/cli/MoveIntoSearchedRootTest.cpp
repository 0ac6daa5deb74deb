// --move never puts the files into a folder the search went through as a root, whichever
// root of a search over several folders it is.

#include "CliFixture.h"

namespace {

namespace fs = std::filesystem;
using clitest::CliTest;
using clitest::Outcome;

TEST_F(CliTest, MoveRefusesEveryFolderTheSearchEmptied) {
  drive.file("junk1/a.txt", 1);
  drive.file("junk2/b.txt", 1);
  drive.file("junk3/c.txt", 1);
  writeSettings("[ZodeRarodev (TempDirs)]\nOther Dirs=C:\\junk1\\;C:\\junk2\\;C:\\junk3\\\n");
  for (const char* root : {"junk1", "junk2", "junk3"}) {
    SCOPED_TRACE(root);
    const Outcome outcome =
        run({"clean", "C:", "--groups", "0", "--move", drive.path(root).string()});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("Do prohledávaného adresáře se soubory nepřesouvají:"),
              std::string::npos)
        << outcome.err;
    for (const char* file : {"junk1/a.txt", "junk2/b.txt", "junk3/c.txt"})
      EXPECT_TRUE(fs::exists(drive.path(file))) << file;
  }
}

}  // namespace
