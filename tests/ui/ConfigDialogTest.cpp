// The configuration dialog over a fake platform, created as the program creates it (main
// window first, the dialog last): every entry point and its page, the bindings to the
// settings file in both directions, OK / Storno and the close step, the immediate reactions,
// the browse buttons, help per page, and settings files with bad values.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <functional>

#include "cleaner/KeepList.h"
#include "platform/ProfileFile.h"
#include "platform/fake/FakePlatform.h"
#include "support/ChooserOpenedAt.h"
#include "support/QtApplication.h"
#include "ui/AppContext.h"
#include "ui/NumberEdit.h"
#include "ui/TConfig.h"
#include "ui/TMainForm.h"

namespace {

using config::ConfigPage;
using platform::fake::FakeDrive;

// Fixture for the configuration dialog: each test gets its own fake platform and an AppContext
// built from that platform's services. Because `app` is initialised from `fake`, the member order
// at 730–731 matters: `fake` must be declared first.
class ConfigDialog : public ::testing::Test {
 protected:
  // SetUp runs after the members are built, so drive C: is registered after the AppContext already
  // exists, but before start() creates any window.
  void SetUp() override {
    testsupport::EnsureApplication();
    FakeDrive c;
    // The sizes are long double byte counts: 4000 × 1,048,576 = 4,194,304,000 bytes in total, and
    // 1000 × 1,048,576 bytes free.
    c.totalBytes = 4000.0L * 1048576;
    c.freeBytes = 1000.0L * 1048576;
    c.directory = fake.makeFolder("drive-c");
    fake.drives.set('C', c);
  }

  // Replaces the whole settings file. Tests that preload settings call this before start(), so the
  // windows read the text as they are created.
  void writeSettings(const std::string& text) { std::ofstream(settingsPath()) << text; }
  std::string settingsPath() const { return fake.environment.systemDir + "/Quarl95v42.ini"; }
  std::string stored(const std::string& section, const std::string& key) const {
    return platform::ProfileFile(settingsPath()).getString(section, key, "<missing>");
  }

  // The windows in the program's order, then the start-up that the dialog's creation ends.
  void start() {
    // The main window exists before the dialog, and its pointer is in the context before the
    // dialog is constructed.
    form = std::make_unique<TMainForm>(app);
    app.mainForm = form.get();
    dialog = std::make_unique<TConfig>(app);
    app.config = dialog.get();
    app.windows.add("TConfig", dialog.get());
    form->finishStartUp(0, QString());
    form->show();
  }

  // Opens the dialog through `open`, runs `whileOpen` inside its modal showing; `whileOpen`
  // must close it (OK, Storno, ...). Returns the page it was showing on arrival.
  int runOpen(const std::function<void()>& open, const std::function<void()>& whileOpen) {
    // Stays -1 if the queued callback never ran, that is, if `open` never showed the dialog.
    int page = -1;
    bool wasModal = false;
    // A zero-delay timer queues the callback. It fires inside the modal loop that `open` enters,
    // because `open` does not return until the dialog closes. Using `dialog` as the context object
    // drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, dialog.get(), [&] {
      page = dialog->PageControl1->currentIndex();
      // Proves the entry point showed the dialog modally, not as a free-standing window.
      wasModal = QApplication::activeModalWidget() == dialog.get();
      whileOpen();
      // Rejecting here lets the modal loop end, so `open` returns instead of blocking the test
      // run.
      if (dialog->isVisible()) dialog->reject();  // a test that failed early
    });
    open();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(dialog->isVisible());
    return page;
  }
  // The common entry point: the main window's configure command.
  int run(const std::function<void()>& whileOpen) {
    return runOpen([this] { form->ConfigureClick(); }, whileOpen);
  }

  platform::fake::FakePlatform fake;
  AppContext app{fake.services()};
  std::unique_ptr<TMainForm> form;
  std::unique_ptr<TConfig> dialog;
};

// Searches every QAction below the widget recursively and compares the exact text, mnemonic
// ampersand included. It returns the first match, or nullptr so the caller's ASSERT_NE reports a
// missing entry.
QAction* findEntry(QWidget* menuOwner, const QString& caption) {
  for (QAction* action : menuOwner->findChildren<QAction*>())
    if (action->text() == caption) return action;
  return nullptr;
}

TEST_F(ConfigDialog, EveryConfigureEntryOpensTheFirstPageBesideTheMainWindow) {
  start();
  // With the main window at (100, 100), each entry is expected to place the dialog 30 pixels right
  // and down, at (130, 130).
  form->move(100, 100);
  const std::vector<QAction*> entries = {
      findEntry(form->menuBar(), "Konfigurovat..."), findEntry(form->PopupMenu, "&Konfigurovat"),
      findEntry(form->QuarlIconMenu, "Konfigurovat Tarnwick95"), form->SpeedItem[5]};
  for (QAction* entry : entries) {
    ASSERT_NE(entry, nullptr);
    SCOPED_TRACE(entry->text().toStdString());
    // Turning to page 3 before each opening makes the arrival page 0 prove that the entry itself
    // reset the page.
    dialog->PageControl1->setCurrentIndex(3);
    QPoint placedAt;
    const int page = runOpen([entry] { entry->trigger(); },
                             [&] {
                               placedAt = dialog->pos();
                               dialog->CancelBtn->click();
                             });
    EXPECT_EQ(page, 0);
    EXPECT_EQ(placedAt, QPoint(130, 130));
  }
  // Asked again while it is open (from the tray), it turns to the page and stays one dialog.
  runOpen([this] { form->ConfigureClick(); },
          [this] {
            // A second request while the dialog is modal only switches the existing dialog to the
            // Display page, index 2.
            dialog->openOnPage(ConfigPage::Display, form.get());
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->PageControl1->currentIndex(), 2);
            dialog->CancelBtn->click();
          });
  // Other windows name their page: the details window its own, ZodeRarodev its own.
  EXPECT_EQ(runOpen([this] { dialog->openOnPage(ConfigPage::DetailInfo, form.get()); },
                    [this] { dialog->CancelBtn->click(); }),
            3);
  // The page indices used by openOnPage match these tab captions: 3 is the details page and 4 is
  // ZodeRarodev's.
  EXPECT_EQ(dialog->PageControl1->tabText(3), QString::fromUtf8("Detailní informace"));
  EXPECT_EQ(dialog->PageControl1->tabText(4), QString::fromUtf8("ZodeRarodev"));
}

// Every key the dialog holds, with a value other than its default. Loading them, opening the
// dialog and pressing OK must write every one back unchanged.
struct StoredKey {
  const char* section;
  const char* key;
  const char* value;
};
// Keys of one section are listed together. The loop at 837 writes a section header each time the
// section changes, so splitting a section would write its header twice.
const StoredKey kNonDefaults[] = {
    {"Config", "Minimize Scan and Defrag", "1"},
    {"Config", "Minimize Tarnwick95", "1"},
    {"Config", "Auto Refresh Interval", "77"},
    {"Config", "DoubleClick on DirList do", "Explore"},
    {"Config", "DoubleClick on AudioCD Runs CDPlayer", "0"},
    {"Config", "Using Font Size", "11"},
    {"Config", "Optimize Quarl for Speed", "1"},
    {"Config", "Only One Instance of Quarler", "0"},
    {"Config", "CD Audio Display Type", "%2 (%3)"},
    {"Config", "Run Quarl On StartUp", "0"},
    {"Config", "Show Quarl in", "2"},
    {"Config", "Show Scan Icon in System Tray", "1"},
    {"Config", "Show Defrag Icon in System Tray", "1"},
    {"Config", "Show Defrag and Scan Icon Only When Minimized", "0"},
    {"Config", "Move to System Tray When Minimized", "0"},
    {"Config", "With /m Parameter Show in System Tray", "0"},
    {"Config", "Menu Style", "3"},
    {"DetailInfo", "Count Only Selected", "1"},
    {"DetailInfo", "Count HDDs", "0"},
    {"DetailInfo", "Count Removables", "1"},
    {"DetailInfo", "Count Networks", "1"},
    {"DetailInfo", "Count CDRoms", "1"},
    {"DetailInfo", "Label is Read Only", "1"},
    {"DetailInfo", "Use CDPlayer.ini", "0"},
    {"Scan Tool", "Use Internal", "0"},
    {"Scan Tool", "External Path", "/opt/scan tool/check"},
    {"Scan Tool", "External Params", "-v"},
    {"Scan Tool", "External Params For All Drives", "--every"},
    {"Scan Tool", "Add Drive Letters When Scanning All", "1"},
    {"Defrag Tool", "Use Internal", "0"},
    {"Defrag Tool", "External Path", "D:\\Tools\\Defrag Plus.exe"},
    {"Defrag Tool", "External Params", "/q"},
    {"Defrag Tool", "External Params For All Drives", "/whole"},
    {"Defrag Tool", "Add Drive Letters When Scanning All", "1"},
    {"ZodeRarodev", "Auto Select Fixed", "0"},
    {"ZodeRarodev", "Auto Select Removable", "1"},
    {"ZodeRarodev", "Destroy ReadOnly Attribute", "0"},
    {"ZodeRarodev", "Skip Undeletable Files", "1"},
    {"ZodeRarodev", "Confirm Every File", "1"},
    {"ZodeRarodev", "Default move dir", "C:\\Odpad\\Přesunuté\\"},
    {"ZodeRarodev", "Auto Select on CleanResult", "1"},
    {"ZodeRarodev", "Resize columns", "0"},
    {"ZodeRarodev", "Don't Be Interested In Files Lower Than", "4096"},
};

TEST_F(ConfigDialog, EveryBoundKeyReadsBackUnchangedAfterOk) {
  // A font the dialog's list offers, other than the desktop's own.
  QFontComboBox fonts;
  // The test needs at least one installed font to pick from.
  ASSERT_GT(fonts.count(), 0);
  // The last font of the list is taken, and it is written as "Using Font" right after the Config
  // header.
  const std::string font = fonts.itemText(fonts.count() - 1).toStdString();
  std::string text;
  std::string section;
  for (const StoredKey& k : kNonDefaults) {
    if (section != k.section) {
      // The assignment inside the expression both remembers the new section and emits its header.
      text += std::string("[") + (section = k.section) + "]\n";
      if (section == "Config") text += "Using Font=" + font + "\n";
    }
    text += std::string(k.key) + "=" + k.value + "\n";
  }
  writeSettings(text);
  start();

  // The controls show what was loaded.
  EXPECT_TRUE(dialog->RadioButton4->isChecked());
  EXPECT_TRUE(dialog->RadioButton16->isChecked());
  EXPECT_TRUE(dialog->RadioButton11->isChecked());
  EXPECT_TRUE(dialog->RadioButton6->isChecked());
  EXPECT_TRUE(dialog->RadioButton12->isChecked());
  EXPECT_EQ(dialog->Edit8->text(), QString::fromUtf8("C:\\Odpad\\Přesunuté\\"));
  EXPECT_EQ(dialog->SpinEdit3->value(), 4096);
  EXPECT_FALSE(dialog->CheckBox3->isEnabled());  // "Count Only Selected" is on

  run([this] {
    // These two fields are checked only while the dialog is showing.
    EXPECT_EQ(dialog->SpinEdit1->value(), 77);
    EXPECT_EQ(dialog->SpinEdit2->value(), 11);
    dialog->OKBtn->click();
  });
  for (const StoredKey& k : kNonDefaults) {
    SCOPED_TRACE(std::string(k.section) + ": " + k.key);
    // Each of the non-default values must come back exactly as it was written.
    EXPECT_EQ(stored(k.section, k.key), k.value);
  }
  EXPECT_EQ(stored("Config", "Using Font"), font);
  // With "Run Quarl On StartUp" at 0, OK leaves the fake autostart entry absent.
  EXPECT_EQ(fake.autostart.present, false);
}

// What each check box of the dialog holds, so that editing it shows in the right key.
struct CheckKey {
  // A pointer to a TConfig member, so one table drives both the edits at 925 and the checks at
  // 951.
  QCheckBox* TConfig::*box;
  const char* section;
  const char* key;
};
const CheckKey kChecks[] = {
    {&TConfig::CheckBox1, "Config", "Minimize Scan and Defrag"},
    {&TConfig::CheckBox2, "Config", "Minimize Tarnwick95"},
    {&TConfig::CheckBox27, "Config", "DoubleClick on AudioCD Runs CDPlayer"},
    {&TConfig::CheckBox26, "Config", "Only One Instance of Quarler"},
    {&TConfig::CheckBox28, "Config", "Run Quarl On StartUp"},
    {&TConfig::CheckBox24, "Scan Tool", "Add Drive Letters When Scanning All"},
    {&TConfig::CheckBox25, "Defrag Tool", "Add Drive Letters When Scanning All"},
    {&TConfig::CheckBox19, "Config", "Show Scan Icon in System Tray"},
    {&TConfig::CheckBox21, "Config", "Show Defrag Icon in System Tray"},
    {&TConfig::CheckBox23, "Config", "Show Defrag and Scan Icon Only When Minimized"},
    {&TConfig::CheckBox18, "Config", "Move to System Tray When Minimized"},
    {&TConfig::CheckBox22, "Config", "With /m Parameter Show in System Tray"},
    {&TConfig::CheckBox3, "DetailInfo", "Count HDDs"},
    {&TConfig::CheckBox4, "DetailInfo", "Count Removables"},
    {&TConfig::CheckBox5, "DetailInfo", "Count Networks"},
    {&TConfig::CheckBox6, "DetailInfo", "Count CDRoms"},
    {&TConfig::CheckBox8, "DetailInfo", "Count Only Selected"},
    {&TConfig::CheckBox20, "DetailInfo", "Use CDPlayer.ini"},
    {&TConfig::CheckBox7, "DetailInfo", "Label is Read Only"},
    {&TConfig::CheckBox9, "ZodeRarodev", "Auto Select Fixed"},
    {&TConfig::CheckBox10, "ZodeRarodev", "Auto Select Removable"},
    {&TConfig::CheckBox11, "ZodeRarodev", "Destroy ReadOnly Attribute"},
    {&TConfig::CheckBox12, "ZodeRarodev", "Skip Undeletable Files"},
    {&TConfig::CheckBox13, "ZodeRarodev", "Confirm Every File"},
    {&TConfig::CheckBox14, "ZodeRarodev", "Auto Select on CleanResult"},
    {&TConfig::CheckBox15, "ZodeRarodev", "Resize columns"},
};

struct TextKey {
  QLineEdit* TConfig::*edit;
  const char* section;
  const char* key;
};
const TextKey kTexts[] = {
    {&TConfig::Edit1, "Scan Tool", "External Path"},
    {&TConfig::Edit5, "Scan Tool", "External Params"},
    {&TConfig::Edit2, "Scan Tool", "External Params For All Drives"},
    {&TConfig::Edit3, "Defrag Tool", "External Path"},
    {&TConfig::Edit6, "Defrag Tool", "External Params"},
    {&TConfig::Edit4, "Defrag Tool", "External Params For All Drives"},
    {&TConfig::Edit7, "Config", "CD Audio Display Type"},
    {&TConfig::Edit8, "ZodeRarodev", "Default move dir"},
};

// Edits every control of every page: each check box flipped, each text field given its own
// text, another button of each radio group, other numbers.
void editEveryPage(TConfig& d) {
  for (const CheckKey& c : kChecks) {
    (d.*c.box)->setEnabled(true);
    (d.*c.box)->click();
  }
  for (const TextKey& t : kTexts) {
    (d.*t.edit)->clear();
    // Typing, not setText, makes the field receive user edits. The key name makes each field's
    // text unique.
    QTest::keyClicks(d.*t.edit, QString::fromUtf8(t.key) + " upraveno");
  }
  // One button of each radio group is clicked; the stored results are the values expected at
  // 959–964.
  for (QRadioButton* radio : {d.RadioButton2, d.RadioButton12, d.RadioButton6, d.RadioButton8,
                              d.RadioButton10, d.RadioButton14})
    radio->click();
  d.CheckBox17->click();
  for (NumberEdit* number : {d.SpinEdit1, d.SpinEdit3}) {
    number->lineEdit()->clear();
    QTest::keyClicks(number->lineEdit(), "123");
  }
}

TEST_F(ConfigDialog, OkStoresTheEditsOfEveryPage) {
  start();
  std::map<std::string, std::string> before;
  // Records each box's state before editing, as "1" or "0", keyed by the key name.
  for (const CheckKey& c : kChecks) before[c.key] = (dialog.get()->*c.box)->isChecked() ? "1" : "0";

  run([this] {
    editEveryPage(*dialog);
    dialog->OKBtn->click();
  });
  for (const CheckKey& c : kChecks) {
    SCOPED_TRACE(c.key);
    // Every box was flipped once, so each stored value must be the opposite of its recorded state.
    EXPECT_EQ(stored(c.section, c.key), before[c.key] == "1" ? "0" : "1");
  }
  for (const TextKey& t : kTexts) {
    SCOPED_TRACE(t.key);
    EXPECT_EQ(stored(t.section, t.key), std::string(t.key) + " upraveno");
  }
  EXPECT_EQ(stored("Config", "DoubleClick on DirList do"), "Defrag");
  EXPECT_EQ(stored("Config", "Optimize Quarl for Speed"), "1");
  EXPECT_EQ(stored("Scan Tool", "Use Internal"), "0");
  EXPECT_EQ(stored("Defrag Tool", "Use Internal"), "0");
  EXPECT_EQ(stored("Config", "Show Quarl in"), "1");
  EXPECT_EQ(stored("Config", "Menu Style"), "1");
  // The interval is stored in seconds, and the timer follows in milliseconds: 123 × 1000 = 123000.
  EXPECT_EQ(stored("Config", "Auto Refresh Interval"), "123");
  EXPECT_EQ(stored("ZodeRarodev", "Don't Be Interested In Files Lower Than"), "123");
  // The refresh timer follows the stored interval at once.
  EXPECT_EQ(form->Timer2->interval(), 123000);
  // The network preselection is no key of the file; it lasts for the run.
  EXPECT_TRUE(app.settings.autoSelectNetwork);
}

// Every control's state, to compare before and after.
std::vector<std::string> snapshot(TConfig& d) {
  // Lists check boxes and radio buttons by caption with their state, and line edits by object name
  // with their text. findChildren walks the same widget tree in the same order each time, so two
  // snapshots compare entry by entry.
  std::vector<std::string> states;
  for (QCheckBox* box : d.findChildren<QCheckBox*>())
    states.push_back((box->text() + (box->isChecked() ? "=1" : "=0")).toStdString());
  for (QRadioButton* radio : d.findChildren<QRadioButton*>())
    states.push_back((radio->text() + (radio->isChecked() ? "=1" : "=0")).toStdString());
  for (QLineEdit* edit : d.findChildren<QLineEdit*>())
    states.push_back(edit->objectName().toStdString() + ":" + edit->text().toStdString());
  return states;
}

TEST_F(ConfigDialog, StornoRestoresEveryControlAndTheStoredValues) {
  writeSettings("[Scan Tool]\nUse Internal=0\nExternal Path=/opt/stored/scan\n");
  start();
  run([this] { dialog->OKBtn->click(); });  // the file now holds every key
  // Reads the whole file as one string, so the byte-for-byte comparison at 1010 detects any write.
  const std::string savedFile = [this] {
    std::ifstream in(settingsPath());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  const std::vector<std::string> before = snapshot(*dialog);

  run([this] {
    editEveryPage(*dialog);
    EXPECT_EQ(form->menuStyle(), 1);  // drawn at once
    dialog->CancelBtn->click();
  });
  const std::vector<std::string> after = snapshot(*dialog);
  ASSERT_EQ(after.size(), before.size());
  // Each control must hold exactly the state it had before the edits.
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]);
  EXPECT_EQ(form->menuStyle(), 2);  // back to the stored style
  // The file never set an interval, so the timer returns to 10 seconds, that is, 10000 ms.
  EXPECT_EQ(form->Timer2->interval(), 10000);
  // 256 is the minimum size the first OK stored, because the file held no such key.
  EXPECT_EQ(app.settings.dontBeInterestedInFilesLowerThan, 256);
  const std::string fileAfter = [this] {
    std::ifstream in(settingsPath());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  // Storno must leave the file byte-identical.
  EXPECT_EQ(fileAfter, savedFile);

  // The next scan uses the stored path, not the one typed before "Storno".
  form->ScanAllMClick();
  ASSERT_FALSE(fake.programs.starts.empty());
  // rfind with position 0 only matches at the start, so this checks that the command line begins
  // with the quoted stored path.
  EXPECT_EQ(fake.programs.starts.back().commandLine.rfind("\"/opt/stored/scan\"", 0), 0u)
      << fake.programs.starts.back().commandLine;
}

TEST_F(ConfigDialog, EscAndTheCloseBoxDiscardLikeStorno) {
  start();
  // The loaded value, which both closing paths must leave untouched.
  const bool stored = app.settings.minimizeTarnwick;
  run([this] {
    dialog->CheckBox2->click();
    // Escape on a QDialog rejects it, the same as Storno.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
  });
  EXPECT_EQ(app.settings.minimizeTarnwick, stored);
  run([this] {
    dialog->CheckBox2->click();
    dialog->close();
  });
  EXPECT_EQ(app.settings.minimizeTarnwick, stored);
}

TEST_F(ConfigDialog, EnterInANumberFieldConfirms) {
  start();
  run([this] {
    dialog->SpinEdit1->lineEdit()->clear();
    QTest::keyClicks(dialog->SpinEdit1->lineEdit(), "25");
    // Return in the number field closes the dialog as OK does: 25 is stored, and the timer becomes
    // 25 × 1000 = 25000 ms.
    QTest::keyClick(dialog->SpinEdit1, Qt::Key_Return);
  });
  EXPECT_EQ(stored("Config", "Auto Refresh Interval"), "25");
  EXPECT_EQ(form->Timer2->interval(), 25000);
}

TEST_F(ConfigDialog, OkAppliesTheFontAtOnceAndSavesTheWindowToo) {
  start();
  form->setGeometry(QRect(QPoint(321, 234), form->size()));  // the saved place is the inside's
  form->RadioButton1->click();  // bytes: a "Panel" key the dialog does not show
  run([this] {
    dialog->SpinEdit2->setValue(12);
    dialog->OKBtn->click();
  });
  // The new size reaches the main window as soon as OK is pressed.
  EXPECT_EQ(form->font().pointSize(), 12);
  EXPECT_EQ(stored("Config", "Using Font Size"), "12");
  EXPECT_EQ(stored("Screen", "Xposit"), "321");
  EXPECT_EQ(stored("Screen", "Yposit"), "234");
  // "B" comes from the main window's radio button. It shows that OK also saves the main window's
  // own keys.
  EXPECT_EQ(stored("Panel", "Show Free Space In"), "B");
  // The dialog itself is shown in that font the next time.
  run([this] {
    EXPECT_EQ(dialog->font().pointSize(), 12);
    dialog->CancelBtn->click();
  });
}

TEST_F(ConfigDialog, NumberFieldsShowTheirRangeOnLeaving) {
  start();
  run([this] {
    dialog->SpinEdit1->lineEdit()->clear();
    QTest::keyClicks(dialog->SpinEdit1->lineEdit(), "0");
    // Emitting editingFinished does what leaving the field does, so the check sees the corrected
    // text.
    emit dialog->SpinEdit1->editingFinished();
    // 0 typed into the refresh field is shown as 1 once the field is left.
    EXPECT_EQ(dialog->SpinEdit1->text(), "1");
    dialog->SpinEdit2->lineEdit()->clear();
    QTest::keyClicks(dialog->SpinEdit2->lineEdit(), "99");
    emit dialog->SpinEdit2->editingFinished();
    // 99 typed into the font size field is shown as 12 once the field is left.
    EXPECT_EQ(dialog->SpinEdit2->text(), "12");
    dialog->CancelBtn->click();
  });
}

TEST_F(ConfigDialog, UnknownDoubleClickActionSelectsNothingAndIsWrittenBackEmpty) {
  writeSettings("[Config]\nDoubleClick on DirList do=Format\n");
  start();
  // An action name that matches no button leaves all four buttons of the group unchecked.
  for (QRadioButton* radio :
       {dialog->RadioButton1, dialog->RadioButton2, dialog->RadioButton3, dialog->RadioButton4})
    EXPECT_FALSE(radio->isChecked());
  run([this] { dialog->OKBtn->click(); });
  // The key is written back as an empty value rather than left out: stored() would return
  // "<missing>" for an absent key.
  EXPECT_EQ(stored("Config", "DoubleClick on DirList do"), "");
}

TEST_F(ConfigDialog, ImmediateReactionsOfTheCountAndFontBoxes) {
  start();
  dialog->CheckBox4->setChecked(true);
  // Checking "Count Only Selected" disables all four drive-kind boxes; unchecking it at 1098
  // enables them again.
  dialog->CheckBox8->click();
  for (QCheckBox* kind :
       {dialog->CheckBox3, dialog->CheckBox4, dialog->CheckBox5, dialog->CheckBox6})
    EXPECT_FALSE(kind->isEnabled());
  EXPECT_TRUE(dialog->CheckBox4->isChecked());  // marks kept
  dialog->CheckBox8->click();
  EXPECT_TRUE(dialog->CheckBox3->isEnabled());

  // This box switches the font list between scalable fonts only and all fonts.
  dialog->CheckBox16->click();
  EXPECT_EQ(dialog->FontComboBox1->fontFilters(), QFontComboBox::ScalableFonts);
  dialog->CheckBox16->click();
  EXPECT_EQ(dialog->FontComboBox1->fontFilters(), QFontComboBox::AllFonts);
}

// The real choosers open in a folder that answered just now (the home folder here), never
// in the current folder, which may lie on a mount that stopped answering.
TEST_F(ConfigDialog, ChoosersOpenAtHome) {
  start();
  using testsupport::ChooserOpenedAt;
  // The chained assignment sets the fake home folder and keeps a copy to compare against.
  const std::string home = fake.environment.homeDir = fake.makeFolder("home");
  // No chooser is replaced here, so ChooserOpenedAt reports where each real chooser opened.
  EXPECT_EQ(ChooserOpenedAt([&] { dialog->chooseProgram("Nástroj"); }), home);
  EXPECT_EQ(ChooserOpenedAt([&] { dialog->chooseFolder(); }), home);
  EXPECT_EQ(ChooserOpenedAt([&] { dialog->chooseKeptFolder(); }), home);
  EXPECT_EQ(ChooserOpenedAt([&] { dialog->chooseKeptFile(); }), home);
}

TEST_F(ConfigDialog, BrowseButtonsFillTheirFieldsAndCancelKeepsThem) {
  start();
  // The folder must exist so the folder chooser's answer names a real place under C:'s folder.
  std::filesystem::create_directories(fake.drives.at('C').directory + "/Temp");
  QStringList titles;
  QString program = "/usr/local/bin/my-check";
  // The choosers are replaced by lambdas; the program chooser records every title it is asked
  // with.
  dialog->chooseProgram = [&](const QString& title) {
    titles << title;
    return program;
  };
  QString folder = QString::fromStdString(fake.drives.at('C').directory + "/Temp");
  dialog->chooseFolder = [&] { return folder; };

  dialog->Button3->click();
  dialog->Button4->click();
  dialog->Button1->click();
  EXPECT_EQ(dialog->Edit1->text(), program);
  EXPECT_EQ(dialog->Edit3->text(), program);
  // The chosen native folder is shown in drive-letter form, with a trailing backslash.
  EXPECT_EQ(dialog->Edit8->text(), "C:\\Temp\\");  // case kept
  // Only Button3 and Button4 ask for a program, in this order. Button3 therefore serves the scan
  // tool and Button4 the defrag tool.
  EXPECT_EQ(
      titles,
      QStringList({QString::fromUtf8("Nalistování externího scanovacího programu..."),
                   QString::fromUtf8("Nalistování externího defragmentovacího programu...")}));

  // Empty answers act as a cancelled chooser, so the fields keep their earlier text.
  program.clear();
  folder.clear();
  dialog->Button3->click();
  dialog->Button1->click();
  EXPECT_EQ(dialog->Edit1->text(), "/usr/local/bin/my-check");
  EXPECT_EQ(dialog->Edit8->text(), "C:\\Temp\\");
}

TEST_F(ConfigDialog, HelpOpensThePagesTopicOrSaysItCannot) {
  start();
  for (int page = 0; page < 6; ++page) {
    dialog->PageControl1->setCurrentIndex(page);
    dialog->HelpBtn->click();
  }
  // Pages 0 to 5 open help topics 10 to 15: each page's topic is its index plus 10.
  EXPECT_EQ(fake.environment.helpTopics, (std::vector<int>{10, 11, 12, 13, 14, 15}));
  EXPECT_TRUE(fake.boxes.shown.empty());

  // With help failing, both the dialog's help and the main window's help contents show the same
  // error box.
  fake.environment.helpOpens = false;
  dialog->HelpBtn->click();
  form->HelpContentsClick();
  ASSERT_EQ(fake.boxes.shown.size(), 2u);
  for (const auto& box : fake.boxes.shown) {
    EXPECT_EQ(box.text, "Nápovědu se nepodařilo otevřít: /opt/tarnwick95/help/index.html");
    EXPECT_EQ(box.caption, "Chyba");
    EXPECT_EQ(box.style, platform::MB_OK | platform::MB_ICONSTOP);
  }
  // The owner shows which window raised each box: the dialog first, then the main window.
  EXPECT_EQ(fake.boxes.shown[0].owner, "TConfig");
  EXPECT_EQ(fake.boxes.shown[1].owner, "TMainForm");
}

// The keep list shows drive-letter paths where a drive maps them and stores native paths;
// Storno throws an edit away, OK stores it with the other guards.
TEST_F(ConfigDialog, SafetyPageEditsTheKeepListAndItsGuards) {
  // The native folder behind drive C:.
  const std::string c = fake.drives.rootDirectory('C');
  // One entry lies under C:'s folder. The other lies on no drive and contains a semicolon;
  // KeepListText builds the stored form of both.
  writeSettings("[ZodeRarodev (Safety)]\nKeep List=" +
                cleaner::KeepListText({c + "/kept", "/elsewhere/x;y"}) + "\n");
  start();
  auto shownEntries = [this] {
    std::vector<std::string> texts;
    for (int row = 0; row < dialog->KeepListBox->count(); ++row)
      texts.push_back(dialog->KeepListBox->item(row)->text().toStdString());
    return texts;
  };
  // The entry under C: is shown with its drive letter; the other is shown unchanged.
  EXPECT_EQ(shownEntries(), (std::vector<std::string>{"C:\\kept", "/elsewhere/x;y"}));
  // With no such keys in the file, the files-in-use guard starts checked and the minimum age
  // starts at 0.
  EXPECT_TRUE(dialog->FilesInUseBox->isChecked());
  EXPECT_EQ(dialog->MinimumAgeEdit->value(), 0);

  dialog->chooseKeptFolder = [&] { return QString::fromStdString(c + "/new"); };
  // An empty answer acts as a cancelled file chooser, so no entry is added.
  dialog->chooseKeptFile = [] { return QString(); };  // cancelled
  run([&] {
    dialog->KeepFolderButton->click();
    dialog->KeepFileButton->click();
    dialog->CancelBtn->click();
  });
  // Storno throws away the folder added while the dialog was open.
  EXPECT_EQ(shownEntries(), (std::vector<std::string>{"C:\\kept", "/elsewhere/x;y"}));

  run([&] {
    EXPECT_EQ(dialog->PageControl1->tabText(5), "Bezpečnost");
    dialog->KeepFolderButton->click();
    dialog->KeepFolderButton->click();      // the same folder once only
    // Only the first entry, "C:\kept", is selected before it is removed.
    dialog->KeepListBox->clearSelection();  // as a click on the first entry does
    dialog->KeepListBox->item(0)->setSelected(true);
    dialog->KeepRemoveButton->click();
    dialog->FilesInUseBox->click();
    dialog->MinimumAgeEdit->setValue(24);
    dialog->OKBtn->click();
  });
  // The new folder is appended after the kept entry. It is shown with a drive letter and stored as
  // its native path.
  EXPECT_EQ(shownEntries(), (std::vector<std::string>{"/elsewhere/x;y", "C:\\new"}));
  EXPECT_EQ(stored("ZodeRarodev (Safety)", "Keep List"),
            cleaner::KeepListText({"/elsewhere/x;y", c + "/new"}));
  // The click unchecked the guard, so it is stored as "0".
  EXPECT_EQ(stored("ZodeRarodev (Safety)", "Skip Files In Use"), "0");
  EXPECT_EQ(stored("ZodeRarodev (Safety)", "Minimum Age Hours"), "24");
}

TEST_F(ConfigDialog, BadSettingsShowSaneValuesAndAreSavedSane) {
  // "C:\" plus 5000 characters plus a trailing backslash: 5004 characters in all.
  const std::string longPath = "C:\\" + std::string(5000, 'x') + "\\";
  writeSettings(
      "[Config]\nAuto Refresh Interval=deset\nUsing Font Size=500\n"
      "Using Font=Písmo, které nikde není\nMenu Style=99\nShow Quarl in=-4\n"
      "[ZodeRarodev]\nDon't Be Interested In Files Lower Than=-5\n"
      "Default move dir=" +
      longPath + "\n");
  start();
  run([this] {
    // "deset" is not a number, so the field shows 10. Font size 500 shows as 12, and -5 for the
    // minimum size shows as 1.
    EXPECT_EQ(dialog->SpinEdit1->value(), 10);
    EXPECT_EQ(dialog->SpinEdit2->value(), 12);
    EXPECT_EQ(dialog->SpinEdit3->value(), 1);
    // A font family that is not installed falls back to the application font.
    EXPECT_EQ(dialog->FontComboBox1->currentText(), QApplication::font().family());
    // Neither "Menu Style=99" nor "Show Quarl in=-4" picks any of these buttons.
    for (QRadioButton* r : {dialog->RadioButton9, dialog->RadioButton10, dialog->RadioButton11})
      EXPECT_FALSE(r->isChecked());
    dialog->OKBtn->click();
  });
  // OK writes the corrected values, not the bad ones that were read.
  EXPECT_EQ(stored("Config", "Auto Refresh Interval"), "10");
  EXPECT_EQ(stored("Config", "Using Font Size"), "12");
  EXPECT_EQ(stored("Config", "Using Font"), QApplication::font().family().toStdString());
  EXPECT_EQ(stored("ZodeRarodev", "Don't Be Interested In Files Lower Than"), "1");
  // A long path stays as it was read (the profile file reads at most 2047 characters).
  EXPECT_EQ(stored("ZodeRarodev", "Default move dir"), longPath.substr(0, 2047));
  EXPECT_EQ(form->menuStyle(), 2);  // an unknown style leaves the menus as they were
}

}  // namespace
