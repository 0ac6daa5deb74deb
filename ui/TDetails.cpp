/*
 * Builds the three pages of the drive details window and keeps them filled from app_.inventory and
 * app_.settings. Opening runs showForDrive, then show, then showEvent, then FormShow, which
 * disables the main window, picks a CD-ROM for the audio page and calls DisplayDetails.
 * DisplayDetails runs UpdateDisks first, because the summary heading needs the SelectedDisks it
 * sets. The label field is written back through details::ChangeVolumeLabel only by OK and by the
 * step buttons, always for DetailDrive before it moves. DisplayDetails and each refill of the
 * audio page end in keepSizeOfAllPages, whose minimum on the tab control sets the fixed window
 * size; hideEvent enables the main window again.
 */
#include "ui/TDetails.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/DriveInventory.h"
#include "details/CdPlayer.h"
#include "details/DetailTexts.h"
#include "details/DriveSummary.h"
#include "details/LabelChange.h"
#include "ui/AppContext.h"
#include "ui/MainWindowLink.h"
#include "ui/TConfig.h"
#include "ui/WatchDialogShow.h"

namespace {

constexpr int kHelpTopic = 3;

QString text(const std::string& value) { return QString::fromStdString(value); }

// A value label can be selected with the mouse, so its text can be copied.
QLabel* valueLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// A caption in column 0 of `row` and, after it, a new right-aligned value label for each of
// `values`, made in their order.
void addRow(QGridLayout* grid, int row, const char* caption,
            std::initializer_list<QLabel**> values) {
  // The caption has no parent until addWidget places it under the grid's widget. Example:
  // {&Label7, &Label10, &Label22} in row 5 fills columns 1, 2 and 3, and each new label is stored
  // in its member through the pointer.
  grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
  int column = 1;
  for (QLabel** value : values) {
    *value = valueLabel(grid->parentWidget());
    (*value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(*value, row, column++);
  }
}

// A frameless read-only line edit: its text can be selected and scrolled but not typed into.
QLineEdit* readOnlyField(QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setReadOnly(true);
  field->setFrame(false);
  return field;
}

}  // namespace

// The fixed-size hint, together with the layout's SetFixedSize below, stops the user from resizing
// the window; its size comes only from the layout.
TDetails::TDetails(AppContext& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      app_(app) {
  setObjectName("TDetails");
  setWindowTitle(QStringLiteral("Detailní informace"));

  PageControl1 = new QTabWidget(this);
  PageControl1->addTab(buildDrivePage(), QStringLiteral("Informace o disku"));
  PageControl1->addTab(buildAudioCdPage(), QStringLiteral("AudioCD"));
  PageControl1->addTab(buildSummaryPage(), QStringLiteral("Souhrnné informace"));

  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  BitBtn1->setDefault(true);
  HelpBtn = new QPushButton(QStringLiteral("&Nápověda"), this);
  ConfigBtn = new QPushButton(QStringLiteral("&Konfigurovat"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn1);
  buttons->addStretch();
  buttons->addWidget(ConfigBtn);
  buttons->addWidget(HelpBtn);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  layout->addLayout(buttons);
  // With SetFixedSize the window takes the layout's size hint, so the minimum size that
  // keepSizeOfAllPages gives the tab control decides the window's size.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(BitBtn1, &QPushButton::clicked, this, &TDetails::BitBtn1Click);
  connect(HelpBtn, &QPushButton::clicked, this, &TDetails::HelpBtnClick);
  connect(ConfigBtn, &QPushButton::clicked, this, &TDetails::ConfigBtnClick);
  // Button2 to ListBox1 are created by the build functions above; connecting them before those
  // functions ran would connect null pointers.
  connect(Button2, &QPushButton::clicked, this, &TDetails::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TDetails::Button3Click);
  connect(Edit1, &QLineEdit::textChanged, this, &TDetails::Edit1Change);
  connect(CDAudioB, &QPushButton::clicked, this, &TDetails::CDAudioBClick);
  connect(SpeedButton1, &QToolButton::clicked, this, &TDetails::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TDetails::SpeedButton2Click);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TDetails::ListBox1DblClick);
  // The window starts hidden, and showForDrive is what shows it.
  hide();
}

QWidget* TDetails::buildDrivePage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  Label5 = valueLabel(page);
  RxLabel2 = valueLabel(page);
  RxLabel2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont bold = RxLabel2->font();
  bold.setBold(true);
  RxLabel2->setFont(bold);
  grid->addWidget(new QLabel(QStringLiteral("Disk:")), 0, 0);
  // The kind text spans columns 1 and 2, so the indicator sits in column 3, above the third value
  // column of the rows below.
  grid->addWidget(Label5, 0, 1, 1, 2);
  grid->addWidget(RxLabel2, 0, 3);

  Edit1 = new QLineEdit(page);
  auto* labelCaption = new QLabel(QStringLiteral("Jmenovka:"));
  labelCaption->setBuddy(Edit1);
  CDAudioB = new QPushButton(QStringLiteral("Přehrávač CD"), page);
  grid->addWidget(labelCaption, 1, 0);
  grid->addWidget(Edit1, 1, 1, 1, 2);
  grid->addWidget(CDAudioB, 1, 3);

  Label27 = valueLabel(page);
  Label43 = valueLabel(page);
  grid->addWidget(new QLabel(QStringLiteral("Sériové číslo:")), 2, 0);
  grid->addWidget(Label27, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Dlouhé názvy:")), 3, 0);
  grid->addWidget(Label43, 3, 1);

  // Capacity has no percent column, while used and free space fill columns 1 to 3.
  addRow(grid, 4, "Kapacita disku:", {&Label6, &Label9});
  addRow(grid, 5, "Využité místo:", {&Label7, &Label10, &Label22});
  addRow(grid, 6, "Volné místo:", {&Label8, &Label11, &Label23});

  Button2 = new QPushButton(QStringLiteral("&Předchozí"), page);
  Button3 = new QPushButton(QStringLiteral("&Další"), page);
  auto* steps = new QHBoxLayout;
  steps->addStretch();
  steps->addWidget(Button2);
  steps->addWidget(Button3);
  grid->addLayout(steps, 7, 0, 1, 4);
  return page;
}

QWidget* TDetails::buildAudioCdPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  Label41 = valueLabel(page);
  SpeedButton1 = new QToolButton(page);
  SpeedButton1->setText(QStringLiteral("<"));
  SpeedButton1->setToolTip(QStringLiteral("Předchozí CD jednotka"));
  SpeedButton2 = new QToolButton(page);
  SpeedButton2->setText(QStringLiteral(">"));
  SpeedButton2->setToolTip(QStringLiteral("Další CD jednotka"));
  Label47 = valueLabel(page);
  auto* driveRow = new QHBoxLayout;
  driveRow->addWidget(Label41);
  driveRow->addWidget(SpeedButton1);
  driveRow->addWidget(SpeedButton2);
  // The source label takes the row's spare width, which keeps the drive text and the two arrows
  // together on the left.
  driveRow->addWidget(Label47, 1);
  grid->addWidget(new QLabel(QStringLiteral("Jednotka:")), 0, 0);
  grid->addLayout(driveRow, 0, 1);

  Edit2 = readOnlyField(page);
  Edit3 = readOnlyField(page);
  grid->addWidget(new QLabel(QStringLiteral("Interpret:")), 1, 0);
  grid->addWidget(Edit2, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Album:")), 2, 0);
  grid->addWidget(Edit3, 2, 1);

  Label48 = new QLabel(QStringLiteral("Seznam stop:"), page);
  ListBox1 = new QListWidget(page);
  grid->addWidget(Label48, 3, 0, 1, 2);
  grid->addWidget(ListBox1, 4, 0, 1, 2);
  return page;
}

QWidget* TDetails::buildSummaryPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  CountHeading = new QLabel(QStringLiteral("Počet logických jednotek v systému:"), page);
  grid->addWidget(CountHeading, 0, 0, 1, 4);
  addRow(grid, 1, "Místních jednotek:", {&Label33});
  addRow(grid, 2, "Připojených síťových jednotek:", {&Label34});
  addRow(grid, 3, "Jednotek CD-ROM:", {&Label35});
  addRow(grid, 4, "Výměnných jednotek:", {&Label36});
  addRow(grid, 5, "Celkem:", {&Label39});

  Label25 = new QLabel(page);
  // DisplayDetails sets this heading's text from SelectedDisks.
  grid->addWidget(Label25, 6, 0, 1, 4);
  addRow(grid, 7, "Celková kapacita:", {&Label15, &Label18});
  addRow(grid, 8, "Celkem využito:", {&Label16, &Label19, &Label21});
  addRow(grid, 9, "Celkem volno:", {&Label17, &Label20, &Label24});
  return page;
}

// The drive and its folder are stored first, so the UpdateDisks below follows the drive if the
// list has moved. show() on a window that is already visible sends no show event, so FormShow
// would not run. In that case DisplayDetails is called directly, with LabelFromDrive set so that
// the new drive's label replaces the field.
void TDetails::showForDrive(int drive, Page page) {
  DetailDrive = static_cast<std::uint8_t>(drive);
  shownDirectory_ = app_.inventory.Disks[DetailDrive].Directory;
  UpdateDisks();
  PageControl1->setCurrentIndex(page);
  if (isVisible()) {
    // Asked again while open (from the tray menu): show the new drive.
    LabelFromDrive = true;
    DisplayDetails();
  }
  show();
  raise();
  activateWindow();
}

// The configuration dialog is found by its object name in app_.windows; if it is missing, it
// counts as not showing.
bool TDetails::configShowing() const {
  const QWidget* config = app_.windows.find("TConfig");
  return config && config->isVisible();
}

void TDetails::UpdateDisks() {
  if (configShowing()) return;
  core::DriveInventory& inventory = app_.inventory;
  // The drive shown stays shown wherever the refresh listed it; when it is no longer
  // listed, a label typed for it is dropped and never written to the drive now in its place.
  if (!shownDirectory_.empty() && inventory.Disks[DetailDrive].Directory != shownDirectory_) {
    if (const int line = core::LineOfDirectory(inventory, shownDirectory_); line > 0) {
      DetailDrive = static_cast<std::uint8_t>(line);
    } else {
      LabelFromDrive = true;
      shownDirectory_.clear();
    }
  }
  // Drives have disappeared: back to the last one, without writing a label to a drive that
  // is no longer there.
  if (DetailDrive > inventory.DiskCount || DetailDrive < 1) {
    // Example: DetailDrive 5 with DiskCount 3 becomes 3, and with no drives at all it becomes 1.
    DetailDrive = static_cast<std::uint8_t>(std::max<int>(inventory.DiskCount, 1));
    LabelFromDrive = true;
  }
  // After the folder was dropped, or on the first call, the folder of the drive now shown becomes
  // the one to follow.
  if (shownDirectory_.empty()) shownDirectory_ = inventory.Disks[DetailDrive].Directory;
  const core::DriveInfo& r = inventory.Disks[DetailDrive];
  // A drive with no letter gets an empty kind text.
  Label5->setText(r.Letter ? text(details::KindText(app_.platform.drives, r.Letter, r.FileSystem))
                           : QString());
  const details::SpaceTexts drive = details::DriveSpaceTexts(r.TotalBytes, r.FreeBytes);
  Label6->setText(text(drive.total));
  Label9->setText(text(drive.totalMB));
  Label7->setText(text(drive.used));
  Label10->setText(text(drive.usedMB));
  Label22->setText(text(drive.usedPercent));
  Label8->setText(text(drive.free));
  Label11->setText(text(drive.freeMB));
  Label23->setText(text(drive.freePercent));

  // One flag per inventory line, set from the main window's selected lines. Lines outside 0 to
  // DiskCount − 1 are ignored, and without a main window no flag is set.
  std::vector<bool> selected(inventory.DiskCount, false);
  if (MainWindowOf(app_)) {
    for (int line : MainWindowOf(app_)->selectedLines())
      if (line >= 0 && line < static_cast<int>(selected.size())) selected[line] = true;
  }
  const details::DriveSummary summary =
      details::SummarizeDrives(inventory, app_.settings, selected);
  SelectedDisks = summary.SelectedDisks;
  Label15->setText(text(summary.texts.total));
  Label18->setText(text(summary.texts.totalMB));
  Label16->setText(text(summary.texts.used));
  Label19->setText(text(summary.texts.usedMB));
  Label21->setText(text(summary.texts.usedPercent));
  Label17->setText(text(summary.texts.free));
  Label20->setText(text(summary.texts.freeMB));
  Label24->setText(text(summary.texts.freePercent));

  // The audio page is refilled only when cdPage reports a change, and the step buttons follow a
  // DetailDrive that may have moved.
  FillCDInfo();
  setStepButtons();
}

void TDetails::DisplayDetails() {
  if (configShowing()) return;
  UpdateDisks();
  // This heading needs the SelectedDisks that UpdateDisks has just set.
  Label25->setText(text("Souhrnné informace (" + SelectedDisks + ")"));
  const core::DriveInfo& r = app_.inventory.Disks[DetailDrive];
  // QLineEdit emits textChanged for this setText as well, whenever the text differs, so
  // Edit1Change clears LabelFromDrive at once. The field is therefore filled from the drive once,
  // until a step button, showForDrive or FormShow sets the flag again.
  if (LabelFromDrive) Edit1->setText(text(r.VolumeLabel));
  Label27->setText(text(r.SerialText));
  Label43->setText(text(details::LongNamesText(r.MaxComponentLength)));
  // ShownLabel always takes the drive's current label, so a typed text still differs from it and
  // stays pending for OK or a step button.
  ShownLabel = r.VolumeLabel;

  const bool cdRom = r.DriveType == platform::DRIVE_CDROM;
  // A label that cannot be changed (a CD-ROM, a folder or network drive, whose rename would
  // reach another file system) is shown in a field that looks disabled.
  const bool labelFixed = !details::VolumeLabelMayChange(app_.platform, r);
  Edit1->setEnabled(!labelFixed);
  // The field is also read-only, though still enabled, when the settings make labels read-only.
  Edit1->setReadOnly(labelFixed || app_.settings.labelIsReadOnly);

  // An audio CD is a CD-ROM whose volume label equals platform::kAudioCdLabel; only then can the
  // CD player button be pressed.
  const bool audioCd = cdRom && r.VolumeLabel == platform::kAudioCdLabel;
  CDAudioB->setEnabled(audioCd);
  RxLabel2->setText(audioCd ? QStringLiteral("Audio CD")
                    : cdRom ? QStringLiteral("Data CD")
                            : QString());
  // With useCdPlayerIni set, the field shows the CD's display name and ShownLabel takes the same
  // text. OK and the step buttons then see no change, so nothing is written.
  if (audioCd && app_.settings.useCdPlayerIni) {
    ShownLabel =
        details::CdDisplayName(app_.platform.environment, r, app_.settings.cdAudioDisplayType);
    Edit1->setText(text(ShownLabel));
  }
  // This is checked after the Audio/Data text is set, so for a CD-ROM whose TotalBytes is -1 it
  // replaces that text.
  if (cdRom && r.TotalBytes == -1) RxLabel2->setText(QStringLiteral("CD not ready"));

  setStepButtons();
  const details::DriveCounts counts = details::CountDrives(app_.inventory);
  Label33->setText(QString::number(counts.local));
  Label34->setText(QString::number(counts.network));
  Label35->setText(QString::number(counts.cdRom));
  Label36->setText(QString::number(counts.removable));
  Label39->setText(QString::number(counts.total()));
  keepSizeOfAllPages();
}

// Drives are numbered 1 to DiskCount. Example: with 3 drives, drive 3 disables Další and drive 1
// disables Předchozí; with a single drive both buttons are off.
void TDetails::setStepButtons() {
  const int count = app_.inventory.DiskCount;
  Button3->setEnabled(DetailDrive < count);
  Button2->setEnabled(DetailDrive > 1);
}

// The label is written before DetailDrive moves, because it belongs to the drive it was typed for.
// A direction other than 0 or 1, or a step past either end, keeps the drive and only redisplays
// it. shownDirectory_ then follows the new drive, so UpdateDisks does not move it back.
void TDetails::ChangeDisk(int direction) {
  const core::DriveInfo& r = app_.inventory.Disks[DetailDrive];
  const std::string typed = Edit1->text().toStdString();
  if (typed != ShownLabel && details::VolumeLabelMayChange(app_.platform, r))
    details::ChangeVolumeLabel(app_.platform, app_.inventory, DetailDrive, typed);
  if (direction == 0 && DetailDrive > 1) --DetailDrive;
  if (direction == 1 && DetailDrive < app_.inventory.DiskCount) ++DetailDrive;
  shownDirectory_ = app_.inventory.Disks[DetailDrive].Directory;
  DisplayDetails();
}

// On closing, only OK writes a pending label; the title bar's close button hides the dialog
// without running this slot.
void TDetails::BitBtn1Click() {
  const std::string typed = Edit1->text().toStdString();
  if (typed != ShownLabel &&
      details::VolumeLabelMayChange(app_.platform, app_.inventory.Disks[DetailDrive]))
    details::ChangeVolumeLabel(app_.platform, app_.inventory, DetailDrive, typed);
  // Hiding runs hideEvent, which enables the main window again.
  hide();
}

// LabelFromDrive is set first so that, once the old text is written, the next drive's label
// replaces the field.
void TDetails::Button2Click() {
  LabelFromDrive = true;
  ChangeDisk(0);
}

void TDetails::Button3Click() {
  LabelFromDrive = true;
  ChangeDisk(1);
}

// Runs for every change of the text, whether typed or set by code.
void TDetails::Edit1Change() { LabelFromDrive = false; }

void TDetails::CDAudioBClick() {
  details::PlayAudioCd(app_.platform, app_.inventory.Disks[DetailDrive].Letter);
}

// Plays from the audio page's drive, not from DetailDrive. Nothing plays without a selected row,
// for a drive without a letter, or while the track list is disabled. The row number is passed on
// as the track index.
void TDetails::ListBox1DblClick() {
  const int row = ListBox1->currentRow();
  const char letter = app_.inventory.Disks[cdPage.CDDrive].Letter;
  if (row < 0 || letter == 0 || !ListBox1->isEnabled()) return;
  details::PlayAudioTrack(app_.platform, letter, static_cast<std::size_t>(row));
}

// Moves the audio page to the CD-ROM that FindCDRom picks before the current one; FillCDInfo
// refreshes the page only if cdPage reports a change.
void TDetails::SpeedButton1Click() {
  cdPage.CDDrive = details::FindCDRom(app_.inventory, cdPage.CDDrive, details::PreviousCdRom);
  FillCDInfo();
}

void TDetails::SpeedButton2Click() {
  cdPage.CDDrive = details::FindCDRom(app_.inventory, cdPage.CDDrive, details::NextCdRom);
  FillCDInfo();
}

void TDetails::HelpBtnClick() { app_.platform.environment.openHelp(kHelpTopic); }

// The configuration dialog, modal, on its page "Detailní informace"; afterwards the window
// shows what the dialog changed.
void TDetails::ConfigBtnClick() {
  // Without a configuration dialog the button does nothing, and the dialog's parent is the main
  // window's widget when there is one. While the dialog shows, configShowing makes UpdateDisks and
  // DisplayDetails return early, so the redisplay afterwards catches up with any changes.
  if (!app_.config) return;
  app_.config->openOnPage(config::ConfigPage::DetailInfo,
                          MainWindowOf(app_) ? MainWindowOf(app_)->widget() : this);
  if (isVisible()) DisplayDetails();
}

// When cdPage.FillCDInfo returns false, the widgets keep their texts and the size is not measured
// again.
void TDetails::FillCDInfo() {
  if (!cdPage.FillCDInfo(app_.platform, app_.inventory, app_.settings, cdView_)) return;
  Label41->setText(text(cdView_.drive));
  Label47->setText(text(cdView_.source));
  Edit2->setText(text(cdView_.performer));
  Edit3->setText(text(cdView_.album));
  Label48->setText(text(cdView_.heading));
  ListBox1->clear();
  // Each entry of cdView_.tracks becomes one row, so a row number equals its index, which
  // ListBox1DblClick passes on.
  for (const std::string& line : cdView_.tracks) ListBox1->addItem(text(line));
  ListBox1->setEnabled(cdView_.tracksEnabled);
  keepSizeOfAllPages();
}

void TDetails::FormShow() {
  if (MainWindowOf(app_)) MainWindowOf(app_)->MakeVisibles();
  // Dropping the minimums left from the last opening lets the size measured below become smaller
  // again.
  PageControl1->setMinimumSize(0, 0);
  for (int i = 0; i < PageControl1->count(); ++i) PageControl1->widget(i)->setMinimumSize(0, 0);
  // The audio page's drive is chosen again with FirstCdRom, and the page is then filled for it.
  cdPage.CDDrive = details::FindCDRom(app_.inventory, cdPage.CDDrive, details::FirstCdRom);
  FillCDInfo();
  // Set before DisplayDetails so that the field takes the shown drive's label.
  LabelFromDrive = true;
  // The main window stays disabled while this window is open; hideEvent enables it again.
  if (MainWindowOf(app_)) MainWindowOf(app_)->widget()->setEnabled(false);
  Edit1->setReadOnly(app_.settings.labelIsReadOnly);
  // The main window's font, also for the two summary headings.
  PrepareWatchDialog(app_, *this);
  // The headings copy the dialog's font only after PrepareWatchDialog has set it, and then make it
  // bold.
  for (QLabel* heading : {CountHeading, Label25}) {
    QFont font = this->font();
    font.setBold(true);
    heading->setFont(font);
  }
  DisplayDetails();
}

// The window is as large as its largest page needs, whichever page shows: the control's own
// hint follows the page that shows and the texts of the moment, and the buttons below would
// move with it. It grows while open (a longer text) and starts anew at the next opening.
void TDetails::keepSizeOfAllPages() {
  // A control's hint is final only once the style has polished it, which Qt leaves until the
  // control first shows; the pages not shown yet are polished here.
  for (QWidget* control : PageControl1->findChildren<QWidget*>()) control->ensurePolished();
  // Example: page hints of 300×200, 280×260 and 250×150 give 300×260.
  QSize pages;
  for (int i = 0; i < PageControl1->count(); ++i)
    pages = pages.expandedTo(PageControl1->widget(i)->sizeHint());
  // A page whose height follows its width (the grid of the summary) is measured at that width.
  for (int i = 0; i < PageControl1->count(); ++i) {
    const QWidget* page = PageControl1->widget(i);
    if (page->hasHeightForWidth())
      pages.setHeight(std::max(pages.height(), page->heightForWidth(pages.width())));
  }
  // Every page gets the common size as its minimum, so no page is smaller than the largest one.
  for (int i = 0; i < PageControl1->count(); ++i) PageControl1->widget(i)->setMinimumSize(pages);
  // The control's own hint still differs by a few pixels with the page that shows: it is
  // measured with each page in front and keeps the largest.
  const int shown = PageControl1->currentIndex();
  // Each page is made current for a moment so the tab control's hint can be read, and then the
  // page the user had is restored.
  QSize largest = PageControl1->minimumSize();
  for (int i = 0; i < PageControl1->count(); ++i) {
    PageControl1->setCurrentIndex(i);
    largest = largest.expandedTo(PageControl1->sizeHint());
  }
  PageControl1->setCurrentIndex(shown);
  PageControl1->setMinimumSize(largest);
}

// A show caused by the program runs FormShow before the base handler.
void TDetails::showEvent(QShowEvent* event) {
  // A spontaneous show is the window coming back with the restored application.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

// Only a hide caused by the program or the user enables the main window again, matching the
// disable in FormShow.
void TDetails::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (event->spontaneous()) return;  // minimised with the application, still open
  if (MainWindowOf(app_)) {
    MainWindowOf(app_)->widget()->setEnabled(true);
    MainWindowOf(app_)->MakeVisibles();
  }
}
