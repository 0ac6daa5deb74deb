// The result window's "Přesunout do koše" and the setting "Mazat do koše", on real files
// below the fake drive C:, checked with the desktop's trash tools.

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <set>

#include "CleanWindowsTest.h"
#include "support/TrashCli.h"

namespace {

namespace fs = std::filesystem;
using cleantest::CleanWindows;

// The home trash of these tests lies in a data folder of their own.
class TrashCommand : public CleanWindows {
 protected:
  std::string home = fake.makeFolder("home");
  std::string data = fake.makeFolder("data");
  std::string savedDataHome;
  bool hadDataHome = false;

  void SetUp() override {
    if (const char* value = std::getenv("XDG_DATA_HOME")) {
      hadDataHome = true;
      savedDataHome = value;
    }
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    fake.environment.homeDir = home;
  }
  void TearDown() override {
    if (hadDataHome)
      ::setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
  }

  void searchAndSelectAll() {
    diskClean->show();
    diskClean->Button6Click();
    cleanResult->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cleanResult.get()));
    cleanResult->SelectAllClick();
  }
  bool asked(const std::string& text) const {
    for (const auto& box : fake.boxes.shown)
      if (box.text == text) return true;
    return false;
  }
};

TEST_F(TrashCommand, MenuCommandTrashesTheSelectionAndTheTrashToolsRestoreIt) {
  NEEDS_TRASH_CLI();
  const fs::path a = file("a/x.bak", 12), b = file("b.tmp", 3), keep = file("keep.txt");
  searchAndSelectAll();
  fake.boxes.shown.clear();
  QTest::keyClick(cleanResult->ListView1, Qt::Key_K, Qt::ControlModifier);  // "Přesunout do koše"

  EXPECT_TRUE(asked("Opravdu si přejete přesunout 2 vybraných souborů do koše ?"));
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
  EXPECT_TRUE(fs::exists(keep));
  EXPECT_EQ(resultRows(), 0);
  const std::string listed = trashcli::List(home, data);
  EXPECT_NE(listed.find(a.string()), std::string::npos) << listed;
  EXPECT_NE(listed.find(b.string()), std::string::npos) << listed;
  trashcli::Restore(home, data, a.string());
  EXPECT_EQ(fs::file_size(a), 12u);
}

TEST_F(TrashCommand, SettingMakesDeleteTrashInstead) {
  NEEDS_TRASH_CLI();
  const fs::path a = file("a/x.bak", 5);
  app->settings.deleteToTrash = true;
  searchAndSelectAll();
  fake.boxes.shown.clear();
  QTest::mouseClick(cleanResult->Button3, Qt::LeftButton);  // "&Smazat vybrané", Yes

  EXPECT_TRUE(asked("Opravdu si přejete přesunout 1 vybraných souborů do koše ?"));
  EXPECT_FALSE(fs::exists(a));
  EXPECT_NE(trashcli::List(home, data).find(a.string()), std::string::npos);
}

TEST_F(TrashCommand, FileWithoutUsableTrashIsAFailureTheUserSees) {
  const fs::path a = file("a/x.bak", 5);
  const std::string decoy = fake.makeFolder("decoy");
  fs::create_directory_symlink(decoy, fs::path(data) / "Trash");  // a planted home trash
  searchAndSelectAll();
  fake.boxes.shown.clear();
  // Yes to the question, Ignore in the error box, No to showing the failure list (a window
  // that waits for the user).
  fake.boxes.answers = {platform::IDYES, platform::IDIGNORE, platform::IDNO};
  cleanResult->TrashClick();

  EXPECT_TRUE(fs::exists(a));
  EXPECT_TRUE(fs::is_empty(decoy));
  bool errorBox = false;
  for (const auto& box : fake.boxes.shown)
    errorBox |= box.caption == "Chyba při přesunu do koše" &&
                box.text.find("nelze přesunout do koše") != std::string::npos;
  EXPECT_TRUE(errorBox);
  EXPECT_TRUE(
      asked("Některé soubory nešly přesunout do koše. Přejete si zobrazit jejich seznam ?"));
}

TEST_F(TrashCommand, EveryShortcutOfTheWindowIsItsOwn) {
  std::set<QString> seen;
  bool trashEntry = false;
  for (QAction* action : cleanResult->actions()) {
    trashEntry |= action->text() == QStringLiteral("Přesunout do &koše");
    if (action->shortcut().isEmpty()) continue;
    EXPECT_TRUE(seen.insert(action->shortcut().toString()).second)
        << action->shortcut().toString().toStdString();
  }
  EXPECT_TRUE(trashEntry);
}

}  // namespace
