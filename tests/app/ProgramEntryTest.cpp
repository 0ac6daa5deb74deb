// The program entry over a fake platform and a fake running instance: uninstall, hand-over,
// the parameter notice and starting minimised.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSystemTrayIcon>

#include "platform/fake/FakePlatform.h"
#include "support/ProgramFixture.h"
#include "ui/MainFormEntry.h"
#include "ui/TMainForm.h"

namespace {

// Each test starts with the fake autostart entry present, so an uninstall case has an entry to
// remove and its removal can be seen.
class ProgramEntryTest : public testsupport::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    fake.autostart.present = true;
  }
  // Writes the system settings file with the one-instance key set to 1; without this file the key
  // reads as false and a running instance is never handed to.
  void onlyOneInstance() {
    systemFile("Quarl95v42.ini", "[Config]\nOnly One Instance of Quarler=1\n");
  }
};

TEST_F(ProgramEntryTest, UninstallInAnyCaseEndsWithoutWindows) {
  // Both casings of the uninstall parameter must behave alike. The fake state is reset on each
  // round because the previous round removed the entry and counted one close.
  for (const char* parameter : {"/U", "/u"}) {
    fake.autostart.present = true;
    fake.autostart.removes = 0;
    instance.running = true;
    instance.closes = 0;
    // Whether the entry ends early is already known right after construction, before start() is
    // called.
    ProgramEntry entry(fake.services(), instance, {parameter});
    EXPECT_TRUE(entry.endsBeforeWindows()) << parameter;
    EXPECT_EQ(entry.exitCode(), 0);
    EXPECT_EQ(entry.app().mainForm, nullptr);
    EXPECT_EQ(instance.closes, 1) << "the running instance is asked to close";
    EXPECT_EQ(fake.autostart.removes, 1);
    EXPECT_FALSE(fake.autostart.present);
  }
}

TEST_F(ProgramEntryTest, HandsOverOnlyWhenTheSavedSettingsAskForOneInstance) {
  instance.running = true;
  {
    // The braces end this entry's life before the settings file is written, so the two entries
    // never exist together.
    ProgramEntry first(fake.services(), instance, {});
    EXPECT_FALSE(first.endsBeforeWindows()) << "no settings file: the key defaults to false";
  }
  onlyOneInstance();
  ProgramEntry second(fake.services(), instance, {});
  EXPECT_TRUE(second.endsBeforeWindows());
  // A hand-over asks the running instance to restore its window exactly once.
  EXPECT_EQ(instance.restores, 1);

  // Even with the one-instance key set, a start finds nobody to hand over to when no instance
  // runs, so it goes on to make windows.
  instance.running = false;
  ProgramEntry alone(fake.services(), instance, {});
  EXPECT_FALSE(alone.endsBeforeWindows());
}

TEST_F(ProgramEntryTest, StartCreatesTheWindowsAndShowsTheMainWindow) {
  ProgramEntry entry(fake.services(), instance, {});
  ASSERT_FALSE(entry.endsBeforeWindows());
  entry.start();
  AppContext& app = entry.app();
  ASSERT_NE(app.mainForm, nullptr);
  // The window registry, looked up by class name, yields the same form as the context's main form
  // pointer.
  EXPECT_EQ(app.windows.find("TMainForm"), app.mainForm);
  EXPECT_NE(app.windows.find("TAbout"), nullptr);
  EXPECT_TRUE(app.firstLoadDone);
  EXPECT_TRUE(app.mainForm->isVisible());
  EXPECT_EQ(app.mainForm->selectedLines(), std::vector<int>{0});
  EXPECT_TRUE(fake.boxes.shown.empty());
  EXPECT_EQ(QApplication::applicationName(), "Tarnwick95");
}

TEST_F(ProgramEntryTest, TwoParametersShowTheNoticeAndStillStartMinimised) {
  // Two parameters are more than the entry supports: it shows the notice, yet still applies the
  // first one, /m.
  ProgramEntry entry(fake.services(), instance, {"/m", "x"});
  ASSERT_FALSE(entry.endsBeforeWindows());
  entry.start();
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].caption, "Oznámení");
  EXPECT_EQ(fake.boxes.shown[0].text,
            "Tato aplikace nepodporuje více jak jeden parametr z příkazové řádky...\n"
            "Parametry budou ignorovány...");
  EXPECT_EQ(fake.boxes.shown[0].owner, "TConfig");
  EXPECT_TRUE(entry.app().mainForm->isMinimizedState());
}

TEST_F(ProgramEntryTest, MinimisedStartKeepsAWayBackToTheWindow) {
  ProgramEntry entry(fake.services(), instance, {"/M"});
  ASSERT_FALSE(entry.endsBeforeWindows());
  entry.start();
  TMainForm& form = *entry.app().mainForm;
  EXPECT_TRUE(form.isMinimizedState());
  EXPECT_TRUE(form.QuarlIcon->isVisible());
  // Whether a tray exists depends on the machine, so the task-bar check runs only where there is
  // none.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    // No tray here: the window waits minimised on the task bar instead of vanishing.
    EXPECT_TRUE(form.taskBarButtonShown());
    EXPECT_TRUE(form.isMinimized());
  }
  // With a tray the window hides behind its icon.
  form.setTrayAvailable(true);
  EXPECT_FALSE(form.taskBarButtonShown());
  EXPECT_FALSE(form.isVisible());

  // Zobrazit1Click is the way back from the tray: the window shows again, no longer minimised, and
  // the tray icon goes away.
  form.Zobrazit1Click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.isMinimized());
  EXPECT_FALSE(form.QuarlIcon->isVisible());
}

}  // namespace
