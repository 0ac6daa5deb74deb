/*
 * Builds the ZodeRarodev dialog by hand at fixed geometry: three tab pages, a drive panel and
 * three bottom buttons. Every control is then bound to a member of app.settings and filled from
 * it. Each showing reloads the controls and the drive list, picks drives by the auto-select
 * settings and renames the group boxes through FormActivate. The list's lines map by index to
 * DriveMap and to the shownDrives_ snapshot. Before a search, followDrives compares them with the
 * inventory of now and refills the list if needed. Closing goes through reject, which writes the
 * settings files and re-enables the main window.
 */
#include "ui/TDiskClean.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include "cleaner/ChooserStart.h"
#include "cleaner/TempDir.h"
#include "core/DriveInventory.h"
#include "core/Help.h"
#include "platform/Drives.h"
#include "ui/FixedGeometry.h"
#include "ui/KeptChoosers.h"
#include "ui/MainWindowLink.h"
#include "ui/TCleanDefine.h"
#include "ui/TInfoBox.h"
#include "ui/TextFit.h"

namespace {

// The client area as made; the font and the group names can make it larger.
constexpr QSize kMadeSize(491, 265);

// Captions the form gives the six group boxes; FormActivate replaces them by the group names.
const char* const kFormGroupCaptions[8] = {nullptr,
                                           "Odkládací adresář(e)",
                                           "BackUp files",
                                           "ReadMe files",
                                           "Old Autoexecs && Configs",
                                           "User 1",
                                           "User 2",
                                           "User 3"};

// The default height of 25 suits the bottom buttons; the drive panel passes 23 for its five
// stacked buttons.
QPushButton* makeButton(const char* caption, QWidget* parent, int x, int y, int w, int h = 25) {
  return PlacedButton(caption, parent, x, y, w, h);
}

// Labels are always 17 pixels high; only the width varies, 120 by default.
QLabel* makeLabel(const char* caption, QWidget* parent, int x, int y, int w = 120) {
  return Placed<QLabel>(caption, parent, x, y, w, 17);
}

// The range is set before any value, so a later setValue from loadControls is clamped to it; for
// example, 0 stored for SpinEdit3 becomes 1.
QSpinBox* makeSpin(QWidget* parent, int minimum, int maximum, int x, int y, int w) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(minimum, maximum);
  spin->setGeometry(x, y, w, 22);
  return spin;
}

}  // namespace

// Order matters: the widgets must exist before bindControls connects them, and the bindings must
// exist before loadControls, which relies on loading_ to hold some writes back.
TDiskClean::TDiskClean(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName("TDiskClean");
  setWindowTitle(QStringLiteral("ZodeRarodev (Čištění disků)"));
  // This is only the starting size; fitToTexts sets a possibly larger fixed size on each
  // activation.
  setFixedSize(kMadeSize);

  PageControl1 = new QTabWidget(this);
  PageControl1->setGeometry(4, 4, 300, 226);
  // The pages are created without a parent; addTab reparents them to the tab widget, which then
  // owns them.
  TabSheet1 = new QWidget;
  TabSheet2 = new QWidget;
  TabSheet3 = new QWidget;
  PageControl1->addTab(TabSheet1, QStringLiteral("Odpadky"));
  PageControl1->addTab(TabSheet2, QStringLiteral("Velké soubory"));
  PageControl1->addTab(TabSheet3, QStringLiteral("Dvojníci"));

  buildOddsPage();
  buildBigFilesPage();
  buildTwinsPage();
  buildDrivePanel();

  BitBtn3 = makeButton("&Konfigurovat", this, 4, 236, 110);
  BitBtn2 = makeButton("&Nápověda", this, 300, 236, 90);
  BitBtn1 = makeButton("Zavřít", this, 397, 236, 90);

  // Opens in a folder that has just answered (ChooserStart.h).
  chooseFolder = [this] {
    return ChooseFolder(this, QStringLiteral("Určete adresář přo čištění..."),
                        QString::fromStdString(cleaner::ChooserStart(app_.platform)));
  };

  bindControls();
  loadControls();
  PageControl1->setCurrentIndex(0);
  // Called directly because the first addTab already made page 0 current, so setCurrentIndex(0)
  // emits no currentChanged signal and the default buttons would otherwise stay unset.
  PageControl1Change();
}

TDiskClean::~TDiskClean() = default;

DiskCleanLink* DiskCleanOf(AppContext& app) { return app.diskClean; }

void TDiskClean::buildOddsPage() {
  GroupBox2 = Placed<QGroupBox>("Soubory pro čistění", TabSheet1, 6, 4, 282, 138);
  // Box i sits at y = 18 + (i − 1) × 17, so box 7 lands at 120, inside the 138-high frame. Index 0
  // of CheckBox and of the captions is unused.
  for (int i = 1; i <= 7; ++i) {
    CheckBox[i] =
        Placed<QCheckBox>(kFormGroupCaptions[i], GroupBox2, 10, 18 + (i - 1) * 17, 264, 17);
  }
  Button6 = makeButton("&Start hledání odpadků", TabSheet1, 6, 148, 282);
  Button7 = makeButton("&Definice vlastních masek souborů", TabSheet1, 6, 176, 282);
  connect(Button6, &QPushButton::clicked, this, &TDiskClean::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &TDiskClean::Button7Click);
}

void TDiskClean::buildBigFilesPage() {
  GroupBox3 = Placed<QGroupBox>("Styl hledání souborů", TabSheet2, 6, 4, 282, 138);
  RadioButton3 =
      Placed<QRadioButton>("Hledej všechny soubory větší jak", GroupBox3, 10, 18, 264, 17);
  SpinEdit1 = makeSpin(GroupBox3, 0, 99999, 28, 38, 72);
  Label2 = makeLabel("MB", GroupBox3, 104, 41, 24);
  SpinEdit3 = makeSpin(GroupBox3, 1, 999, 132, 38, 56);
  label10 = makeLabel("kB", GroupBox3, 192, 41, 24);
  RadioButton4 = Placed<QRadioButton>("Najdi", GroupBox3, 10, 68, 60, 17);
  SpinEdit2 = makeSpin(GroupBox3, 1, 9999, 72, 65, 64);
  Label3 = makeLabel("největších souborů", GroupBox3, 140, 68, 136);
  RadioButton5 =
      Placed<QRadioButton>("Vyhledej všechny soubory a seřaď je", GroupBox3, 10, 94, 264, 17);
  Label4 = makeLabel("podle velikosti (od největšího)", GroupBox3, 28, 112, 240);
  Button9 = makeButton("&Start hledání souborů", TabSheet2, 6, 148, 282);

  // The ids 0, 1 and 2 are the values stored in settings.bigSelection; loadControls looks the
  // checked button up by that id.
  bigStyle_ = new QButtonGroup(this);
  bigStyle_->addButton(RadioButton3, 0);
  bigStyle_->addButton(RadioButton4, 1);
  bigStyle_->addButton(RadioButton5, 2);

  // A click into a number (or onto its text) chooses the style the number belongs to.
  for (QWidget* target : {static_cast<QWidget*>(SpinEdit1), static_cast<QWidget*>(SpinEdit3),
                          static_cast<QWidget*>(SpinEdit2), static_cast<QWidget*>(Label3),
                          static_cast<QWidget*>(Label4)}) {
    target->installEventFilter(this);
    // A press inside a spin box's text area reaches its inner line edit, not the spin box, so the
    // edit is watched too. Labels have no such child, and findChild returns null for them.
    if (auto* edit = target->findChild<QLineEdit*>()) edit->installEventFilter(this);
  }
  connect(Button9, &QPushButton::clicked, this, &TDiskClean::Button9Click);
}

void TDiskClean::buildTwinsPage() {
  GroupBox6 = Placed<QGroupBox>("Při hledání brát ohled na", TabSheet3, 6, 4, 282, 88);
  CheckBox12 = Placed<QCheckBox>("Jméno souboru", GroupBox6, 10, 18, 264, 17);
  // The name always counts in the twin search, so the box cannot be changed by hand. Only
  // showTwinNameBoxes changes its check, and no setting is bound to it.
  CheckBox12->setChecked(true);
  CheckBox12->setEnabled(false);
  CheckBox15 = Placed<QCheckBox>("Rozlišovat velká/malá písmena", GroupBox6, 28, 34, 246, 17);
  CheckBox13 = Placed<QCheckBox>("Délku souboru", GroupBox6, 10, 50, 264, 17);
  CheckBox14 = Placed<QCheckBox>("Datum a čas poslední změny souboru", GroupBox6, 10, 66, 264, 17);

  GroupBox7 = Placed<QGroupBox>("Za dvojníky považovat soubory", TabSheet3, 6, 96, 282, 52);
  RadioButton6 = Placed<QRadioButton>("Na libovolných discích", GroupBox7, 10, 16, 264, 17);
  RadioButton7 = Placed<QRadioButton>("Pouze na jednom disku", GroupBox7, 10, 32, 264, 17);

  StartDuplicates = makeButton("Start hledání dvojníků", TabSheet3, 6, 154, 282);
  connect(StartDuplicates, &QPushButton::clicked, this, &TDiskClean::StartDuplicatesClick);
  // The content respect, below the start button where the page has room: the controls
  // above keep their places.
  CheckBox16 = Placed<QCheckBox>("Stejný obsah", TabSheet3, 12, 182, 112, 17);
  CheckBox17 = Placed<QCheckBox>("Jména nerozhodují", TabSheet3, 130, 182, 156, 17);
}

void TDiskClean::buildDrivePanel() {
  GroupBox1 = Placed<QGroupBox>("Jednotky", this, 310, 4, 177, 226);
  ListBox1 = new QListWidget(GroupBox1);
  // The four selection buttons stand one below the other at the frame's full width: side by
  // side, today's desktop fonts cut their captions.
  ListBox1->setGeometry(8, 18, 161, 60);
  // Extended selection lets Ctrl and Shift clicks pick several drives for one search.
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Label1 = makeLabel("Výběr:", GroupBox1, 8, 80, 100);
  Button2 = makeButton("Všechny &místní", GroupBox1, 8, 97, 161, 23);
  Button3 = makeButton("Všechny &výměnné", GroupBox1, 8, 122, 161, 23);
  Button4 = makeButton("Všechny síť&ové", GroupBox1, 8, 147, 161, 23);
  Button5 = makeButton("Žádné j&ednotky", GroupBox1, 8, 172, 161, 23);
  // Shown only on page "Odpadky" (see PageControl1Change), because the custom folder runs the
  // standard clean.
  Button1 = makeButton("Vlastní...", GroupBox1, 8, 197, 161, 23);
  connect(Button1, &QPushButton::clicked, this, &TDiskClean::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TDiskClean::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TDiskClean::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TDiskClean::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TDiskClean::Button5Click);
}

// Every control writes its settings member the moment it changes. While loadControls()
// fills them the writes are held back, so a half-loaded state never reaches the settings.
void TDiskClean::bindControls() {
  core::Settings& s = app_.settings;
  for (int i = 1; i <= 7; ++i)
    connect(CheckBox[i], &QCheckBox::toggled, this, &TDiskClean::CheckBox1Click);
  // The spin bindings do not check loading_, so loadControls' setValue writes the value back at
  // once, clamped to the spin box's range.
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [&s](int v) { s.biggerThanMB = v; });
  connect(SpinEdit3, &QSpinBox::valueChanged, this, [&s](int v) { s.biggerThanKB = v; });
  connect(SpinEdit2, &QSpinBox::valueChanged, this, [&s](int v) { s.greaterFilesCount = v; });
  // idToggled fires for the button losing its check and for the one gaining it; only the gaining
  // id is stored. Nothing is stored during loading, while loadControls briefly leaves all three
  // unchecked.
  connect(bigStyle_, &QButtonGroup::idToggled, this, [this, &s](int id, bool checked) {
    if (checked && !loading_) s.bigSelection = id;
  });
  connect(CheckBox15, &QCheckBox::toggled, this, [&s](bool on) { s.twinsCaseSensitive = on; });
  connect(CheckBox13, &QCheckBox::toggled, this, [&s](bool on) { s.twinsCheckLength = on; });
  connect(CheckBox14, &QCheckBox::toggled, this, [&s](bool on) { s.twinsCheckDate = on; });
  connect(CheckBox16, &QCheckBox::toggled, this, [this, &s](bool on) {
    s.twinsCheckContent = on;
    showTwinNameBoxes();
  });
  connect(CheckBox17, &QCheckBox::toggled, this, [this, &s](bool on) {
    s.twinsAnyName = on;
    showTwinNameBoxes();
  });
  // RadioButton7 needs no binding: the two buttons share GroupBox7 and are mutually exclusive, so
  // RadioButton6's toggled state alone gives the setting.
  connect(RadioButton6, &QRadioButton::toggled, this, [this, &s](bool on) {
    if (!loading_) s.twinsOnDifferentDrives = on;
  });

  connect(PageControl1, &QTabWidget::currentChanged, this, &TDiskClean::PageControl1Change);
  connect(BitBtn1, &QPushButton::clicked, this, &TDiskClean::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TDiskClean::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TDiskClean::BitBtn3Click);
}

void TDiskClean::loadControls() {
  const core::Settings& s = app_.settings;
  loading_ = true;
  for (int i = 1; i <= 7; ++i) {
    // Blocking each box keeps CheckBox1Click from running seven times on partial state; it runs
    // once at the end, after loading_ is cleared.
    QSignalBlocker block(CheckBox[i]);
    CheckBox[i]->setChecked(s.groupChecked[i - 1]);
  }
  SpinEdit1->setValue(s.biggerThanMB);
  SpinEdit3->setValue(s.biggerThanKB);
  SpinEdit2->setValue(s.greaterFilesCount);
  // A style outside 0..2 checks none of the three buttons.
  bigStyle_->setExclusive(false);
  for (QAbstractButton* button : bigStyle_->buttons()) button->setChecked(false);
  if (QAbstractButton* button = bigStyle_->button(s.bigSelection)) button->setChecked(true);
  bigStyle_->setExclusive(true);
  CheckBox15->setChecked(s.twinsCaseSensitive);
  CheckBox13->setChecked(s.twinsCheckLength);
  CheckBox14->setChecked(s.twinsCheckDate);
  CheckBox16->setChecked(s.twinsCheckContent);
  CheckBox17->setChecked(s.twinsAnyName);
  // Called directly because toggled fires only on a change; if the boxes already held the loaded
  // states, no handler would update the dependent boxes.
  showTwinNameBoxes();
  RadioButton6->setChecked(s.twinsOnDifferentDrives);
  RadioButton7->setChecked(!s.twinsOnDifferentDrives);
  loading_ = false;
  CheckBox1Click();
}

// The click of any of the seven group boxes: the boxes are the state, the settings and the
// groups' Checked flags follow them.
void TDiskClean::CheckBox1Click() {
  if (loading_) return;
  // Box i goes to groupChecked[i − 1]. Box 1 belongs to no clean group, so it is kept only there.
  for (int i = 1; i <= 7; ++i) app_.settings.groupChecked[i - 1] = CheckBox[i]->isChecked();
  // Boxes 2 to 7 drive groups 0 to 5; for example, CheckBox[2] sets cleanGroups[0].Checked.
  for (int g = 0; g < 6; ++g) app_.settings.cleanGroups[g].Checked = CheckBox[g + 2]->isChecked();
}

// Runs on each showing and each activation, so renamed groups appear at once. It refits afterwards
// because a group name may be wider than its box.
void TDiskClean::FormActivate() {
  for (int g = 0; g < 6; ++g)
    CheckBox[g + 2]->setText(QString::fromStdString(app_.settings.cleanGroups[g].Name));
  fitToTexts();
}

// Example: with "Stejný obsah" off, CheckBox17 is disabled but keeps its check, anyName is false,
// "Jméno souboru" shows checked and the case box is enabled.
void TDiskClean::showTwinNameBoxes() {
  const bool content = CheckBox16->isChecked();
  const bool anyName = content && CheckBox17->isChecked();
  CheckBox17->setEnabled(content);
  CheckBox12->setChecked(!anyName);
  CheckBox15->setEnabled(!anyName);
}

// The fit always starts from kMadeSize, so the dialog can grow or shrink back as the texts change.
void TDiskClean::fitToTexts() { setFixedSize(FitToTexts(this, kMadeSize)); }

void TDiskClean::PageControl1Change() {
  const int page = PageControl1->currentIndex();
  Button1->setVisible(page == 0);
  // Each page has its own default button.
  Button6->setDefault(page == 0);
  Button9->setDefault(page == 1);
  StartDuplicates->setDefault(page == 2);
}

// The returned indices are used directly as indices into DriveMap.
std::vector<int> TDiskClean::selectedLines() const {
  std::vector<int> lines;
  for (int i = 0; i < ListBox1->count(); ++i)
    if (ListBox1->item(i)->isSelected()) lines.push_back(i);
  return lines;
}

void TDiskClean::fillDriveList() {
  ListBox1->clear();
  // Each line's record indexes app_.inventory.Disks directly. A copy of that record goes into
  // shownDrives_, so a later rebuild of Disks can be compared against what the user saw.
  DriveMap = drives::CleanDriveList(app_.inventory);
  shownDrives_.clear();
  for (const drives::CleanDriveLine& line : DriveMap) {
    const core::DriveInfo& drive = app_.inventory.Disks[static_cast<std::size_t>(line.record)];
    shownDrives_.push_back(drive);
    // A drive C: with the volume label "System" shows as "C: (System)".
    ListBox1->addItem(QString(QChar(drive.Letter)) + ": (" +
                      QString::fromStdString(drive.VolumeLabel) + ")");
  }
}

// The lines keep their drives by record number in Disks, and the searches take the drives'
// letters: after a rebuild of Disks (the main window's refresh) a record number can describe
// another drive, and before one a letter can name another drive already.
void TDiskClean::followDrives() {
  // The main window may rebuild Disks here, so the drive list of now is computed only afterwards.
  if (MainWindowOf(app_)) MainWindowOf(app_)->refreshIfDrivesMoved();
  const std::vector<drives::CleanDriveLine> now = drives::CleanDriveList(app_.inventory);
  // The list counts as unchanged only if the line counts agree and every line keeps its record,
  // kind, letter, directory and volume label.
  bool same = now.size() == DriveMap.size() && now.size() == shownDrives_.size();
  for (std::size_t i = 0; same && i < now.size(); ++i) {
    const core::DriveInfo& drive = app_.inventory.Disks[static_cast<std::size_t>(now[i].record)];
    same = now[i].record == DriveMap[i].record && now[i].kind == DriveMap[i].kind &&
           drive.Letter == shownDrives_[i].Letter && drive.Directory == shownDrives_[i].Directory &&
           drive.VolumeLabel == shownDrives_[i].VolumeLabel;
  }
  if (same) return;

  // The selection is read before fillDriveList clears the list.
  std::vector<bool> wasSelected;
  for (int i = 0; i < ListBox1->count(); ++i)
    wasSelected.push_back(ListBox1->item(i)->isSelected());
  const std::vector<bool> carried = core::CarrySelection(shownDrives_, wasSelected, app_.inventory);
  fillDriveList();
  for (int i = 0; i < ListBox1->count() && i < static_cast<int>(DriveMap.size()); ++i) {
    // The carried flag for a line is read at position record − 1, and only where carried is long
    // enough.
    const std::size_t inventoryLine = static_cast<std::size_t>(DriveMap[i].record - 1);
    if (inventoryLine < carried.size() && carried[inventoryLine])
      ListBox1->item(i)->setSelected(true);
  }
  // Recomputed only when the drives changed; otherwise the value from the showing stays.
  TempDir = cleaner::ComputeTempDir(app_.platform);
}

void TDiskClean::selectLinesOfGroup(drives::DriveGroup group) {
  // Adds to the selection without clearing it, so "místní" then "výměnné" leaves both kinds
  // selected.
  for (int i = 0; i < ListBox1->count() && i < static_cast<int>(DriveMap.size()); ++i)
    if (drives::InDriveGroup(DriveMap[i].kind, group)) ListBox1->item(i)->setSelected(true);
}

void TDiskClean::Button2Click() { selectLinesOfGroup(drives::DriveGroup::Local); }
void TDiskClean::Button3Click() { selectLinesOfGroup(drives::DriveGroup::Removable); }
void TDiskClean::Button4Click() { selectLinesOfGroup(drives::DriveGroup::Network); }
void TDiskClean::Button5Click() { ListBox1->clearSelection(); }

// Re-enables the main window even when it is not brought to the front.
void TDiskClean::giveMainWindowBack(bool toFront) {
  MainWindowLink* main = MainWindowOf(app_);
  if (!main) return;
  main->widget()->setEnabled(true);
  if (!toFront) return;
  main->widget()->raise();
  main->widget()->activateWindow();
}

void TDiskClean::Button7Click() {
  // Shown without blocking this dialog. If no TCleanDefine exists, the click does nothing.
  if (app_.cleanDefine) app_.cleanDefine->show();
}

// "Zavřít" is the cancel button: it closes the dialog like Esc and the close box do.
void TDiskClean::BitBtn1Click() { reject(); }

void TDiskClean::BitBtn2Click() { core::OpenHelp(app_.platform, "TDiskClean", 1); }

// The configuration dialog, placed beside this dialog, opens at its page "ZodeRarodev". It is
// found by its class name so that this dialog needs nothing of it but its tabs.
void TDiskClean::BitBtn3Click() {
  // If no TConfig window is found, the button does nothing.
  auto* config = qobject_cast<QDialog*>(app_.windows.find("TConfig"));
  if (!config) return;
  SetFormPosit(this, config);
  if (auto* pages = config->findChild<QTabWidget*>()) {
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i).remove('&') == QStringLiteral("ZodeRarodev")) pages->setCurrentIndex(i);
  }
  // Runs modally on top of this dialog; control returns here when it closes.
  config->exec();
}

// Also used for SpinEdit3, because both the MB and the kB numbers belong to the first style.
void TDiskClean::SpinEdit1Click() { RadioButton3->setChecked(true); }
void TDiskClean::SpinEdit2Click() { RadioButton4->setChecked(true); }
void TDiskClean::Label4Click() { RadioButton5->setChecked(true); }

bool TDiskClean::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto owner = [watched](QWidget* w) {
      // A watched object counts as part of a spin box if it is the spin box itself or its inner
      // line edit.
      return watched == w || (watched->parent() == w && qobject_cast<QLineEdit*>(watched));
    };
    if (owner(SpinEdit1) || owner(SpinEdit3))
      SpinEdit1Click();
    else if (owner(SpinEdit2) || watched == Label3)
      SpinEdit2Click();
    else if (watched == Label4)
      Label4Click();
  }
  // The press is never consumed, so the spin box still takes the focus and the caret as usual.
  return QDialog::eventFilter(watched, event);
}

void TDiskClean::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormShow runs after the base handler, once the dialog is being shown.
  FormShow();
}

void TDiskClean::FormShow() {
  if (MainWindowOf(app_)) {
    MainWindowOf(app_)->MakeVisibles();
    SetFormPosit(MainWindowOf(app_)->widget(), this);
  }
  // Settings are reloaded on every showing, so changes made elsewhere appear.
  loadControls();
  // Refilling clears the earlier selection; the auto-select settings below then choose drives by
  // kind, so a manual selection does not survive a new showing.
  fillDriveList();
  TempDir = cleaner::ComputeTempDir(app_.platform);
  const drives::AutoSelect choice{app_.settings.autoSelectFixed, app_.settings.autoSelectRemovable,
                                  app_.settings.autoSelectNetwork};
  for (int i = 0; i < ListBox1->count() && i < static_cast<int>(DriveMap.size()); ++i)
    if (drives::AutoSelected(DriveMap[i], choice)) ListBox1->item(i)->setSelected(true);
  // The font is set before FormActivate, so fitToTexts measures with the main window's font.
  if (MainWindowOf(app_)) setFont(MainWindowOf(app_)->widget()->font());
  if (app_.infoBox) {
    app_.infoBox->setAnimationVisible(true);
    app_.infoBox->setAbortEnabled(true);
  }
  FormActivate();
}

void TDiskClean::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // ActivationChange fires on both gaining and losing focus; only gaining it runs FormActivate.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TDiskClean::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Runs both when a search hides the dialog and when it closes.
  if (MainWindowOf(app_)) MainWindowOf(app_)->MakeVisibles();
}

// Closing (the close box, Esc or "Zavřít"; they all end in reject) saves every setting and
// gives the main window back its input. A search hides the dialog without closing it.
void TDiskClean::reject() {
  // The settings are written and the main window re-enabled before the base reject ends the modal
  // showing.
  if (MainWindowOf(app_)) {
    MainWindowOf(app_)->WriteINIs();
    MainWindowOf(app_)->widget()->setEnabled(true);
  }
  QDialog::reject();
}
