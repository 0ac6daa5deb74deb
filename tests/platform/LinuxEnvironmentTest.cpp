/*
 * Checks where LinuxEnvironment, LinuxAutostart and the help helpers take their folders, names and
 * text from. Tests change environment variables only through ScopedVariable, which puts each back
 * when it leaves scope. Folder names come from TARNWICK95_SYSTEM_DIR, XDG_CONFIG_HOME, HOME and
 * TMPDIR with trailing slashes trimmed, and naming a folder creates nothing. Autostart entries are
 * desktop files, refused where another user owns what is in the way and left alone when their text
 * already matches.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/linux/LinuxAutostart.h"
#include "platform/linux/LinuxEnvironment.h"
#include "support/TempTree.h"

using namespace platform::native;

namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedVariable {
 public:
  // A null value unsets the variable instead of setting it empty, so tests can tell an empty
  // variable from a missing one.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; every caller passes a string
  // literal.
  const char* name_;
  bool had_ = false;
  std::string old_;
};

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  // A file that cannot be opened yields an empty string, because the stream iterator starts at
  // end.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(LinuxEnvironment, DirectoriesComeFromTheEnvironmentWithoutTrailingSlash) {
  LinuxEnvironment environment;
  {
    ScopedVariable system("TARNWICK95_SYSTEM_DIR", "/srv/tw//");
    ScopedVariable temp("TMPDIR", "/var/tmp/");
    EXPECT_EQ(environment.systemDirectory(), "/srv/tw");
    EXPECT_EQ(environment.tempDirectory(), "/var/tmp");
  }
  {
    ScopedVariable system("TARNWICK95_SYSTEM_DIR", "");
    ScopedVariable temp("TMPDIR", nullptr);
    EXPECT_EQ(environment.tempDirectory(), "/tmp");
  }
  // rfind keeps the last slash, so only the executable's own name is compared, whatever folder
  // holds it.
  EXPECT_EQ(environment.programPath().substr(environment.programPath().rfind('/')),
            "/test_platform");
}

// Without TARNWICK95_SYSTEM_DIR each user has a private settings folder below the user's
// configuration folder. Asking for it only names it: the folder may lie on a mount that no
// longer answers (the settings save makes it).
TEST(LinuxEnvironment, SettingsFolderIsTheUsersOwnConfigFolder) {
  testsupport::TempTree tree;
  LinuxEnvironment environment;
  ScopedVariable system("TARNWICK95_SYSTEM_DIR", nullptr);
  {
    ScopedVariable config("XDG_CONFIG_HOME", tree.path("cfg/").c_str());
    EXPECT_EQ(environment.systemDirectory(), tree.path("cfg/tarnwick95").string());
    EXPECT_FALSE(systemDirectoryOverridden());
    EXPECT_EQ(machineDriveMapFile(), "/etc/tarnwick95/drives.map");
  }
  struct stat info {};
  // stat failing shows that asking for the folder created neither it nor its parent.
  EXPECT_NE(::stat(tree.path("cfg").c_str(), &info), 0) << "nothing is touched by the name";
  {
    // A relative XDG_CONFIG_HOME does not count; ~/.config is used.
    ScopedVariable config("XDG_CONFIG_HOME", "relative");
    ScopedVariable home("HOME", tree.path("home").c_str());
    EXPECT_EQ(environment.systemDirectory(), tree.path("home/.config/tarnwick95").string());
    EXPECT_EQ(LinuxAutostart().entryPath(),
              tree.path("home/.config/autostart/tarnwick95.desktop").string());
  }
  // Once TARNWICK95_SYSTEM_DIR is set the machine map is withheld, so tests that point it at a
  // temporary tree never read the /etc file.
  ScopedVariable overridden("TARNWICK95_SYSTEM_DIR", tree.path("sys").c_str());
  EXPECT_EQ(machineDriveMapFile(), "") << "tests never see the machine's map";
}

TEST(LinuxEnvironment, HelpOpensTheTopicsSectionOfTheFirstHelpFile) {
  testsupport::TempTree pages;
  // Folder a does not exist, so the search passes over it and returns b's index.html, the first
  // candidate holding the file.
  pages.file("b/index.html");
  EXPECT_EQ(findHelpPage({pages.path("a").string(), pages.path("b").string()}),
            pages.path("b/index.html").string());
  EXPECT_EQ(findHelpPage({pages.path("missing").string()}), "");
  // Ordinary topics become a #topic-N fragment; the contents topic opens the page without a
  // fragment and help-on-help uses #help.
  EXPECT_EQ(helpUrl("/opt/help/index.html", 14), "file:///opt/help/index.html#topic-14");
  EXPECT_EQ(helpUrl("/opt/help/index.html", platform::kHelpContentsTopic),
            "file:///opt/help/index.html");
  EXPECT_EQ(helpUrl("/opt/help/index.html", platform::kHelpOnHelpTopic),
            "file:///opt/help/index.html#help");
  // The path is percent-encoded byte by byte in UTF-8: the space, the two bytes of ž, and the #
  // that would otherwise start a fragment.
  EXPECT_EQ(helpUrl("/c d/ž#.html", 1), "file:///c%20d/%C5%BE%23.html#topic-1");
}

TEST(LinuxEnvironment, DateAndTimeFollowTheLocale) {
  ScopedVariable zone("TZ", "UTC");
  ScopedVariable all("LC_ALL", "C");
  tzset();
  LinuxEnvironment environment;
  // The C locale is the only one every machine has: %x is mm/dd/yy there.
  EXPECT_EQ(environment.shortDateText(86400 * 365 + 3600 * 13 + 62), "01/01/71");
  EXPECT_EQ(environment.timeText(86400 * 365 + 3600 * 13 + 62), "13:01:02");
}

TEST(LinuxAutostart, WritesQuotesAndRemovesTheEntry) {
  testsupport::TempTree tree;
  const auto program = tree.file("my apps/tarnwick95");
  {
    ScopedVariable system("TARNWICK95_SYSTEM_DIR", tree.root().c_str());
    EXPECT_EQ(LinuxAutostart().entryPath(), tree.path("autostart/tarnwick95.desktop").string());
  }

  // Built with true, write creates the missing autostart folder; built with false, as the machine
  // object below, a missing folder is not created and the write fails.
  LinuxAutostart autostart(tree.path("autostart/tarnwick95.desktop").string(), true);
  EXPECT_FALSE(autostart.exists());
  EXPECT_TRUE(autostart.remove());  // nothing there is success too
  ASSERT_TRUE(autostart.write(program.string() + " /m"));
  EXPECT_TRUE(autostart.exists());
  const std::string entry = readAll(autostart.entryPath());
  EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
  EXPECT_NE(entry.find("\nExec=\"" + program.string() + "\" /m\n"), std::string::npos) << entry;
  EXPECT_TRUE(autostart.remove());
  EXPECT_FALSE(autostart.exists());

  // A folder that cannot be made, or that may not be made: the write fails.
  LinuxAutostart blocked(tree.file("plain-file").string() + "/autostart/tarnwick95.desktop", true);
  EXPECT_FALSE(blocked.write("/usr/bin/tarnwick95 /m"));
  LinuxAutostart machine(tree.path("xdg/autostart/tarnwick95.desktop").string(), false);
  EXPECT_FALSE(machine.write("/usr/bin/tarnwick95 /m"));
  EXPECT_FALSE(std::filesystem::exists(tree.path("xdg")));
}

// Another user's link or file where the entry goes is an error, never written through.
TEST(LinuxAutostart, ForeignThingInTheWayFailsTheWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
  testsupport::TempTree tree;
  const auto victim = tree.file("victim.txt");
  std::ofstream(victim) << "precious\n";
  // lchown gives the link itself, not its target, to another user id, so the write must refuse it
  // rather than follow it into the victim file.
  const auto link = tree.symlink("autostart/tarnwick95.desktop", victim);
  ASSERT_EQ(::lchown(link.c_str(), 4242, 4242), 0);
  LinuxAutostart autostart(link.string(), true);
  EXPECT_FALSE(autostart.write("/usr/bin/tarnwick95 /m"));
  EXPECT_EQ(readAll(victim.string()), "precious\n");

  std::filesystem::remove(link);
  std::ofstream(link) << "theirs\n";
  ASSERT_EQ(::chown(link.c_str(), 4242, 4242), 0);
  EXPECT_FALSE(autostart.write("/usr/bin/tarnwick95 /m"));
  EXPECT_EQ(readAll(link.string()), "theirs\n");
}

// An entry that already says what the program would write needs no write at all, not even
// into a folder the user may not write to.
TEST(LinuxAutostart, AnEntryAlreadyInPlaceNeedsNoWrite) {
  testsupport::TempTree tree;
  const std::string path = tree.path("xdg/tarnwick95.desktop").string();
  std::filesystem::create_directories(tree.path("xdg"));
  std::ofstream(path) << desktopEntryText("/usr/bin/tarnwick95 /m");
  // The folder now allows listing and entering but no new files, so only a write that changes
  // nothing can succeed.
  std::filesystem::permissions(
      tree.path("xdg"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  LinuxAutostart autostart(path, false);
  EXPECT_TRUE(autostart.write("/usr/bin/tarnwick95 /m"));
  // root ignores the folder's permission bits, so the failing write is only expected for other
  // users.
  if (::geteuid() != 0) {
    EXPECT_FALSE(autostart.write("/opt/other/tarnwick95 /m"));
  }
  std::filesystem::permissions(tree.path("xdg"), std::filesystem::perms::owner_all);
  EXPECT_TRUE(autostart.write("/opt/other/tarnwick95 /m"));
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, desktopEntryText("/opt/other/tarnwick95 /m"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.path("xdg")),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file left behind";
}

TEST(LinuxAutostart, ExecWordsAreEscapedForDesktopEntries) {
  // A plain word stays as it is and an already quoted path is kept; % is doubled, and a word with
  // $ is quoted with the $ behind a backslash that is itself doubled, giving \\$x.
  EXPECT_EQ(desktopExecLine("/usr/bin/tarnwick95 /m"), "/usr/bin/tarnwick95 /m");
  EXPECT_EQ(desktopExecLine("\"/opt/a b/tw\" /m"), "\"/opt/a b/tw\" /m");
  EXPECT_EQ(desktopExecLine("/opt/100%/tw $x"), "/opt/100%%/tw \"\\\\$x\"");
}
