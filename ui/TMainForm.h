#pragma once
// The main window: the drive list with its free space, the five buttons, the unit frame,
// tool bar, status bar, menus and the three tray icons. It keeps what is its own (the list,
// the menus, the tray, the timers); each dialog's wiring lives beside the dialog. Its files:
//   TMainForm.cpp          life cycle, inventory view, selection, window options, help
//   TMainFormLauncher.cpp  scan, defragment, explore, CD player, double-click: its own
//                          commands over its own list, each handed to drives::ToolLauncher
//   MainFormMenus.cpp      the menus, tool bar and tray menus, each entry connected once
//   MainFormSettings.cpp   loading and saving the settings; the loaded values go onto the
//                          window and into the dialogs bound to them
//   MainFormLayout.cpp     the controls at their fixed places
//   MainFormMenuStyle.cpp  the three looks of the menus
//   MainFormHints.cpp      the status-bar hover texts
// The commands of the System Watcher (the free-space check, Timer3's tick, the setup window)
// belong to WatcherController, opening ZodeRarodev to DiskCleanController; the window owns
// both and connects its entries and Timer3 to them. The dialogs reach the window only
// through MainWindowLink, which it implements; none includes this header.
// Widgets are public so that window tests can click them.

#include <QMainWindow>
#include <vector>

#include "ui/AppContext.h"
#include "ui/MainWindowLink.h"

namespace core {
struct SettingsContext;
struct Visibility;
}  // namespace core

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QStyle;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QGroupBox;
class WatcherController;
class DiskCleanController;

class TMainForm : public QMainWindow, public MainWindowLink {
  Q_OBJECT

 public:
  explicit TMainForm(AppContext& app, QWidget* parent = nullptr);
  ~TMainForm() override;

  AppContext& app() { return app_; }

  // Lines of ListBox1 that are selected, in list order (line k is Disks[k + 1]).
  std::vector<int> selectedLines() const override;
  // The list's current line, -1 when the list is empty.
  int currentLine() const;

  // Part of the start-up that runs when the configuration dialog has been created:
  // load settings, build the inventory, apply the per-drive minimums, select the first line,
  // handle "/M" and the parameter notice, start Timer1 and Timer3.
  void finishStartUp(int argumentCount, const QString& firstArgument);

  // Rebuilds the drive list and Disks (core::CheckFreeSpaces); the selection and the
  // current line stay with their drives (core::FollowDrives), also when these moved to
  // other lines and letters; a current line whose drive is gone stays by position.
  void CheckFreeSpaces(bool readVolumeInfo);
  // Rebuilds the list when a listed letter stands for another folder now than at the last
  // rebuild (core::LettersMoved). The drive commands call it first, so that they act on the
  // drives selected, under their letters of now.
  void refreshIfDrivesMoved() override;
  // Loads the settings file and puts the values onto this window: position, unit, "%" and
  // the "Panel" options on the first load, the timers on every load. Dialogs that throw
  // their edits away call this one rather than core::ReadINIs, so the window follows.
  void ReadINIs() override;
  // Saves every setting (core::WriteINIs); a failure has shown its own box.
  void WriteINIs() override;
  // Applies the task-bar and tray rule for the current state; dialogs call it whenever they
  // are shown or hidden.
  void MakeVisibles() override;
  // Minimises the application as the platform's minimise command does.
  void minimizeApplication();
  bool isMinimizedState() const override { return Minimized; }
  QWidget* widget() override { return this; }
  int refreshIntervalSeconds() const override;
  void setWatchTimer(int intervalSeconds, bool running) override;

  // Whether the application's task-bar button is shown. Where the desktop has no tray (or
  // QuarlIcon is hidden) the button always stays, so the window never loses its last way
  // back.
  bool taskBarButtonShown() const;
  // Whether the desktop offers a tray; taken from the system at creation, tests set it.
  void setTrayAvailable(bool available);
  // Height of the client area below the menu bar (278 with tool bar and status bar).
  int clientHeight() const { return clientHeight_; }
  // Text of the first status-bar panel.
  QString statusText() const;

  // Gives the window the font of "Using Font" and "Using Font Size".
  void applyFont() override;
  // Draws the main menu and the three pop-up menus in a "Menu Style" (1 standard, 2 sunken,
  // 3 raised buttons); another value leaves them as they are. The tray menus keep the
  // standard look.
  void setMenuStyle(int style) override;
  // The style the menus are drawn in now (1..3).
  int menuStyle() const { return menuStyle_; }

  // The drive details for the list's current line (selected first when no line is), on the
  // page "AudioCD" or on the first page; returns without waiting for the window.
  void showDriveDetails(bool audioCdPage);

  // Places `dialog` beside `anchor` (30 pixels right and down, kept on the screen).
  static void SetFormPosit(const QWidget* anchor, QWidget* dialog) {
    ::SetFormPosit(anchor, dialog);
  }

  // Controls (component names as the program has always called them).
  QWidget* Client = nullptr;  // the area between menu bar and status bar
  QToolBar* SpeedBar1 = nullptr;
  QFrame* Bevel2 = nullptr;
  QLabel* Label1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* RxSpeedButton1 = nullptr;  // "Kontrolovat"
  QPushButton* RxSpeedButton2 = nullptr;  // "Defragmentovat"
  QPushButton* RxSpeedButton3 = nullptr;  // "Procházet"
  QPushButton* RxSpeedButton4 = nullptr;  // "Detailní informace"
  QPushButton* RxSpeedButton5 = nullptr;  // "Obnovit informace"
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;  // "&Bajtech"
  QRadioButton* RadioButton2 = nullptr;  // "&kBajtech"
  QRadioButton* RadioButton3 = nullptr;  // "&MBajtech"
  QCheckBox* CheckBox1 = nullptr;        // "%"
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel0 = nullptr;  // hover texts
  QLabel* StatusPanel1 = nullptr;  // the clock
  QAction* SpeedItem[6] = {};      // tool-bar buttons 1..6
  QSystemTrayIcon* QuarlIcon = nullptr;
  QSystemTrayIcon* ScanIcon = nullptr;
  QSystemTrayIcon* DefragIcon = nullptr;
  QMenu* QuarlIconMenu = nullptr;
  QMenu* ScanIconMenu = nullptr;
  QMenu* DefragIconMenu = nullptr;
  QMenu* PopupMenu = nullptr;  // the window's own pop-up menu
  QMenu* StatusBarMenu = nullptr;
  QMenu* SpeedBarMenu = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
  QTimer* Timer3 = nullptr;

  // Menu entries whose check marks hold window state (section "Panel").
  QAction* AutoRefresh = nullptr;
  QAction* AlwaysOnTopM = nullptr;
  QAction* HideInf = nullptr;
  QAction* FlatButtonsM = nullptr;
  QAction* HideSpeedBarMM = nullptr;
  QAction* HideSpeedBarM = nullptr;
  QAction* FlatSpeedButtonsM = nullptr;
  QAction* ShowSpeedHintsM = nullptr;

 public slots:
  // Life cycle (TMainForm.cpp).
  void AppEvents1Minimize();
  void AppEvents1Restore();
  void Zobrazit1Click() override;
  void CloseQuarlClick();
  void Konec1Click();
  void AutoRefreshClick();
  void Timer1Timer();
  void Timer2Timer();
  void ToolbarButton975Click();  // full refresh
  void RadioButton1Click();
  void CheckBox1Click();
  void ToolbarButton974Click();  // drive details
  void SelectLocalClick();
  void SelectNetworkClick();
  void SelectCdRomClick();
  void SelectRemovableClick();
  void InvertSelectionClick();
  void SelectAllClick();
  void ClearSelectionClick();
  void AlwaysOnTopClick();
  void StatusBarClick();
  void HideStatusBarClick();
  void SpeedBarClick();
  void FlatButtonsClick();
  void FlatSpeedButtonsClick();
  void SpeedHintsClick();
  void ConfigureClick();
  void AboutClick();
  void HelpContentsClick();
  void HelpOnHelpClick();

  // Tool launcher (TMainFormLauncher.cpp).
  void ToolbarButton971Click();  // scan the selected drives
  void ToolbarButton972Click();  // defragment the selected drives
  void ToolbarButton973Click();  // explore the selected drives
  void ScanAllMClick();
  void DefragAllMClick();
  void ScanAllWith95TrayClick();
  void ScanAllWithExtTrayClick();
  void DefragAll95TrayClick();
  void DefragAllExtTrayClick();
  void FloppyAScanClick();
  void FloppyADefragClick();
  void FloppyAExploreClick();
  void RunScanNoParClick();
  void RunDefragNoParClick();
  void SpustitCDPlayerClick();
  void PipojitsovoujednotkuClick();
  void ZachytitzsuvkuprotiskClick();
  void ListBox1DblClick();

  // The dialogs' commands under the names the window has always had; each hands over to
  // the dialog's controller, which the menus, tool bar, tray and Timer3 are connected to.
  void Timer3Timer();         // WatcherController::timerTick
  void DoDiskChecksMClick();  // WatcherController::checkNow
  void DiskCheckMClick();     // WatcherController::openSetup
  void DiskCleanerClick();    // DiskCleanController::openDialog

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void buildWidgets();
  void buildMenus();
  void buildTray();
  void installHoverTexts();
  void FormShow();
  void FormClose();

  core::SettingsContext settingsContext();
  // Puts the loaded settings onto the window: unit, "%", the "Panel" options, the timers.
  void applySettingsToWindow(bool firstLoad);
  void applyVisibility(const core::Visibility& visibility);
  // Shows the window minimised, or hides it when its task-bar button is hidden.
  void applyWindowPresence();
  void setClientHeight(int height);
  // Moves the window to a saved position, or onto the primary screen when no screen shows it.
  void placeWindow(int x, int y);
  void setStatusBarShown(bool shown);
  void setSpeedBarShown(bool shown);
  void setButtonsFlat(bool flat);
  void setSpeedBarFlat(bool flat);
  void setSpeedBarHints(bool shown);
  void setAlwaysOnTop(bool onTop);
  void setAutoRefresh(bool enabled);
  void selectByKind(int group);
  void setStatusText(const QString& text);

  AppContext& app_;
  WatcherController* watcher_ = nullptr;        // owned by the window
  DiskCleanController* diskCleaner_ = nullptr;  // owned by the window
  bool Minimized = false;
  bool taskBarButton_ = true;
  bool trayAvailable_ = false;
  // A rebuild of the drive list is running: its drive queries answer messages while they
  // wait, and a refresh asked meanwhile (a timer's tick, a click) is left out.
  bool checkingFreeSpaces_ = false;
  int clientHeight_ = 278;
  int menuStyle_ = 1;
  QStyle* sunkenMenuStyle_ = nullptr;  // made when first chosen, owned by the window
  QStyle* raisedMenuStyle_ = nullptr;
};
