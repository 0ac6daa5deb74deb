/*
 * Tests the program's start-up and shutdown rules against a fake platform. These are parsing the
 * command line, reading from an ini file in the fake system folder whether to hand over to a
 * running instance, and deciding what happens to the task-bar entry and tray icons when the window
 * is shown, minimised, restored or started minimised. The tests also cover placing a window beside
 * an anchor, building the program folder as a drive path, and the uninstall flow through a fake
 * instance channel, message boxes, autostart entry and program starts.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/LifeCycle.h"
#include "platform/fake/FakePlatform.h"

namespace {

using Change = core::Visibility::Change;

// Only the first argument counts, and it must be exactly "/U" or "/M" in either case, so "/Ux"
// sets nothing. A second argument sets tooManyParameters, and a switch placed second is ignored.
TEST(ParseCommandLine, OnlyTheFirstParameterInAnyCase) {
  struct Case {
    std::vector<std::string> args;
    bool uninstall, minimized, tooMany;
  } cases[] = {
      {{}, false, false, false},        {{"/U"}, true, false, false},
      {{"/u"}, true, false, false},     {{"/M"}, false, true, false},
      {{"/m", "x"}, false, true, true}, {{"x", "/m"}, false, false, true},
      {{"/Ux"}, false, false, false},
  };
  for (const Case& c : cases) {
    core::CommandLine line = core::ParseCommandLine(c.args);
    EXPECT_EQ(line.uninstall, c.uninstall);
    EXPECT_EQ(line.minimized, c.minimized);
    EXPECT_EQ(line.tooManyParameters, c.tooMany);
  }
}

// Without the file the answer is false even when the second argument is true. With the value 1 in
// the file, the answer follows that second argument.
TEST(ShouldHandOver, ReadsTheFileWithDefaultFalse) {
  platform::fake::FakePlatform fake;
  EXPECT_FALSE(core::ShouldHandOver(fake.environment, true));  // no file yet
  std::ofstream(fake.environment.systemDir + "/Quarl95v42.ini")
      << "[config]\nonly one instance of quarler=1\n";
  EXPECT_TRUE(core::ShouldHandOver(fake.environment, true));
  EXPECT_FALSE(core::ShouldHandOver(fake.environment, false));
}

// 0 gives the task bar only, 1 the tray icon only, 2 both, and 3 or -1 leave both as they are,
// whether or not the window is minimised.
TEST(MakeVisibles, ShowQuarlInDecidesTaskBarAndTrayIcon) {
  struct Case {
    int showQuarlIn;
    Change taskBar, quarlIcon;
  } cases[] = {
      {0, Change::Show, Change::Hide},  {1, Change::Hide, Change::Show},
      {2, Change::Show, Change::Show},  {3, Change::Keep, Change::Keep},
      {-1, Change::Keep, Change::Keep},
  };
  for (const Case& c : cases) {
    for (bool minimized : {false, true}) {
      core::Settings s;
      s.showQuarlIn = c.showQuarlIn;
      core::Visibility v = core::MakeVisibles(s, minimized);
      EXPECT_EQ(v.taskBar, c.taskBar) << c.showQuarlIn;
      EXPECT_EQ(v.quarlIcon, c.quarlIcon) << c.showQuarlIn;
    }
  }
}

// With trayIconsOnlyWhenMinimized, the scan icon shows on minimise and hides on restore. The
// defrag icon needs its own setting, and clearing showScanIconInTray hides the scan icon even when
// minimised.
TEST(MakeVisibles, ScanAndDefragIcons) {
  core::Settings s;
  s.showScanIconInTray = true;
  s.trayIconsOnlyWhenMinimized = true;
  EXPECT_TRUE(core::VisibilityOnMinimize(s).scanIcon);
  EXPECT_FALSE(core::VisibilityOnRestore(s).scanIcon);
  EXPECT_FALSE(core::VisibilityOnMinimize(s).defragIcon);
  s.trayIconsOnlyWhenMinimized = false;
  s.showDefragIconInTray = true;
  EXPECT_TRUE(core::MakeVisibles(s, false).scanIcon);
  EXPECT_TRUE(core::MakeVisibles(s, false).defragIcon);
  s.showScanIconInTray = false;
  EXPECT_FALSE(core::MakeVisibles(s, true).scanIcon);
}

// In each row, with showQuarlIn 0, moving to the tray on minimise swaps the bar for the icon.
// Starting minimised uses the tray only when withMParameterShowInTray is set, while restoring
// always brings back the bar. Values 1 and 2 fix the choice in every column.
TEST(MakeVisibles, MinimiseRestoreAndStartMinimised) {
  struct Case {
    int showQuarlIn;
    bool moveToTray, withM;
    Change minimizeBar, minimizeIcon, restoreBar, restoreIcon, startBar, startIcon;
  } cases[] = {
      {0, true, true, Change::Hide, Change::Show, Change::Show, Change::Hide, Change::Hide,
       Change::Show},
      {0, false, true, Change::Show, Change::Hide, Change::Show, Change::Hide, Change::Hide,
       Change::Show},
      {0, false, false, Change::Show, Change::Hide, Change::Show, Change::Hide, Change::Show,
       Change::Hide},
      {1, false, false, Change::Hide, Change::Show, Change::Hide, Change::Show, Change::Hide,
       Change::Show},
      {2, true, true, Change::Show, Change::Show, Change::Show, Change::Show, Change::Show,
       Change::Show},
  };
  for (const Case& c : cases) {
    core::Settings s;
    s.showQuarlIn = c.showQuarlIn;
    s.moveToTrayWhenMinimized = c.moveToTray;
    s.withMParameterShowInTray = c.withM;
    SCOPED_TRACE(::testing::Message() << c.showQuarlIn << c.moveToTray << c.withM);
    EXPECT_EQ(core::VisibilityOnMinimize(s).taskBar, c.minimizeBar);
    EXPECT_EQ(core::VisibilityOnMinimize(s).quarlIcon, c.minimizeIcon);
    EXPECT_EQ(core::VisibilityOnRestore(s).taskBar, c.restoreBar);
    EXPECT_EQ(core::VisibilityOnRestore(s).quarlIcon, c.restoreIcon);
    EXPECT_EQ(core::VisibilityOnStartMinimized(s).taskBar, c.startBar);
    EXPECT_EQ(core::VisibilityOnStartMinimized(s).quarlIcon, c.startIcon);
  }
}

// The window goes 30 past the anchor, so 369 gives 399. Once that would reach the screen size, it
// goes against the edge instead: 800 - 400 - 5 = 395 for anchors 370 and 700.
TEST(SetFormPosit, BesideTheAnchorOrAgainstTheScreenEdge) {
  EXPECT_EQ(core::SetFormPositCoordinate(800, 400, 700), 395);
  EXPECT_EQ(core::SetFormPositCoordinate(800, 400, 100), 130);
  EXPECT_EQ(core::SetFormPositCoordinate(800, 400, 370), 395);  // 800 is not greater than 800
  EXPECT_EQ(core::SetFormPositCoordinate(800, 400, 369), 399);
}

// With C: mapped to "/", the native program folder is shown as a C: path with backslashes and a
// trailing one. When no drive holds it, the native path with a trailing "/" is returned.
TEST(ProgramDir, DriveLetterPathWithTrailingBackslash) {
  platform::fake::FakePlatform fake;
  platform::fake::FakeDrive root;
  root.directory = "/";
  fake.drives.set('C', root);
  platform::Platform services = fake.services();
  EXPECT_EQ(core::ProgramDir(services), "C:\\opt\\tarnwick95\\");
  fake.drives.remove('C');
  EXPECT_EQ(core::ProgramDir(services), "/opt/tarnwick95/");
}

class Uninstall : public ::testing::Test {
 protected:
  // Each test starts with an autostart entry present and a running instance that never closes.
  void SetUp() override {
    programDir = fake.makeFolder("program") + "/";
    fake.autostart.present = true;
    channel.running = true;
    channel.closesNeeded = -1;  // unless a test says otherwise, it ignores every close message
  }
  platform::fake::FakePlatform fake;
  // services is built from fake, so fake must stay declared before it for the member to be ready
  // in time.
  platform::Platform services = fake.services();
  platform::fake::FakeInstanceChannel channel;
  std::string programDir;
};

// With no instance running, no question is asked. The autostart entry is removed once, and one
// uninstaller is started in normal show mode for each log, the log numbered 9 before the one
// numbered 3.
TEST_F(Uninstall, WithoutRunningInstanceRemovesAutostartAndStartsUninstallers) {
  channel.running = false;
  std::ofstream(programDir + "DeIsL3.isu") << "log";
  std::ofstream(programDir + "DeIsL9.isu") << "log";
  EXPECT_EQ(core::RunUninstall(services, channel, programDir), 0);
  EXPECT_TRUE(fake.boxes.shown.empty());
  EXPECT_EQ(fake.autostart.removes, 1);
  ASSERT_EQ(fake.programs.starts.size(), 2u);
  EXPECT_EQ(fake.programs.starts[0].commandLine,
            "uninst.exe -f\"" + programDir + "DeIsL9.isu\" -c\"" + programDir + "_ISREG32.DLL\"");
  EXPECT_EQ(fake.programs.starts[0].showMode, platform::SW_SHOWNORMAL);
  EXPECT_EQ(fake.programs.starts[1].commandLine,
            "uninst.exe -f\"" + programDir + "DeIsL3.isu\" -c\"" + programDir + "_ISREG32.DLL\"");
}

// Answering no sends no close message and leaves the autostart entry in place, so the run still
// returns 0.
TEST_F(Uninstall, AnswerNoEndsWithoutChanges) {
  fake.boxes.answers.push_back(platform::IDNO);
  EXPECT_EQ(core::RunUninstall(services, channel, programDir), 0);
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].text,
            "Tarnwick95 byl nalezen spuštěn. Pokud chcete pokračovat v instalaci, musí se "
            "nejdříve ukončit.\nMá se ukončit běžící Tarnwick95 a poté pokračovat v "
            "odinstalování ?");
  EXPECT_EQ(fake.boxes.shown[0].caption, "Potvrzení...");
  EXPECT_EQ(fake.boxes.shown[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
  EXPECT_EQ(channel.closes, 0);
  EXPECT_EQ(fake.autostart.removes, 0);
}

// The instance closes on the third message, and messages are pumped once after each close message.
TEST_F(Uninstall, ClosesTheRunningInstanceAndGoesOn) {
  channel.closesNeeded = 3;
  EXPECT_EQ(core::RunUninstall(services, channel, programDir), 0);
  EXPECT_EQ(channel.closes, 3);
  EXPECT_EQ(fake.pump.calls, 3);
  EXPECT_EQ(fake.boxes.shown.size(), 1u);  // only the question
  EXPECT_EQ(fake.autostart.removes, 1);
}

// After 50 unanswered close messages the run returns 1 and shows an error box. It neither removes
// autostart nor starts an uninstaller, although a log exists.
TEST_F(Uninstall, GivesUpAfterFiftyCloseMessages) {
  std::ofstream(programDir + "DeIsL1.isu") << "log";
  EXPECT_EQ(core::RunUninstall(services, channel, programDir), 1);
  EXPECT_EQ(channel.closes, 50);
  ASSERT_EQ(fake.boxes.shown.size(), 2u);
  EXPECT_EQ(fake.boxes.shown[1].text,
            "Nelze ukončit běžící instance Zaravuzad.\n"
            "Ukončete je proto ručně a pokuste se odebrání software opakovat.");
  EXPECT_EQ(fake.boxes.shown[1].caption, "Chyba odinstalování Zaravuzad...");
  EXPECT_EQ(fake.boxes.shown[1].style, platform::MB_OK | platform::MB_ICONSTOP);
  EXPECT_EQ(fake.autostart.removes, 0);
  EXPECT_TRUE(fake.programs.starts.empty());
}

}  // namespace
