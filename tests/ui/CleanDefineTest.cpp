// The group editor: live edits, cancel by reloading the settings file, factory reset.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "CleanWindowsTest.h"
#include "core/CleanGroups.h"

namespace {

using cleantest::CleanWindows;

// An empty subclass, so these tests get their own suite name on the shared CleanWindows set-up.
class CleanDefine : public CleanWindows {};

TEST_F(CleanDefine, TypingChangesTheChosenGroupAtOnceAndStornoRestoresItFromTheFile) {
  // Saving now gives Storno a file holding the factory groups to reload.
  mainForm->WriteINIs();  // the file holds the factory groups
  cleanDefine->show();
  // Radio button n shows group n-1: RadioButton[2] edits cleanGroups[1], RadioButton[1] is
  // cleanGroups[0].
  cleantest::ClickBox(cleanDefine->RadioButton[2]);
  EXPECT_EQ(cleanDefine->Edit1->text(), QStringLiteral("Soubory čti mě"));

  cleanDefine->Edit1->selectAll();
  QTest::keyClicks(cleanDefine->Edit1, "Nove");
  // Without a selection the typed text is appended to the existing masks, giving the list ending
  // in ";*.nfo".
  QTest::keyClicks(cleanDefine->Edit2, ";*.nfo");
  // Every keystroke is written into the settings at once, before any OK.
  EXPECT_EQ(app->settings.cleanGroups[1].Name, "Nove");
  EXPECT_EQ(app->settings.cleanGroups[1].IncludeMasks,
            "readme.txt;read.me;read*.;čti.mě;čtimě.txt;*.nfo");
  EXPECT_EQ(app->settings.cleanGroups[0].Name, "Záložní soubory") << "other groups untouched";

  // Choosing another group shows it without writing the fields into it.
  cleantest::ClickBox(cleanDefine->RadioButton[3]);
  EXPECT_EQ(cleanDefine->Edit1->text(), QStringLiteral("Staré autoexecy, configy"));
  EXPECT_EQ(app->settings.cleanGroups[2].Name, "Staré autoexecy, configy");

  // Storno reloads the settings file written above, dropping both the typed name and the added
  // mask.
  QTest::mouseClick(cleanDefine->BitBtn2, Qt::LeftButton);  // "&Storno"
  EXPECT_FALSE(cleanDefine->isVisible());
  EXPECT_EQ(app->settings.cleanGroups[1].Name, "Soubory čti mě");
  EXPECT_EQ(app->settings.cleanGroups[1].IncludeMasks,
            "readme.txt;read.me;read*.;čti.mě;čtimě.txt");
}

TEST_F(CleanDefine, OkSavesTheEditsAndOtherDirsIntoTheFile) {
  cleanDefine->show();
  QTest::keyClicks(cleanDefine->Edit4, "C:\\TEMP");
  cleanDefine->Edit1->selectAll();
  QTest::keyClicks(cleanDefine->Edit1, "Zalohy");
  QTest::mouseClick(cleanDefine->BitBtn1, Qt::LeftButton);  // "&OK"
  EXPECT_FALSE(cleanDefine->isVisible());

  // A later cancel reloads what OK saved.
  cleanDefine->show();
  QTest::keyClicks(cleanDefine->Edit1, "xyz");
  cleanDefine->Button2Click();
  EXPECT_EQ(app->settings.cleanGroups[0].Name, "Zalohy");
  // The folder typed as "C:\TEMP" comes back with a trailing backslash after saving and reloading.
  EXPECT_EQ(app->settings.otherDirs, "C:\\TEMP\\");
}

TEST_F(CleanDefine, FactoryResetAsksFirstAndResetsNamesAndMasksOfAllSixGroups) {
  struct Case {
    int answer;
    bool resets;
  };
  // The IDNO answer must leave the edited groups as they are, IDYES must restore them.
  for (const Case c : {Case{platform::IDNO, false}, Case{platform::IDYES, true}}) {
    SCOPED_TRACE(c.answer);
    // Every group gets non-factory names and masks, and a check state and the other folders are
    // changed too, so a reset is visible and the fields it must leave alone can be checked.
    for (auto& group : app->settings.cleanGroups) {
      group.Name = "jiné";
      group.IncludeMasks = "*.x";
      group.NegativeMasks = "y.x";
    }
    app->settings.cleanGroups[3].Checked = true;
    app->settings.otherDirs = "D:\\junk\\";
    cleanDefine->show();
    fake.boxes.shown.clear();
    // The queued answer is what the confirmation box returns.
    fake.boxes.answers = {c.answer};
    QTest::mouseClick(cleanDefine->Button3, Qt::LeftButton);  // "&Původní"

    ASSERT_EQ(fake.boxes.shown.size(), 1u);
    EXPECT_EQ(fake.boxes.shown[0].text,
              "Opravdu chcete nastavit masky souborů na původní hodnoty ?");
    EXPECT_EQ(fake.boxes.shown[0].caption, "Potvrzení...");
    EXPECT_EQ(fake.boxes.shown[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
    for (int g = 0; g < 6; ++g) {
      const auto& group = app->settings.cleanGroups[g];
      const auto& factory = core::DefaultGroups()[g];
      // A group counts as reset only when its name and both mask lists equal the factory ones;
      // this must hold exactly when the answer was yes.
      EXPECT_EQ(group.Name == factory.Name && group.IncludeMasks == factory.IncludeMasks &&
                    group.NegativeMasks == factory.NegativeMasks,
                c.resets)
          << g;
    }
    // After either answer the name field shows the current name of the first group.
    EXPECT_EQ(cleanDefine->Edit1->text().toStdString(), app->settings.cleanGroups[0].Name);
    EXPECT_TRUE(app->settings.cleanGroups[3].Checked) << "check states stay";
    EXPECT_EQ(app->settings.otherDirs, "D:\\junk\\") << "directory options stay";
    // Hidden again so that the next case shows the editor afresh.
    cleanDefine->hide();
  }
}

TEST_F(CleanDefine, DisablesZodeRarodevWhileVisibleAndShowsTheTempDirInItsCaption) {
  diskClean->TempDir = "C:\\Users\\TEMP\\";
  cleanDefine->show();
  // While the editor is shown the ZodeRarodev dialog is disabled; closing the editor with
  // Button1Click enables it again.
  EXPECT_FALSE(diskClean->isEnabled());
  EXPECT_EQ(cleanDefine->CheckBox1->text(),
            QStringLiteral("Odkládacím (tempovacím) adresáři (c:\\users\\temp\\)"));
  EXPECT_EQ(cleanDefine->RadioButton[1]->text(), QStringLiteral("Záložní soubory"));
  EXPECT_TRUE(cleanDefine->RadioButton[1]->isChecked());
  cleanDefine->Button1Click();
  EXPECT_TRUE(diskClean->isEnabled());
}

// Any reload of the file (another dialog's "Storno", say) reaches the bound controls of the
// ZodeRarodev windows, so none of them keeps showing a value the settings no longer hold.
TEST_F(CleanDefine, AReloadRefreshesTheBoundControlsOfTheZodeRarodevWindows) {
  mainForm->WriteINIs();
  // Values are written straight into the file, not through the controls, so only the reload can
  // bring them to Edit4 and SpinEdit1.
  platform::writePrivateProfileString(fake.environment, "ZodeRarodev (TempDirs)", "Other Dirs",
                                      "C:\\SCRATCH\\", "Quarl95v42.ini");
  platform::writePrivateProfileString(fake.environment, "ZodeRarodev (BigFiles)",
                                      "Search for bigger files than (MB)", "42", "Quarl95v42.ini");
  mainForm->ReadINIs();
  EXPECT_EQ(cleanDefine->Edit4->text(), QStringLiteral("C:\\SCRATCH\\"));
  EXPECT_EQ(diskClean->SpinEdit1->value(), 42);
}

}  // namespace
