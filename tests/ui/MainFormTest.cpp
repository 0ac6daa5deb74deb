// The main window over a fake platform: the drive list and its unit, settings in and out,
// window options and their heights, selection by kind, minimising to the tray and back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fake/FakePlatform.h"
#include "support/QtApplication.h"
#include "ui/AppContext.h"
#include "ui/TMainForm.h"

namespace {

using platform::fake::FakeDrive;

using testsupport::EnsureApplication;

// Bytes in one megabyte, 1024 × 1024.
constexpr long double kMB = 1048576.0L;

// Builds a fake drive from sizes given in megabytes.
FakeDrive Drive(unsigned kind, long double totalMB, long double freeMB, bool ready = true) {
  FakeDrive d;
  d.kind = kind;
  d.totalBytes = totalMB * kMB;
  d.freeBytes = freeMB * kMB;
  d.ready = ready;
  return d;
}

// The fixture is a fake platform with a fixed drive C: (4000 MB, 1177 MB free), a network drive D:
// (1000 MB, 500 MB free) and a CD drive E: that is not ready.
class MainForm : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    fake.drives.set('C', Drive(platform::DRIVE_FIXED, 4000, 1177));
    fake.drives.set('D', Drive(platform::DRIVE_REMOTE, 1000, 500));
    fake.drives.set('E', Drive(platform::DRIVE_CDROM, 0, 0, false));
  }

  // The settings must be written before start() so that the window's first load reads them.
  void writeSettings(const std::string& text) { std::ofstream(settingsPath()) << text; }
  // The settings file lives in the fake environment's system directory, where closing the window
  // also saves it.
  std::string settingsPath() const { return fake.environment.systemDir + "/Quarl95v42.ini"; }
  std::string readSettings() const {
    std::ifstream in(settingsPath());
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // Creates the window and runs the start-up as the program entry does.
  TMainForm& start(const QString& firstArgument = QString(), bool trayAvailable = true) {
    // A new form replaces any earlier one. The argument count passed on is 0 for no argument and 1
    // otherwise.
    form = std::make_unique<TMainForm>(app);
    form->setTrayAvailable(trayAvailable);
    form->finishStartUp(firstArgument.isEmpty() ? 0 : 1, firstArgument);
    return *form;
  }

  QStringList lines() const {
    QStringList result;
    for (int row = 0; row < form->ListBox1->count(); ++row) {
      result << form->ListBox1->item(row)->text();
    }
    return result;
  }

  // Members are built in declaration order and destroyed in reverse: app is built from fake's
  // services, and form is destroyed before app and fake.
  platform::fake::FakePlatform fake;
  AppContext app{fake.services()};
  std::unique_ptr<TMainForm> form;
};

// Free space in megabytes is C: 1177 → "1,177". In kilobytes it is 1177 × 1024 = 1,205,248. The
// percentage is 1177/4000 = 29.4, shown as 29 %, and D: 500/1000 gives 50 %. A drive that is not
// ready shows its state instead of a number.
TEST_F(MainForm, ListsDrivesInMegabytesAndFollowsUnitAndPercent) {
  start();
  EXPECT_EQ(lines(), QStringList({"C: 1,177", "D: 500", "E: CD not ready"}));
  EXPECT_EQ(form->selectedLines(), std::vector<int>{0});

  // Row 2 is added to the selection before the unit changes, to show that the rebuilt list keeps
  // it.
  form->ListBox1->item(2)->setSelected(true);
  form->RadioButton2->click();
  EXPECT_EQ(app.settings.showFreeSpaceIn, core::SizeUnit::KiloBytes);
  EXPECT_EQ(lines(), QStringList({"C: 1,205,248", "D: 512,000", "E: CD not ready"}));

  form->CheckBox1->click();
  EXPECT_TRUE(app.settings.showFreeSpaceInPercent);
  EXPECT_EQ(lines(), QStringList({"C: 1,205,248 (29 %)", "D: 512,000 (50 %)", "E: CD not ready"}));
  // A rebuild keeps the selection by position.
  EXPECT_EQ(form->selectedLines(), (std::vector<int>{0, 2}));
}

TEST_F(MainForm, ClosingSavesEverySettingIntoTheSystemDirectory) {
  start();
  form->RadioButton1->click();
  // Auto-refresh starts off, so one click turns it on and it is saved as 1.
  form->AutoRefreshClick();
  form->close();

  const std::string saved = readSettings();
  EXPECT_NE(saved.find("Show Free Space In=B\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Auto Refresh Enabled=1"), std::string::npos);
  EXPECT_NE(saved.find("[DiskChecking]"), std::string::npos);
  EXPECT_NE(saved.find("Disk C:=0"), std::string::npos);
}

// Both bars are hidden by the file, so the client area shrinks by 47 pixels: 25 for the speed bar
// and 22 for the status bar. Intervals in seconds become timer intervals in milliseconds: 3 → 3000
// and 7 → 7000.
TEST_F(MainForm, FirstLoadPutsPanelAndTimerSettingsOntoTheWindow) {
  writeSettings(
      "[Panel]\nShow SpeedBar=0\nShow Status Bar=0\nShow Free Space In=kb\n"
      "Show Free Space In %=1\nAuto Refresh Enabled=1\nFlat Buttons=1\n"
      "[Config]\nAuto Refresh Interval=3\n"
      "[DiskChecking]\nEnabled=0\nChecking Interval=7\n");
  start();
  EXPECT_TRUE(form->RadioButton2->isChecked());
  EXPECT_TRUE(form->CheckBox1->isChecked());
  EXPECT_EQ(lines().first(), "C: 1,205,248 (29 %)");
  EXPECT_EQ(form->clientHeight(), 278 - 47);
  EXPECT_TRUE(form->AutoRefresh->isChecked());
  EXPECT_TRUE(form->Timer2->isActive());
  EXPECT_EQ(form->Timer2->interval(), 3000);
  EXPECT_TRUE(form->FlatButtonsM->isChecked());
  EXPECT_TRUE(form->RxSpeedButton1->isFlat());
  EXPECT_EQ(form->Timer3->interval(), 7000);
  EXPECT_TRUE(form->Timer1->isActive());

  // A later load (a cancelled dialog) sets Timer3 by "Enabled" and leaves the panel alone.
  app.settings.watcherEnabled = true;
  form->ReadINIs();
  EXPECT_FALSE(form->Timer3->isActive());
  EXPECT_EQ(form->clientHeight(), 278 - 47);
}

TEST_F(MainForm, SavedPositionIsUsedUnlessNoScreenShowsIt) {
  writeSettings("[Screen]\nXposit=40\nYposit=60\n");
  start();
  EXPECT_EQ(form->pos(), QPoint(40, 60));

  // Saved on a monitor that is no longer there.
  writeSettings("[Screen]\nXposit=5000\nYposit=-3000\n");
  // Clearing firstLoadDone makes the next start a first load again, so the saved position is read
  // anew.
  app.firstLoadDone = false;
  start();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // A saved position off every screen must be moved so that the whole window lies in the primary
  // screen's available area.
  EXPECT_TRUE(area.contains(form->geometry())) << form->x() << "," << form->y();
}

TEST_F(MainForm, StatusBarAndSpeedBarChangeTheWindowHeight) {
  start();
  form->show();
  const int full = form->height();
  EXPECT_EQ(form->clientHeight(), 278);

  // Hiding both bars takes 25 + 22 = 47 pixels off the window, and the list moves up by the speed
  // bar's 25 pixels, from 48 to 23.
  form->StatusBarClick();
  form->SpeedBarClick();
  EXPECT_EQ(form->height(), full - 47);
  EXPECT_FALSE(form->HideInf->isChecked());
  EXPECT_FALSE(form->HideSpeedBarM->isChecked());
  EXPECT_FALSE(form->HideSpeedBarMM->isChecked());
  EXPECT_EQ(form->ListBox1->y(), 48 - 25);

  form->SpeedBarClick();
  form->StatusBarClick();
  EXPECT_EQ(form->height(), full);
  EXPECT_EQ(form->ListBox1->y(), 48);

  // "Schovat lištu" followed by "Informační lišta" brings the bar and the height back.
  form->HideStatusBarClick();
  EXPECT_EQ(form->height(), full - 22);
  form->StatusBarClick();
  EXPECT_EQ(form->height(), full);
  EXPECT_TRUE(app.settings.showStatusBar);
}

TEST_F(MainForm, SelectionByKindAsksTheKindAfresh) {
  start();
  // NoUpdate moves the current row to E: without selecting it, so the selection that follows comes
  // from the kind alone.
  form->ListBox1->setCurrentRow(2, QItemSelectionModel::NoUpdate);
  form->SelectCdRomClick();
  EXPECT_EQ(form->selectedLines(), std::vector<int>{2});

  // D: was listed as a network drive and is now a local one.
  fake.drives.at('D').kind = platform::DRIVE_FIXED;
  form->SelectLocalClick();
  EXPECT_EQ(form->selectedLines(), (std::vector<int>{0, 1}));
  form->SelectNetworkClick();
  EXPECT_TRUE(form->selectedLines().empty());

  // Inverting an empty selection selects all three rows.
  form->InvertSelectionClick();
  EXPECT_EQ(form->selectedLines(), (std::vector<int>{0, 1, 2}));
  form->ClearSelectionClick();
  EXPECT_TRUE(form->selectedLines().empty());
  form->SelectAllClick();
  EXPECT_EQ(form->selectedLines().size(), 3u);
  EXPECT_EQ(form->currentLine(), 2);  // no selection command moves the current line
}

TEST_F(MainForm, DetailsWithoutSelectionSelectTheCurrentLine) {
  start();
  form->ClearSelectionClick();
  form->ListBox1->setCurrentRow(1, QItemSelectionModel::NoUpdate);
  // With nothing selected, the details button first selects the current row.
  form->ToolbarButton974Click();
  EXPECT_EQ(form->selectedLines(), std::vector<int>{1});
}

// One minimise-and-restore scenario, with the expected visibility of the task-bar button and tray
// icon.
struct TrayCase {
  const char* name;
  int showQuarlIn;
  bool moveToTray;
  bool trayAvailable;
  bool taskBarWhenMinimized;  // task-bar button while minimised
  bool quarlIconWhenMinimized;
  bool quarlIconWhenRestored;
};

class MainFormTray : public MainForm, public ::testing::WithParamInterface<TrayCase> {};

// Settings are put on the context before the form is built, and the form is shown without start().
TEST_P(MainFormTray, MinimiseAndRestoreFollowShowQuarlIn) {
  const TrayCase& c = GetParam();
  app.settings.showQuarlIn = c.showQuarlIn;
  app.settings.moveToTrayWhenMinimized = c.moveToTray;
  form = std::make_unique<TMainForm>(app);
  form->setTrayAvailable(c.trayAvailable);
  form->show();

  form->minimizeApplication();
  EXPECT_TRUE(form->isMinimizedState());
  EXPECT_EQ(form->taskBarButtonShown(), c.taskBarWhenMinimized);
  EXPECT_EQ(form->QuarlIcon->isVisible(), c.quarlIconWhenMinimized);
  // The window stays reachable: minimised on the task bar, or hidden behind the tray icon.
  EXPECT_EQ(form->isVisible(), c.taskBarWhenMinimized);

  form->Zobrazit1Click();
  EXPECT_FALSE(form->isMinimizedState());
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->isMinimized());
  EXPECT_EQ(form->QuarlIcon->isVisible(), c.quarlIconWhenRestored);
}

// Each instance is named by its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainFormTray,
    ::testing::Values(TrayCase{"TaskBarMovedToTray", 0, true, true, false, true, false},
                      TrayCase{"TaskBarStaysWithoutMove", 0, false, true, true, false, false},
                      TrayCase{"NoTrayKeepsTheTaskBar", 0, true, false, true, true, false},
                      TrayCase{"TrayOnly", 1, true, true, false, true, true},
                      TrayCase{"Both", 2, false, true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainForm, ScanIconOnlyWhileMinimisedWhenSoConfigured) {
  start();
  // With both flags set, the scan icon appears only while the window is minimised and the
  // defragment icon stays hidden.
  app.settings.showScanIconInTray = true;  // as the configuration dialog sets them
  app.settings.trayIconsOnlyWhenMinimized = true;
  form->show();
  EXPECT_FALSE(form->ScanIcon->isVisible());
  form->minimizeApplication();
  EXPECT_TRUE(form->ScanIcon->isVisible());
  EXPECT_FALSE(form->DefragIcon->isVisible());
  form->AppEvents1Restore();
  EXPECT_FALSE(form->ScanIcon->isVisible());
}

TEST_F(MainForm, StartedMinimisedGoesToTheTrayAndComesBack) {
  // "/m" as the first argument starts the window minimised, hidden, with only the tray icon shown.
  start("/m");
  EXPECT_TRUE(form->isMinimizedState());
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(form->taskBarButtonShown());
  EXPECT_TRUE(form->QuarlIcon->isVisible());
  // The tray menu's default action restores the window.
  form->QuarlIconMenu->defaultAction()->trigger();  // "Zobrazit Tarnwick95"
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->isMinimizedState());
}

TEST_F(MainForm, HoverTextsInTheFirstStatusPanel) {
  start();
  form->show();
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(form->RxSpeedButton4, &enter);
  EXPECT_EQ(form->statusText(), "Zobraz detailní informace");
  QApplication::sendEvent(form->RadioButton2, &enter);
  EXPECT_EQ(form->statusText(), "Zobrazuj informace v kilobajtech");

  auto moveOver = [&](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, form->ListBox1->viewport()->mapToGlobal(at),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form->ListBox1->viewport(), &move);
  };
  // Hovering over a row shows that drive's description, and hovering over the empty part of the
  // list below the rows shows "Vybrané disky".
  moveOver(form->ListBox1->visualItemRect(form->ListBox1->item(1)).center());
  EXPECT_EQ(form->statusText(), QString::fromUtf8("D: (), síťový"));
  moveOver(QPoint(5, form->ListBox1->viewport()->height() - 3));
  EXPECT_EQ(form->statusText(), QString::fromUtf8("Vybrané disky"));

  QApplication::sendEvent(form->StatusBar1, &enter);
  // Hovering over the status bar shows today's date as the fake environment formats it.
  EXPECT_EQ(form->statusText().toStdString(), fake.environment.shortDateText(std::time(nullptr)));
  // The window's free area clears the text; a control without a text leaves it.
  const QPoint free(270, 40);
  // The point is first asserted to have no child, so the move event lands on the free area itself.
  ASSERT_EQ(form->Client->childAt(free), nullptr);
  QMouseEvent move(QEvent::MouseMove, free, form->Client->mapToGlobal(free), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(form->Client, &move);
  EXPECT_EQ(form->statusText(), QString());
}

TEST_F(MainForm, AlwaysOnTopReachesTheDialogsButNotTheFailureList) {
  start();
  QWidget config;
  QWidget failures;
  app.windows.add("TConfig", &config);
  app.windows.add("TListofFiles", &failures);
  // Always-on-top must reach the registered "TConfig" window but not "TListofFiles", and turning
  // it off again clears it from the form and from "TConfig".
  auto onTop = [](const QWidget& w) { return w.windowFlags().testFlag(Qt::WindowStaysOnTopHint); };

  form->AlwaysOnTopM->trigger();
  EXPECT_TRUE(form->AlwaysOnTopM->isChecked());
  EXPECT_TRUE(app.settings.alwaysOnTop);
  EXPECT_TRUE(onTop(*form));
  EXPECT_TRUE(onTop(config));
  EXPECT_FALSE(onTop(failures));

  form->AlwaysOnTopM->trigger();
  EXPECT_FALSE(onTop(*form));
  EXPECT_FALSE(onTop(config));
}

TEST_F(MainForm, HelpEntriesOpenContentsAndHelpOnHelp) {
  start();
  form->HelpContentsClick();
  form->HelpOnHelpClick();
  // Help requests are recorded in order: contents first, then help on help.
  EXPECT_EQ(fake.environment.helpTopics,
            (std::vector<int>{platform::kHelpContentsTopic, platform::kHelpOnHelpTopic}));
}

}  // namespace
