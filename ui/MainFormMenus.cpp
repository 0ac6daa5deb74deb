// The main window's menus: the main menu, the window's pop-up menu, the pop-up menus of the
// status bar and the tool bar, and the three tray icons with theirs. Every entry runs one
// handler of TMainForm, or of the controller of the dialog it opens (the System Watcher's and
// ZodeRarodev's); several entries share a handler.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>

#include "ui/DiskCleanController.h"
#include "ui/ProgramIcons.h"
#include "ui/TMainForm.h"
#include "ui/WatcherController.h"

namespace {

using Handler = void (TMainForm::*)();

// An entry that runs `handler` of `receiver` (the window or one of its controllers).
template <class Receiver>
QAction* entry(QMenu* menu, Receiver* receiver, const char* caption, void (Receiver::*handler)(),
               const char* shortcut = nullptr) {
  // Turns the caption from UTF-8 so the Czech letters survive. The receiver type is deduced from
  // both `receiver` and `handler`, so the handler must be a no-argument member of that same class.
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  // A null `shortcut` leaves the entry without a key. The text is read in Qt's portable form, so
  // "Ctrl+O" means the same on every platform.
  if (shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
  // QAction::triggered carries a bool that the no-argument handler drops. Because `receiver` is
  // the context object, the connection ends by itself when the receiver is destroyed.
  QObject::connect(action, &QAction::triggered, receiver, handler);
  return action;
}

// Only window handlers get a check mark. Qt flips a checkable entry's mark before it emits
// triggered, so the mark has already changed when the handler runs.
QAction* checkEntry(QMenu* menu, TMainForm* form, const char* caption, Handler handler,
                    const char* shortcut = nullptr) {
  // Goes through `entry`, so the caption, shortcut and connection are made exactly as for a plain
  // entry.
  QAction* action = entry(menu, form, caption, handler, shortcut);
  action->setCheckable(true);
  return action;
}

// The new menu is created as a child of `parent`. This is what lets setMenuStyle find every
// submenu through findChildren and restyle it together with its top menu.
QMenu* submenu(QMenu* parent, const char* caption) {
  return parent->addMenu(QString::fromUtf8(caption));
}

}  // namespace

// Uses StatusBar1, SpeedBar1, SpeedItem, the big buttons, the radio buttons, watcher_ and
// diskCleaner_, so the widgets and both controllers must exist before this runs. The top-level
// menus appear in the bar in the order they are added here.
void TMainForm::buildMenus() {
  QMenuBar* bar = menuBar();

  QMenu* info = bar->addMenu("&Informace");
  // Shares its handler with the fifth big button and with the pop-up menu's "Obnovit informace".
  entry(info, this, "&Obnovit", &TMainForm::ToolbarButton975Click, "Ctrl+O");
  entry(info, this, "&Detailní informace", &TMainForm::ToolbarButton974Click, "Ctrl+I");
  // This entry runs the watcher controller, not the window. It owns Ctrl+C, which the "Výběr"
  // submenu below therefore leaves unbound.
  entry(info, watcher_, "Provést kontrolu systému", &WatcherController::checkNow, "Ctrl+C");
  info->addSeparator();
  // The program is ended through the window's own handler rather than by closing the main window.
  entry(info, this, "&Konec", &TMainForm::Konec1Click, "Alt+X");

  QMenu* disk = bar->addMenu("&Disk");
  entry(disk, this, "&Kontrolovat vybrané jednotky", &TMainForm::ToolbarButton971Click, "Ctrl+K");
  entry(disk, this, "&Defragmentovat vybrané jednotky", &TMainForm::ToolbarButton972Click,
        "Ctrl+D");
  entry(disk, this, "&Procházet vybrané jednotky", &TMainForm::ToolbarButton973Click, "Ctrl+E");
  disk->addSeparator();
  // Runs the same handler as the first tool-bar item and the scan tray icon's default entry.
  entry(disk, this, "K&ontrolovat všechny místní jednotky", &TMainForm::ScanAllMClick);
  entry(disk, this, "D&efragmentovat všechny místní jednotky", &TMainForm::DefragAllMClick);
  disk->addSeparator();
  entry(disk, this, "Spustit Sc&an utilitu bez parametrů", &TMainForm::RunScanNoParClick);
  entry(disk, this, "Spustit Defra&g utilitu bez parametrů", &TMainForm::RunDefragNoParClick);
  entry(disk, this, "Spustit přehrávač &CD", &TMainForm::SpustitCDPlayerClick);
  disk->addSeparator();
  // Floppy drive A: gets a submenu that runs the same three operations as the big buttons, each
  // with a handler of its own.
  QMenu* floppy = submenu(disk, "Floppy disk &A:");
  entry(floppy, this, "&Kontrolovat", &TMainForm::FloppyAScanClick);
  entry(floppy, this, "&Defragmentovat", &TMainForm::FloppyADefragClick);
  entry(floppy, this, "&Procházet", &TMainForm::FloppyAExploreClick);
  // Each network entry has its own handler and its own Ctrl shortcut.
  QMenu* network = submenu(disk, "&Síťové jednotky");
  entry(network, this, "&Připojit síťovou jednotku", &TMainForm::PipojitsovoujednotkuClick,
        "Ctrl+J");
  entry(network, this, "&Zachytit zásuvku pro tisk", &TMainForm::ZachytitzsuvkuprotiskClick,
        "Ctrl+L");
  QMenu* selection = submenu(disk, "Výbě&r");
  entry(selection, this, "Vybrat &místní jednotky", &TMainForm::SelectLocalClick, "Ctrl+M");
  entry(selection, this, "Vybrat &síťové jednotky", &TMainForm::SelectNetworkClick, "Ctrl+S");
  // Ctrl+C belongs to "Provést kontrolu systému", the first entry in menu order that has it;
  // a second binding would make the key ambiguous and run neither.
  entry(selection, this, "Vybrat jednotky &CD ROM", &TMainForm::SelectCdRomClick);
  entry(selection, this, "Vybrat &výměnné jednotky", &TMainForm::SelectRemovableClick, "Ctrl+V");
  selection->addSeparator();
  entry(selection, this, "&Invertovat výběr", &TMainForm::InvertSelectionClick);
  entry(selection, this, "Vybrat všech&ny jednotky", &TMainForm::SelectAllClick);
  selection->addSeparator();
  entry(selection, this, "&Zrušit výběr", &TMainForm::ClearSelectionClick);

  QMenu* tools = bar->addMenu("Ná&stroje");
  // Both tool entries run controller slots. The dialogs they open are handled outside the window.
  entry(tools, watcher_, "Hlídání systému", &WatcherController::openSetup);
  entry(tools, diskCleaner_, "Disk Cleaner", &DiskCleanController::openDialog);

  QMenu* options = bar->addMenu("&Nastavení");
  // Each check entry is kept in a member, so the setters (setStatusBarShown and the rest) can keep
  // its mark in step with the setting they store.
  AlwaysOnTopM = checkEntry(options, this, "&Vždy navrchu", &TMainForm::AlwaysOnTopClick, "Ctrl+T");
  // Despite its name, HideInf is checked while the status bar is shown; setStatusBarShown sets it
  // to `shown`.
  HideInf = checkEntry(options, this, "Informační lišta", &TMainForm::StatusBarClick, "Ctrl+H");
  AutoRefresh = checkEntry(options, this, "&Automatická obnova informací",
                           &TMainForm::AutoRefreshClick, "Ctrl+A");
  FlatButtonsM =
      checkEntry(options, this, "Plochá tlačítka", &TMainForm::FlatButtonsClick, "Ctrl+P");
  // HideSpeedBarMM and HideSpeedBarM, in the tool bar's pop-up menu, run the same handler;
  // setSpeedBarShown sets both marks, so neither menu shows a stale state.
  HideSpeedBarMM = checkEntry(options, this, "SpeedBar", &TMainForm::SpeedBarClick, "Ctrl+B");
  options->addSeparator();
  entry(options, this, "Konfigurovat...", &TMainForm::ConfigureClick);
  // The first marks match both bars being visible as made; the stored settings change them later
  // only through the setters.
  HideInf->setChecked(true);
  HideSpeedBarMM->setChecked(true);

  QMenu* help = bar->addMenu("Nápo&věda");
  entry(help, this, "&Obsah...", &TMainForm::HelpContentsClick);
  entry(help, this, "Jak používat nápovědu...", &TMainForm::HelpOnHelpClick);
  help->addSeparator();
  entry(help, this, "O &aplikaci...", &TMainForm::AboutClick);

  // The window's pop-up menu (right click where no other menu is).
  PopupMenu = new QMenu(this);
  // Each pop-up submenu is a child of PopupMenu, so setMenuStyle also reaches these submenus when
  // it restyles PopupMenu.
  QMenu* pDisks = submenu(PopupMenu, "&Disky");
  entry(pDisks, this, "&Kontrolovat vybrané", &TMainForm::ToolbarButton971Click);
  entry(pDisks, this, "&Defragmentovat vybrané", &TMainForm::ToolbarButton972Click);
  entry(pDisks, this, "&Procházet vybrané", &TMainForm::ToolbarButton973Click);
  pDisks->addSeparator();
  entry(pDisks, this, "Kontrolovat všechny jednotky", &TMainForm::ScanAllMClick);
  entry(pDisks, this, "D&efragmentovat všechny jednotky", &TMainForm::DefragAllMClick);
  QMenu* pInfo = submenu(PopupMenu, "&Informace");
  entry(pInfo, this, "&Detailní informace", &TMainForm::ToolbarButton974Click);
  entry(pInfo, this, "&Obnovit informace", &TMainForm::ToolbarButton975Click);
  // Repeats the main menu's check entry without the shortcut. Binding the key twice would make it
  // ambiguous.
  entry(pInfo, watcher_, "&Provést kontrolu systému", &WatcherController::checkNow);
  QMenu* pSelect = submenu(PopupMenu, "&Výběr");
  entry(pSelect, this, "Vybrat &místní jednotky", &TMainForm::SelectLocalClick);
  entry(pSelect, this, "Vybrat &síťové jednotky", &TMainForm::SelectNetworkClick);
  entry(pSelect, this, "Vybrat jednotky &CD-ROM", &TMainForm::SelectCdRomClick);
  entry(pSelect, this, "Vybrat &výměnné jednotky", &TMainForm::SelectRemovableClick);
  pSelect->addSeparator();
  entry(pSelect, this, "&Invertovat výběr jednotek", &TMainForm::InvertSelectionClick);
  entry(pSelect, this, "Vybrat všech&ny jednotky", &TMainForm::SelectAllClick);
  pSelect->addSeparator();
  entry(pSelect, this, "&Zrušit výběr jednotek", &TMainForm::ClearSelectionClick);
  QMenu* pTools = submenu(PopupMenu, "&Nástroje");
  entry(pTools, watcher_, "&Hlídání systému", &WatcherController::openSetup);
  entry(pTools, diskCleaner_, "&ZodeRarodev", &DiskCleanController::openDialog);
  QMenu* pRun = submenu(PopupMenu, "&Spustit");
  entry(pRun, this, "Scanovací nástroj (bez parametrů)", &TMainForm::RunScanNoParClick);
  entry(pRun, this, "Defragmentovací nástroj (bez parametrů)", &TMainForm::RunDefragNoParClick);
  entry(pRun, this, "Přehrávač CD", &TMainForm::SpustitCDPlayerClick);
  QMenu* pFloppy = submenu(PopupMenu, "Floppy A:");
  entry(pFloppy, this, "Kontrolovat", &TMainForm::FloppyAScanClick);
  entry(pFloppy, this, "Defragmentovat", &TMainForm::FloppyADefragClick);
  entry(pFloppy, this, "Procházet", &TMainForm::FloppyAExploreClick);
  PopupMenu->addSeparator();
  entry(PopupMenu, this, "&Konfigurovat", &TMainForm::ConfigureClick);

  // The status bar's pop-up menu holds a single entry, which hides the bar.
  StatusBarMenu = new QMenu(this);
  entry(StatusBarMenu, this, "Schovat lištu", &TMainForm::HideStatusBarClick);
  // With CustomContextMenu the bar emits its position in its own coordinates, hence the
  // mapToGlobal before popup.
  StatusBar1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(StatusBar1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { StatusBarMenu->popup(StatusBar1->mapToGlobal(at)); });

  SpeedBarMenu = new QMenu(this);
  HideSpeedBarM = checkEntry(SpeedBarMenu, this, "SpeedBar", &TMainForm::SpeedBarClick);
  ShowSpeedHintsM =
      checkEntry(SpeedBarMenu, this, "Zobrazovat nápovědu", &TMainForm::SpeedHintsClick);
  FlatSpeedButtonsM =
      checkEntry(SpeedBarMenu, this, "Plochá tlačítka", &TMainForm::FlatSpeedButtonsClick);
  // All three tool-bar marks start checked: the bar is shown, its hints are on and its buttons are
  // flat.
  HideSpeedBarM->setChecked(true);
  ShowSpeedHintsM->setChecked(true);
  FlatSpeedButtonsM->setChecked(true);
  // The same CustomContextMenu arrangement as the status bar, with its own menu.
  SpeedBar1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(SpeedBar1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { SpeedBarMenu->popup(SpeedBar1->mapToGlobal(at)); });

  // Buttons, tool-bar items, the unit frame and the list.
  connect(RxSpeedButton1, &QPushButton::clicked, this, &TMainForm::ToolbarButton971Click);
  // All five big buttons run the same handlers as the matching "Disk" and "Informace" entries.
  connect(RxSpeedButton2, &QPushButton::clicked, this, &TMainForm::ToolbarButton972Click);
  connect(RxSpeedButton3, &QPushButton::clicked, this, &TMainForm::ToolbarButton973Click);
  connect(RxSpeedButton4, &QPushButton::clicked, this, &TMainForm::ToolbarButton974Click);
  connect(RxSpeedButton5, &QPushButton::clicked, this, &TMainForm::ToolbarButton975Click);
  // Tool-bar items 0 to 5 follow the icon order made in buildWidgets. Items 2 to 4 go to the
  // controllers, the other three to the window.
  connect(SpeedItem[0], &QAction::triggered, this, &TMainForm::ScanAllMClick);
  connect(SpeedItem[1], &QAction::triggered, this, &TMainForm::DefragAllMClick);
  connect(SpeedItem[2], &QAction::triggered, watcher_, &WatcherController::checkNow);
  connect(SpeedItem[3], &QAction::triggered, watcher_, &WatcherController::openSetup);
  connect(SpeedItem[4], &QAction::triggered, diskCleaner_, &DiskCleanController::openDialog);
  connect(SpeedItem[5], &QAction::triggered, this, &TMainForm::ConfigureClick);
  // All three unit radio buttons share one handler. QAbstractButton::clicked fires on user clicks
  // and not on setChecked, so setting a radio from the settings does not run it.
  for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3}) {
    connect(radio, &QRadioButton::clicked, this, &TMainForm::RadioButton1Click);
  }
  connect(CheckBox1, &QCheckBox::clicked, this, &TMainForm::CheckBox1Click);
  // A double click on a drive line runs the window's handler. A single click only changes the
  // selection.
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TMainForm::ListBox1DblClick);
}

// Builds three tray icons, each with its own menu. The menus and icons are children of the window
// and last as long as it does.
void TMainForm::buildTray() {
  auto makeIcon = [this](const char* tooltip, QMenu* menu, ProgramIconKind kind) {
    // The icon is parented to the window, so the window's destruction takes it down.
    auto* tray = new QSystemTrayIcon(ProgramIcon(kind), this);
    tray->setToolTip(QString::fromUtf8(tooltip));
    // The menu stays owned by the window; the tray icon only shows it on the system's context-menu
    // click.
    tray->setContextMenu(menu);
    // A double click runs the menu's default entry when it is enabled.
    connect(tray, &QSystemTrayIcon::activated, this,
            [menu](QSystemTrayIcon::ActivationReason reason) {
              // The default entry is looked up at each activation, so later changes to it take
              // effect without reconnecting.
              QAction* chosen = menu->defaultAction();
              // Single clicks and context clicks do nothing here, and a disabled default entry is
              // not run.
              if (reason == QSystemTrayIcon::DoubleClick && chosen && chosen->isEnabled()) {
                chosen->trigger();
              }
            });
    return tray;
  };

  // The program's tray menu holds disk actions, tools, configuration and the show and quit
  // entries.
  QuarlIconMenu = new QMenu(this);
  QMenu* disks = submenu(QuarlIconMenu, "Disky");
  entry(disks, this, "Kontroluj všechny jednotky", &TMainForm::ScanAllMClick);
  entry(disks, this, "Defragmentuj všechny jednotky", &TMainForm::DefragAllMClick);
  disks->addSeparator();
  QMenu* floppy = submenu(disks, "Floppy A:");
  entry(floppy, this, "Kontrolovat", &TMainForm::FloppyAScanClick);
  entry(floppy, this, "Defragmentovat", &TMainForm::FloppyADefragClick);
  entry(floppy, this, "Procházet", &TMainForm::FloppyAExploreClick);
  QMenu* info = submenu(QuarlIconMenu, "Informace");
  entry(info, this, "Detailní informace", &TMainForm::ToolbarButton974Click);
  // This entry goes to the watcher controller, the rest of the "Informace" submenu to the window.
  entry(info, watcher_, "Provést kontrolu systému", &WatcherController::checkNow);
  QMenu* tools = submenu(QuarlIconMenu, "Nástroje");
  entry(tools, watcher_, "Hlídání systému", &WatcherController::openSetup);
  entry(tools, diskCleaner_, "ZodeRarodev", &DiskCleanController::openDialog);
  QMenu* run = submenu(QuarlIconMenu, "Spustit");
  entry(run, this, "Scanovací nástroj bez parametrů", &TMainForm::RunScanNoParClick);
  entry(run, this, "Defragmentovací nástroj bez parametrů", &TMainForm::RunDefragNoParClick);
  entry(run, this, "Přehrávač hudebních CD", &TMainForm::SpustitCDPlayerClick);
  QuarlIconMenu->addSeparator();
  entry(QuarlIconMenu, this, "Konfigurovat Tarnwick95", &TMainForm::ConfigureClick);
  QuarlIconMenu->addSeparator();
  QAction* show = entry(QuarlIconMenu, this, "Zobrazit Tarnwick95", &TMainForm::Zobrazit1Click);
  // A bold copy of the entry's own font marks the default entry. The same copy is reused below for
  // the scan and defrag defaults.
  QFont bold = show->font();
  bold.setBold(true);
  show->setFont(bold);
  // Makes "Zobrazit Tarnwick95" the entry that a double click on the tray icon runs.
  QuarlIconMenu->setDefaultAction(show);
  entry(QuarlIconMenu, this, "Ukončit Tarnwick95", &TMainForm::CloseQuarlClick);
  // The icon is created only after its menu and default entry are complete.
  QuarlIcon = makeIcon("Finwold's Tarnwick95", QuarlIconMenu, ProgramIconKind::Program);

  ScanIconMenu = new QMenu(this);
  QAction* scan =
      entry(ScanIconMenu, this, "Scanovat vše nastaveným nástrojem", &TMainForm::ScanAllMClick);
  entry(ScanIconMenu, this, "Scanovat vše Win95 ScanDiskem", &TMainForm::ScanAllWith95TrayClick);
  entry(ScanIconMenu, this, "Scanovat vše externím nástrojem", &TMainForm::ScanAllWithExtTrayClick);
  // Reuses the bold font from the program's tray menu, so all three default entries look alike.
  scan->setFont(bold);
  ScanIconMenu->setDefaultAction(scan);
  ScanIcon = makeIcon("Quarl95 - QuickScan", ScanIconMenu, ProgramIconKind::Scan);

  DefragIconMenu = new QMenu(this);
  // This mirrors the scan icon: the default entry runs the same handler as "Defragmentovat všechny
  // místní jednotky".
  QAction* defrag = entry(DefragIconMenu, this, "Defragmentovat vše nastaveným nástrojem",
                          &TMainForm::DefragAllMClick);
  entry(DefragIconMenu, this, "Defragmentovat vše Win95 Defragem",
        &TMainForm::DefragAll95TrayClick);
  entry(DefragIconMenu, this, "Defragmentovat vše externím nástrojem",
        &TMainForm::DefragAllExtTrayClick);
  defrag->setFont(bold);
  DefragIconMenu->setDefaultAction(defrag);
  // Each icon shows its own kind of program icon and its own tool tip.
  DefragIcon = makeIcon("Quarl95 - QuickDefrag", DefragIconMenu, ProgramIconKind::Defrag);
}
