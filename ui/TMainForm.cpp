#include "ui/TMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <ctime>
#include <memory>

#include "core/DriveInventory.h"
#include "core/Help.h"
#include "core/LifeCycle.h"
#include "core/SettingsFile.h"
#include "drives/DriveSelection.h"
#include "ui/ClientPlacement.h"
#include "ui/DiskCleanController.h"
#include "ui/TConfig.h"
#include "ui/TDetails.h"
#include "ui/WatcherController.h"

// The icons and the program's picture live in the ui library's resources.
static void initResources() { Q_INIT_RESOURCE(tarnwick95); }

TMainForm::TMainForm(AppContext& app, QWidget* parent) : QMainWindow(parent), app_(app) {
  setObjectName(core::kMainWindowClass);
  setWindowTitle(core::kMainWindowTitle);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  app_.windows.add(core::kMainWindowClass, this);
  initResources();

  // The watcher limits of every drive position start cleared.
  for (int i = 1; i < static_cast<int>(app_.inventory.Disks.size()); ++i) {
    app_.inventory.Disks[i].MinFreeMB = 0;
    app_.inventory.Disks[i].WatchOff = false;
  }
  // Until the settings say otherwise the windows use the desktop's own font family at the
  // 8-point size their fixed pixel layout was made for; a larger desktop size would cut the
  // captions of the buttons.
  const QFont font = QApplication::font();
  app_.settings.usingFont = font.family().toStdString();
  if (font.pointSize() > 0) app_.settings.usingFontSize = std::min(font.pointSize(), 8);

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  Timer2 = new QTimer(this);
  Timer2->setInterval(app_.settings.autoRefreshInterval * 1000);
  Timer3 = new QTimer(this);
  Timer3->setInterval(app_.settings.checkingInterval * 1000);
  connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
  connect(Timer2, &QTimer::timeout, this, &TMainForm::Timer2Timer);
  watcher_ = new WatcherController(app_, this);
  diskCleaner_ = new DiskCleanController(app_, this);
  connect(Timer3, &QTimer::timeout, watcher_, &WatcherController::timerTick);

  buildWidgets();
  buildMenus();
  buildTray();
  installHoverTexts();
  setTrayAvailable(QSystemTrayIcon::isSystemTrayAvailable());
  setClientHeight(clientHeight_);
}

TMainForm::~TMainForm() = default;

// ---- Inventory view -------------------------------------------------------------------

std::vector<int> TMainForm::selectedLines() const {
  std::vector<int> lines;
  for (int row = 0; row < ListBox1->count(); ++row) {
    if (ListBox1->item(row)->isSelected()) lines.push_back(row);
  }
  return lines;
}

int TMainForm::currentLine() const { return ListBox1->count() == 0 ? -1 : ListBox1->currentRow(); }

void TMainForm::CheckFreeSpaces(bool readVolumeInfo) {
  if (checkingFreeSpaces_) return;
  checkingFreeSpaces_ = true;
  const std::shared_ptr<void> done(nullptr, [this](void*) { checkingFreeSpaces_ = false; });
  std::vector<bool> oldSelection;
  std::vector<core::DriveInfo> oldLines;
  for (int row = 0; row < ListBox1->count(); ++row) {
    oldSelection.push_back(ListBox1->item(row)->isSelected());
    if (row < app_.inventory.DiskCount)
      oldLines.push_back(app_.inventory.Disks[static_cast<std::size_t>(row) + 1]);
  }
  core::InventoryListing listing =
      core::CheckFreeSpaces(app_.platform.drives, app_.inventory, app_.settings.showFreeSpaceIn,
                            app_.settings.showFreeSpaceInPercent, readVolumeInfo, oldSelection);

  // The selection and the current line stay with their drives: a drive mounted or removed
  // before them moves them to other lines and letters, and a command must still act on the
  // drives the user chose. A drive listed for the first time comes unselected.
  const int oldCurrent = ListBox1->currentRow();
  int current = -1;
  if (oldLines.size() == oldSelection.size()) {
    const std::vector<bool> carried = core::CarrySelection(oldLines, oldSelection, app_.inventory);
    for (std::size_t k = 0; k < listing.selected.size() && k < carried.size(); ++k)
      listing.selected[k] = carried[k];
    current = core::FollowLine(oldLines, oldCurrent, app_.inventory);
  }
  // The current line's drive is gone: the line at its position, as before.
  if (current < 0) current = oldCurrent;

  // Rewriting the lines in place keeps the list still on every timer tick.
  const QSignalBlocker block(ListBox1);
  const int count = static_cast<int>(listing.lines.size());
  while (ListBox1->count() > count) delete ListBox1->takeItem(ListBox1->count() - 1);
  for (int row = 0; row < count; ++row) {
    const QString text = QString::fromStdString(listing.lines[row]);
    if (row < ListBox1->count()) {
      ListBox1->item(row)->setText(text);
    } else {
      ListBox1->addItem(text);
    }
  }
  if (current >= 0 && current < count) {
    ListBox1->setCurrentRow(current, QItemSelectionModel::NoUpdate);
  }
  for (int row = 0; row < count; ++row) ListBox1->item(row)->setSelected(listing.selected[row]);
  setClientHeight(clientHeight_);  // a longer line widens the list
}

void TMainForm::ToolbarButton975Click() { CheckFreeSpaces(true); }

void TMainForm::refreshIfDrivesMoved() {
  if (core::LettersMoved(app_.platform.drives, app_.inventory)) CheckFreeSpaces(true);
}

void TMainForm::RadioButton1Click() {
  if (RadioButton1->isChecked()) app_.settings.showFreeSpaceIn = core::SizeUnit::Bytes;
  if (RadioButton2->isChecked()) app_.settings.showFreeSpaceIn = core::SizeUnit::KiloBytes;
  if (RadioButton3->isChecked()) app_.settings.showFreeSpaceIn = core::SizeUnit::MegaBytes;
  CheckFreeSpaces(false);
}

void TMainForm::CheckBox1Click() {
  app_.settings.showFreeSpaceInPercent = CheckBox1->isChecked();
  CheckFreeSpaces(false);
}

void TMainForm::ToolbarButton974Click() { showDriveDetails(false); }

void TMainForm::showDriveDetails(bool audioCdPage) {
  refreshIfDrivesMoved();
  const int line = currentLine();
  if (line < 0) return;
  if (selectedLines().empty()) ListBox1->item(line)->setSelected(true);
  if (!app_.details) return;
  app_.details->showForDrive(line + 1,
                             audioCdPage ? TDetails::AudioCdPage : TDetails::DriveInfoPage);
}

// ---- Selection ------------------------------------------------------------------------

void TMainForm::selectByKind(int group) {
  // The kinds are asked by letter: the lines must show the drives the letters name now.
  refreshIfDrivesMoved();
  const std::vector<bool> selected = drives::SelectByKind(app_.platform.drives, app_.inventory,
                                                          static_cast<drives::DriveGroup>(group));
  for (int row = 0; row < ListBox1->count() && row < static_cast<int>(selected.size()); ++row) {
    ListBox1->item(row)->setSelected(selected[row]);
  }
}

void TMainForm::SelectLocalClick() { selectByKind(static_cast<int>(drives::DriveGroup::Local)); }
void TMainForm::SelectNetworkClick() {
  selectByKind(static_cast<int>(drives::DriveGroup::Network));
}
void TMainForm::SelectCdRomClick() { selectByKind(static_cast<int>(drives::DriveGroup::CdRom)); }
void TMainForm::SelectRemovableClick() {
  selectByKind(static_cast<int>(drives::DriveGroup::Removable));
}

void TMainForm::InvertSelectionClick() {
  for (int row = 0; row < ListBox1->count(); ++row) {
    QListWidgetItem* item = ListBox1->item(row);
    item->setSelected(!item->isSelected());
  }
}

void TMainForm::SelectAllClick() {
  for (int row = 0; row < ListBox1->count(); ++row) ListBox1->item(row)->setSelected(true);
}

void TMainForm::ClearSelectionClick() {
  for (int row = 0; row < ListBox1->count(); ++row) ListBox1->item(row)->setSelected(false);
}

// ---- Window options -------------------------------------------------------------------

void TMainForm::AlwaysOnTopClick() { setAlwaysOnTop(!app_.settings.alwaysOnTop); }
void TMainForm::StatusBarClick() { setStatusBarShown(!app_.settings.showStatusBar); }
void TMainForm::HideStatusBarClick() { setStatusBarShown(false); }
void TMainForm::SpeedBarClick() { setSpeedBarShown(!app_.settings.showSpeedBar); }
void TMainForm::FlatButtonsClick() { setButtonsFlat(!app_.settings.flatButtons); }
void TMainForm::FlatSpeedButtonsClick() { setSpeedBarFlat(!app_.settings.flatSpeedBarButtons); }
void TMainForm::SpeedHintsClick() { setSpeedBarHints(!app_.settings.showSpeedBarHints); }
void TMainForm::AutoRefreshClick() { setAutoRefresh(!app_.settings.autoRefreshEnabled); }

// ---- Dialogs and help -----------------------------------------------------------------

void SetFormPosit(const QWidget* anchor, QWidget* dialog) {
  const QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen->geometry();
  const QSize size = dialog->frameGeometry().size().isEmpty() ? dialog->sizeHint()
                                                              : dialog->frameGeometry().size();
  // Client positions on both sides (ClientPlacement.h): the dialog's inside stands 30 pixels
  // right of and below the anchor's inside.
  const QRect inside = anchor->window()->geometry();
  PlaceClientAt(dialog,
                QPoint(core::SetFormPositCoordinate(area.width(), size.width(), inside.x()),
                       core::SetFormPositCoordinate(area.height(), size.height(), inside.y())));
}

MainWindowLink* MainWindowOf(AppContext& app) { return app.mainForm; }

int TMainForm::refreshIntervalSeconds() const { return Timer2 ? Timer2->interval() / 1000 : -1; }

void TMainForm::setWatchTimer(int intervalSeconds, bool running) {
  if (!Timer3) return;
  Timer3->setInterval(intervalSeconds * 1000);
  if (running)
    Timer3->start();
  else
    Timer3->stop();
}

void TMainForm::Timer3Timer() { watcher_->timerTick(); }
void TMainForm::DoDiskChecksMClick() { watcher_->checkNow(); }
void TMainForm::DiskCheckMClick() { watcher_->openSetup(); }
void TMainForm::DiskCleanerClick() { diskCleaner_->openDialog(); }

void TMainForm::ConfigureClick() {
  if (app_.config) app_.config->openOnPage(config::ConfigPage::General, this);
}

void TMainForm::AboutClick() {
  auto* about = qobject_cast<QDialog*>(app_.windows.find("TAbout"));
  if (!about) return;
  about->adjustSize();
  SetFormPosit(this, about);
  about->exec();
}

void TMainForm::HelpContentsClick() {
  core::OpenHelp(app_.platform, core::kMainWindowClass, platform::kHelpContentsTopic);
}
void TMainForm::HelpOnHelpClick() {
  core::OpenHelp(app_.platform, core::kMainWindowClass, platform::kHelpOnHelpTopic);
}

// ---- Start-up, timers, tray and end -------------------------------------------------

void TMainForm::finishStartUp(int argumentCount, const QString& firstArgument) {
  ReadINIs();
  CheckFreeSpaces(true);
  core::SettingsContext context = settingsContext();
  core::ApplyDriveMinimums(context);

  ListBox1->clearSelection();
  if (ListBox1->count() > 0) {
    ListBox1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    ListBox1->item(0)->setSelected(true);
  }

  if (argumentCount > 1) {
    app_.platform.boxes.messageBox("TConfig", core::kTooManyParametersText,
                                   core::kTooManyParametersCaption, platform::MB_OK);
  }
  if (firstArgument.toUpper() == "/M") {
    minimizeApplication();
    applyVisibility(core::VisibilityOnStartMinimized(app_.settings));
  }
  Timer1Timer();
  Timer1->start();
  Timer3->start();
}

void TMainForm::Timer1Timer() {
  const QString now =
      QString::fromStdString(app_.platform.environment.timeText(std::time(nullptr)));
  StatusPanel1->setText(now);
  StatusPanel1->setMinimumWidth(
      std::max(50, StatusPanel1->fontMetrics().horizontalAdvance(now) + 8));
}

void TMainForm::Timer2Timer() {
  CheckFreeSpaces(true);
  if (app_.details && app_.details->isVisible()) app_.details->DisplayDetails();
}

void TMainForm::setTrayAvailable(bool available) {
  trayAvailable_ = available;
  if (Minimized) applyWindowPresence();
}

bool TMainForm::taskBarButtonShown() const {
  // Without a visible tray icon the task-bar button is the only way back to the window.
  return taskBarButton_ || !trayAvailable_ || !QuarlIcon->isVisible();
}

void TMainForm::applyVisibility(const core::Visibility& visibility) {
  using Change = core::Visibility::Change;
  if (visibility.taskBar != Change::Keep) taskBarButton_ = visibility.taskBar == Change::Show;
  if (visibility.quarlIcon != Change::Keep) {
    QuarlIcon->setVisible(visibility.quarlIcon == Change::Show);
  }
  ScanIcon->setVisible(visibility.scanIcon);
  DefragIcon->setVisible(visibility.defragIcon);
  applyWindowPresence();
}

void TMainForm::applyWindowPresence() {
  if (!Minimized) return;
  if (taskBarButtonShown()) {
    if (!isVisible() || !isMinimized()) showMinimized();
  } else if (isVisible()) {
    hide();
  }
}

void TMainForm::MakeVisibles() { applyVisibility(core::MakeVisibles(app_.settings, Minimized)); }

void TMainForm::minimizeApplication() {
  if (!Minimized) AppEvents1Minimize();
}

void TMainForm::AppEvents1Minimize() {
  Minimized = true;
  applyVisibility(core::VisibilityOnMinimize(app_.settings));
}

void TMainForm::AppEvents1Restore() {
  Minimized = false;
  applyVisibility(core::VisibilityOnRestore(app_.settings));
  showNormal();
  raise();
  activateWindow();
}

void TMainForm::Zobrazit1Click() {
  if (Minimized) {
    AppEvents1Restore();
  } else {
    showNormal();
    raise();
    activateWindow();
  }
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  // Minimising and restoring through the desktop (title bar, task bar) run the same handling
  // as the program's own commands.
  if (windowState() & Qt::WindowMinimized) {
    if (!Minimized) AppEvents1Minimize();
  } else if (Minimized && isVisible()) {
    AppEvents1Restore();
  }
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!Minimized) FormShow();
}

void TMainForm::FormShow() {
  applyFont();
  MakeVisibles();
}

void TMainForm::applyFont() {
  QFont font(QString::fromStdString(app_.settings.usingFont));
  if (app_.settings.usingFontSize > 0) font.setPointSize(app_.settings.usingFontSize);
  setFont(font);
  // The unit frame has a style sheet of its own, and Qt does not pass a window's font on to
  // the widgets below a style sheet: they are given it by name.
  GroupBox1->setFont(font);
  for (QWidget* choice : GroupBox1->findChildren<QWidget*>()) choice->setFont(font);
  setClientHeight(clientHeight_);  // the menu bar's height and the layout follow the font
}

void TMainForm::contextMenuEvent(QContextMenuEvent* event) {
  PopupMenu->popup(event->globalPos());
  event->accept();
}

void TMainForm::CloseQuarlClick() { close(); }
void TMainForm::Konec1Click() { close(); }

void TMainForm::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
  QCoreApplication::quit();
}

void TMainForm::FormClose() {
  // ZodeRarodev's working lists are released with the cleaner windows; the settings are
  // saved whatever happens, and a failed save has shown its own box.
  WriteINIs();
  QuarlIcon->hide();
  ScanIcon->hide();
  DefragIcon->hide();
}
