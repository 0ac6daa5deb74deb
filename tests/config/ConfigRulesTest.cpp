/*
 * Tests the configuration rules with a fake platform whose drives are mapped to folders. It covers
 * turning a folder picked in a chooser into the path shown to the user, mapping configuration
 * pages to help topics, and mapping menu-style numbers to styles. It also checks that the help
 * page built beside the test programs has a section for every page's topic.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "config/ConfigRules.h"
#include "platform/fake/FakePlatform.h"

namespace {

// The folder of D: lies inside the folder of C:, so a path under "Data Disk" falls under both
// drives. The expected "D:\Odpad\" shows that the deeper drive folder wins. Paths on a drive get
// backslashes and exactly one trailing separator, a path on no drive keeps its slashes and gains
// one "/", and an empty choice stays empty.
TEST(ConfigRules, ChosenMoveFolderKeepsItsCaseAndEndsInOneSeparator) {
  platform::fake::FakePlatform fake;
  platform::fake::FakeDrive c;
  c.directory = fake.makeFolder("root");
  fake.drives.set('C', c);
  platform::fake::FakeDrive d;
  d.directory = fake.makeFolder("root/Data Disk");  // a drive mounted below another
  fake.drives.set('D', d);
  const std::string root = c.directory;

  struct Case {
    std::string chosen;
    std::string shown;
  };
  const Case cases[] = {
      {root + "/Temp", "C:\\Temp\\"},
      {root + "/Temp/", "C:\\Temp\\"},
      {root, "C:\\"},
      {root + "/Data Disk/Odpad", "D:\\Odpad\\"},
      {root + "/ÚKLID/Staré", "C:\\ÚKLID\\Staré\\"},
      {"/elsewhere/Moved", "/elsewhere/Moved/"},  // on no drive: the native folder
      {"/elsewhere/Moved/", "/elsewhere/Moved/"},
      {"", ""},  // the chooser was cancelled
  };
  for (const Case& k : cases) {
    // Tags each failure with the chosen path, since one loop checks every case.
    SCOPED_TRACE(k.chosen);
    EXPECT_EQ(config::MoveDirFromChosenFolder(fake.drives, k.chosen), k.shown);
  }
}

// PageAt(7) gives General, the same page that maps to topic 10. MenuStyleOf returns an optional
// that is empty for numbers it does not know, here 0, 4, -2 and 99.
TEST(ConfigRules, PagesTopicsAndMenuStyles) {
  EXPECT_EQ(config::HelpTopic(config::ConfigPage::General), 10);
  EXPECT_EQ(config::HelpTopic(config::ConfigPage::ZodeRarodev), 14);
  EXPECT_EQ(config::HelpTopic(config::PageAt(5)), 15);
  EXPECT_EQ(config::HelpTopic(config::PageAt(3)), 13);
  EXPECT_EQ(config::PageAt(7), config::ConfigPage::General);
  EXPECT_EQ(config::MenuStyleOf(1), config::MenuStyle::Standard);
  EXPECT_EQ(config::MenuStyleOf(3), config::MenuStyle::Raised);
  for (int other : {0, 4, -2, 99}) EXPECT_FALSE(config::MenuStyleOf(other).has_value()) << other;
}

// Finds the test program through the /proc/self/exe link, which is Linux-only, and reads
// help/index.html one level above it. For every page index below kPageCount, the page must contain
// an id="topic-N" attribute for that page's topic.
TEST(ConfigRules, EveryPagesTopicHasItsSectionInTheShippedHelp) {
  // The build tree keeps a copy of the help pages beside the programs: build/help.
  const std::filesystem::path tests = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  std::ifstream in(tests.parent_path() / "help" / "index.html");
  // Stops the test here if the help page is missing, so the loop never searches an empty text.
  ASSERT_TRUE(in.good());
  const std::string page(std::istreambuf_iterator<char>(in), {});
  for (int index = 0; index < config::kPageCount; ++index) {
    const int topic = config::HelpTopic(config::PageAt(index));
    EXPECT_NE(page.find("id=\"topic-" + std::to_string(topic) + "\""), std::string::npos) << topic;
  }
}

}  // namespace
