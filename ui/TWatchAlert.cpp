/*
 * Builds and runs the watcher alert. A check passes in a fresh AlertList through setAlertList,
 * which refills the list without running the line step, and then calls showAlert. Each show that
 * is not the application being restored resets the mode captions, selects the first line and runs
 * ListBox1Click, which fills the controls from the record that editedIndex names. The edit step
 * and CheckBox2Click write into app_.inventory at once. OK, Esc and closing all end in OKBtnClick,
 * which stores the limit and the watcher switch and writes the settings files.
 */
#include "ui/TWatchAlert.h"

#include <QCheckBox>
#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/Help.h"
#include "ui/AppContext.h"
#include "ui/MainWindowLink.h"
#include "ui/NumberEdit.h"
#include "ui/TWatchSetup.h"
#include "ui/WatchDialogShow.h"
#include "watcher/WatchAlertRules.h"

namespace {
// Passed with the class name to core::OpenHelp; TWatchSetup opens the same topic.
constexpr int kHelpTopic = 20;
}

// The flags give a title bar with minimise and maximise buttons but no close button hint, so the
// alert has no close box.
TWatchAlert::TWatchAlert(AppContext& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint),
      app_(app) {
  setObjectName("TWatchAlert");
  setWindowTitle(QStringLiteral("Hlídání systému - upozornění"));

  Label1 = new QLabel(QStringLiteral("Některé jednotky obsahují méně volného místa."), this);
  QFont headingFont = Label1->font();
  headingFont.setBold(true);
  Label1->setFont(headingFont);
  auto* shadow = new QGraphicsDropShadowEffect(Label1);
  // A blur of 0 with a 1,1 offset draws a sharp copy of the heading one pixel down and to the
  // right.
  shadow->setBlurRadius(0);
  shadow->setOffset(1, 1);
  Label1->setGraphicsEffect(shadow);

  ListBox1 = new QListWidget(this);
  auto* listLabel = new QLabel(QStringLiteral("Jsou to tyto &jednotky:"), this);
  listLabel->setBuddy(ListBox1);

  GroupBox1 = new QGroupBox(QStringLiteral("Informace o jednotce:"), this);
  FreeSpaceValue = new QLabel(GroupBox1);
  LimitCaption = new QLabel(GroupBox1);
  LimitValue = new QLabel(GroupBox1);
  auto* infoLayout = new QGridLayout(GroupBox1);
  infoLayout->addWidget(new QLabel(QStringLiteral("Volné místo:"), GroupBox1), 0, 0);
  infoLayout->addWidget(FreeSpaceValue, 0, 1, Qt::AlignRight);
  infoLayout->addWidget(LimitCaption, 1, 0);
  infoLayout->addWidget(LimitValue, 1, 1, Qt::AlignRight);

  GroupBox2 = new QGroupBox(QStringLiteral("Dočasná nastavení pro jednotku"), this);
  RadioButton1 = new QRadioButton(QStringLiteral("&Vypnout hlídání této jednotky"), GroupBox2);
  RadioButton2 = new QRadioButton(GroupBox2);
  SpinEdit1 = new NumberEdit(0, 99999, 5, GroupBox2);
  CheckBox2 = new QCheckBox(QStringLiteral("&Nastavit jako implicitní"), GroupBox2);
  auto* limitRow = new QHBoxLayout;
  limitRow->addWidget(RadioButton2);
  limitRow->addWidget(SpinEdit1);
  limitRow->addWidget(new QLabel(QStringLiteral("MB"), GroupBox2));
  limitRow->addStretch();
  auto* settingsLayout = new QVBoxLayout(GroupBox2);
  settingsLayout->addWidget(RadioButton1);
  settingsLayout->addLayout(limitRow);
  settingsLayout->addWidget(CheckBox2);

  CheckBox1 = new QCheckBox(QStringLiteral("Vypnout &hlídání systému"), this);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  HelpBtn = new QPushButton(QStringLiteral("&Nápověda"), this);
  HelpBtn->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CheckBox1);
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(HelpBtn);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(listLabel);
  layout->addWidget(ListBox1);
  layout->addWidget(GroupBox1);
  layout->addWidget(GroupBox2);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The list keeps a height of five times the font's line height, whatever the number of drives.
  ListBox1->setFixedHeight(ListBox1->fontMetrics().height() * 5);

  // Only the user's actions run the edit and default steps: the line step fills the
  // controls with their signals blocked, and the radio buttons react to clicks only.
  connect(OKBtn, &QPushButton::clicked, this, &TWatchAlert::OKBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TWatchAlert::HelpBtnClick);
  // A click that moves to another line emits both currentRowChanged and itemClicked, so the line
  // step runs twice. It only refills controls from the inventory, so the second run changes
  // nothing.
  connect(ListBox1, &QListWidget::currentRowChanged, this, &TWatchAlert::ListBox1Click);
  // A click on the line that is already current runs the line step as well.
  connect(ListBox1, &QListWidget::itemClicked, this, &TWatchAlert::ListBox1Click);
  connect(RadioButton1, &QRadioButton::clicked, this, &TWatchAlert::EditChange);
  connect(RadioButton2, &QRadioButton::clicked, this, &TWatchAlert::EditChange);
  connect(SpinEdit1, &NumberEdit::valueChanged, this, &TWatchAlert::EditChange);
  connect(CheckBox2, &QCheckBox::clicked, this, &TWatchAlert::CheckBox2Click);
}

void TWatchAlert::setAlertList(watcher::AlertList list) {
  list_ = std::move(list);
  // With the list's signals blocked, clearing and refilling run no line step against a half-built
  // list; the controls are filled again by showEvent on the next show.
  const QSignalBlocker blocker(ListBox1);
  ListBox1->clear();
  for (const std::string& line : list_.lines) ListBox1->addItem(QString::fromStdString(line));
}

int TWatchAlert::editedIndex() const {
  return watcher::EditedIndex(list_, ListBox1->currentRow(), app_.settings.useGlobalSettings);
}

void TWatchAlert::showAlert() {
  // show() comes first so that showEvent fills the controls. A minimised or hidden main window is
  // restored next, and raise and activateWindow come last so the alert ends up above it.
  show();
  if (MainWindowOf(app_) &&
      (MainWindowOf(app_)->isMinimizedState() || !MainWindowOf(app_)->widget()->isVisible()))
    MainWindowOf(app_)->Zobrazit1Click();
  raise();
  activateWindow();
}

void TWatchAlert::ListBox1Click() {
  // Free space comes from the line's own drive, but the limit, SpinEdit1 and the radio buttons
  // come from the edited record. In global mode, a line mapped to Disks[3] shows the free space of
  // Disks[3] beside the limit of Disks[0].
  const int row = ListBox1->currentRow();
  const int edited = editedIndex();
  if (row < 0 || edited < 0) return;
  const core::DriveInfo& record = app_.inventory.Disks[edited];
  FreeSpaceValue->setText(
      QString::fromStdString(watcher::FreeSpaceText(app_.inventory.Disks[list_.map[row]])));
  LimitValue->setText(QString::fromStdString(watcher::LimitText(record.WarnBelowMB)));
  {
    // Blocked so that showing the record's limit does not run EditChange and write it back.
    const QSignalBlocker spinBlocker(SpinEdit1);
    SpinEdit1->setValue(record.WarnBelowMB);
  }
  // An exclusive pair cannot be unchecked directly; checking the other button clears it.
  (record.WatchOff ? RadioButton1 : RadioButton2)->setChecked(true);
  CheckBox2->setChecked(false);
  CheckBox2->setEnabled(true);
}

// Writes the radio state and SpinEdit1 into the edited record through ApplyAlertEdit. Any change
// re-enables "Nastavit jako implicitní" so the new value can be saved as the minimum.
void TWatchAlert::EditChange() {
  const int edited = editedIndex();
  if (edited < 0) return;
  watcher::ApplyAlertEdit(app_.inventory, edited, RadioButton1->isChecked(), SpinEdit1->value());
  CheckBox2->setChecked(false);
  CheckBox2->setEnabled(true);
}

// Acts once: checking stores SpinEdit1 as MinFreeMB and writes the files at once. The box then
// stays disabled until the next edit or line change. Unchecking does nothing.
void TWatchAlert::CheckBox2Click(bool checked) {
  if (!checked) return;
  CheckBox2->setEnabled(false);
  const int edited = editedIndex();
  if (edited < 0) return;
  app_.inventory.Disks[edited].MinFreeMB = SpinEdit1->value();
  if (MainWindowOf(app_)) MainWindowOf(app_)->WriteINIs();
}

void TWatchAlert::OKBtnClick() {
  // Clamping first brings a typed value into 0..99999 before it becomes WarnBelowMB. The timer is
  // left as it is; its ticks test watcherEnabled, so checking CheckBox1 stops the checks.
  // showSettings updates the setup window to the new switch.
  SpinEdit1->clampToRange();
  const int edited = editedIndex();
  if (edited >= 0) app_.inventory.Disks[edited].WarnBelowMB = SpinEdit1->value();
  app_.settings.watcherEnabled = !CheckBox1->isChecked();
  if (app_.watchSetup) app_.watchSetup->showSettings();
  if (MainWindowOf(app_)) MainWindowOf(app_)->WriteINIs();
  hide();
}

// Esc and any close request press OK: the alert has no other way out.
void TWatchAlert::reject() { OKBtnClick(); }

void TWatchAlert::HelpBtnClick() { core::OpenHelp(app_.platform, "TWatchAlert", kHelpTopic); }

void TWatchAlert::showEvent(QShowEvent* event) {
  // A spontaneous show is the application coming back from minimised, so the selection and the
  // edits are kept.
  if (event->spontaneous()) return QDialog::showEvent(event);
  const bool global = app_.settings.useGlobalSettings;
  CheckBox1->setChecked(!app_.settings.watcherEnabled);
  LimitCaption->setText(global ? QStringLiteral("Globální min. kapacita:")
                               : QStringLiteral("Nastavená min. kapacita:"));
  RadioButton2->setText(global ? QStringLiteral("Snížit globální min. na")
                               : QStringLiteral("Příště upozornit při <"));
  // In global mode record 0 cannot be switched off.
  RadioButton1->setEnabled(!global);
  {
    const QSignalBlocker blocker(ListBox1);
    // For an empty list, row -1 makes ListBox1Click return without touching the controls.
    ListBox1->setCurrentRow(ListBox1->count() > 0 ? 0 : -1);
  }
  ListBox1Click();
  // The alert always opens on RadioButton2, whatever WatchOff says. setChecked emits no clicked,
  // so the record stays unchanged until the user acts.
  RadioButton2->setChecked(true);
  PrepareWatchDialog(app_, *this);
  QDialog::showEvent(event);
  if (MainWindowOf(app_)) MainWindowOf(app_)->MakeVisibles();
}

void TWatchAlert::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Only a real hide runs MakeVisibles; a spontaneous one is the application being minimised.
  if (event->spontaneous()) return;
  if (MainWindowOf(app_)) MainWindowOf(app_)->MakeVisibles();
}
