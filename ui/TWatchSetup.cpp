/*
 * Builds the watcher setup window, which edits each drive's minimum and off switch, the watcher
 * switch, the check interval and the global or per-drive mode. Each edit goes into app_.settings
 * or app_.inventory as it is made. OK clamps the fields, re-arms the main window's timer and
 * writes the settings files. Storno, Esc and the close box read the files back over those edits.
 * Each show that is not the application being restored disables the main window, reloads the
 * controls, rebuilds setupMap_ and selects the starting entry; hideEvent enables the main window
 * again.
 */
#include "ui/TWatchSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Help.h"
#include "ui/AppContext.h"
#include "ui/MainWindowLink.h"
#include "ui/NumberEdit.h"
#include "ui/WatchDialogShow.h"

namespace {
constexpr int kHelpTopic = 20;
}

TWatchSetup::TWatchSetup(AppContext& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      app_(app) {
  setObjectName("TWatchSetup");
  setWindowTitle(QStringLiteral("Nastavení hlídání systému"));

  GroupBox1 = new QGroupBox(QStringLiteral("Nastavení pro jednotku"), this);
  ComboBox1 = new QComboBox(GroupBox1);
  SpinEdit1 = new NumberEdit(0, 99999, 5, GroupBox1);
  auto* label1 = new QLabel(QStringLiteral("&Upozornit, pokud je na jednotce méně jak"), GroupBox1);
  label1->setBuddy(SpinEdit1);
  auto* label2 = new QLabel(QStringLiteral("MB volných"), GroupBox1);
  CheckBox2 = new QCheckBox(QStringLiteral("&Dočasně vypnout kontrolu"), GroupBox1);
  auto* driveLayout = new QGridLayout(GroupBox1);
  driveLayout->addWidget(ComboBox1, 0, 0, 1, 3);
  driveLayout->addWidget(label1, 1, 0);
  driveLayout->addWidget(SpinEdit1, 1, 1);
  driveLayout->addWidget(label2, 1, 2);
  driveLayout->addWidget(CheckBox2, 2, 0, 1, 3);

  GroupBox2 = new QGroupBox(QStringLiteral("Celkově"), this);
  CheckBox1 = new QCheckBox(QStringLiteral("&Zapnout automatické hlídání systému"), GroupBox2);
  // The interval is in seconds, 1..9999; the minimum above is in MB, 0..99999.
  SpinEdit2 = new NumberEdit(1, 9999, 4, GroupBox2);
  auto* label3 = new QLabel(QStringLiteral("Obnovu &provádět pravidelně po"), GroupBox2);
  label3->setBuddy(SpinEdit2);
  auto* label4 = new QLabel(QStringLiteral("sekundách"), GroupBox2);
  auto* generalLayout = new QGridLayout(GroupBox2);
  generalLayout->addWidget(CheckBox1, 0, 0, 1, 3);
  generalLayout->addWidget(label3, 1, 0);
  generalLayout->addWidget(SpinEdit2, 1, 1);
  generalLayout->addWidget(label4, 1, 2);

  GroupBox3 = new QGroupBox(QStringLiteral("Kontrolu provádět"), this);
  RadioButton1 = new QRadioButton(QStringLiteral("Podle &globálního nastavení"), GroupBox3);
  RadioButton2 = new QRadioButton(QStringLiteral("Pro &každou jednotku zvlášť"), GroupBox3);
  auto* modeLayout = new QVBoxLayout(GroupBox3);
  modeLayout->addWidget(RadioButton1);
  modeLayout->addWidget(RadioButton2);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Storno"), this);
  CancelBtn->setAutoDefault(false);
  HelpBtn = new QPushButton(QStringLiteral("&Nápověda"), this);
  HelpBtn->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addWidget(GroupBox2);
  layout->addWidget(GroupBox3);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Enter in either number field is not consumed by the field and reaches the default
  // button OK.
  connect(OKBtn, &QPushButton::clicked, this, &TWatchSetup::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TWatchSetup::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TWatchSetup::HelpBtnClick);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TWatchSetup::ComboBox1Change);
  connect(SpinEdit1, &NumberEdit::valueChanged, this, &TWatchSetup::SpinEdit1Change);
  connect(CheckBox2, &QCheckBox::clicked, this, &TWatchSetup::CheckBox2Click);
  // toggled fires for changes made from code too, so showSettings writes the same values back. The
  // timer itself changes only on OK.
  connect(CheckBox1, &QCheckBox::toggled, this,
          [this](bool on) { app_.settings.watcherEnabled = on; });
  // Only RadioButton1 is connected. Checking RadioButton2 unchecks it, and its toggled(false) sets
  // per-drive mode.
  connect(RadioButton1, &QRadioButton::toggled, this,
          [this](bool on) { app_.settings.useGlobalSettings = on; });
  // Clamped to the field's range before it is stored, so this path never stores an interval
  // outside 1..9999.
  connect(SpinEdit2, &NumberEdit::valueChanged, this, [this](int seconds) {
    app_.settings.checkingInterval =
        std::clamp(seconds, SpinEdit2->minimum(), SpinEdit2->maximum());
  });

  // Filled here so the controls match the loaded settings before the first show.
  showSettings();
}

void TWatchSetup::showSettings() {
  // Setting a control from the settings writes the same value back, except that a stored
  // interval outside 1..9999 is brought into the range, as a load does.
  CheckBox1->setChecked(app_.settings.watcherEnabled);
  (app_.settings.useGlobalSettings ? RadioButton1 : RadioButton2)->setChecked(true);
  // Example: a stored 0 shows as 1 and 1 is stored back.
  SpinEdit2->setValue(app_.settings.checkingInterval);
  app_.settings.checkingInterval = SpinEdit2->value();
}

int TWatchSetup::selectedIndex() const {
  const int entry = ComboBox1->currentIndex();
  // -1 when the combo is empty (currentIndex -1) or the entry has no map slot.
  if (entry < 0 || entry >= static_cast<int>(setupMap_.size())) return -1;
  return setupMap_[entry].index;
}

void TWatchSetup::ComboBox1Change() {
  const int index = selectedIndex();
  if (index < 0) return;
  const core::DriveInfo& record = app_.inventory.Disks[index];
  // Showing a minimum that differs from the number shown before runs SpinEdit1Change, which
  // also resets that record's re-armed limit to its minimum.
  SpinEdit1->setValue(record.MinFreeMB);
  CheckBox2->setChecked(record.WatchOff);
  // Record 0 cannot be switched off: the box is greyed for it and CheckBox2Click ignores index 0.
  // setChecked emits no clicked, so showing WatchOff writes nothing.
  CheckBox2->setEnabled(index != 0);
}

void TWatchSetup::SpinEdit1Change(int value) {
  const int index = selectedIndex();
  if (index >= 0) watcher::SetMinimum(app_.inventory, index, value);
}

void TWatchSetup::CheckBox2Click(bool checked) {
  const int index = selectedIndex();
  if (index > 0) app_.inventory.Disks[index].WatchOff = checked;
}

void TWatchSetup::OKBtnClick() {
  // Both fields are clamped before use, so the timer gets an interval in 1..9999. The enabled flag
  // comes from CheckBox1, which its toggled handler keeps equal to the setting.
  SpinEdit1->clampToRange();
  SpinEdit2->clampToRange();
  app_.settings.checkingInterval = SpinEdit2->value();
  if (MainWindowOf(app_))
    MainWindowOf(app_)->setWatchTimer(SpinEdit2->value(), CheckBox1->isChecked());
  if (MainWindowOf(app_)) MainWindowOf(app_)->WriteINIs();
  hide();
}

void TWatchSetup::CancelBtnClick() {
  // ReadINIs comes before showSettings so the controls show the reloaded values and not the
  // discarded edits. The timer is not touched. hide() then enables the main window again through
  // hideEvent.
  if (MainWindowOf(app_)) MainWindowOf(app_)->ReadINIs();
  showSettings();
  hide();
}

// Esc and the close box read the settings file again, as "Storno" does.
void TWatchSetup::reject() { CancelBtnClick(); }

void TWatchSetup::HelpBtnClick() { core::OpenHelp(app_.platform, "TWatchSetup", kHelpTopic); }

void TWatchSetup::showEvent(QShowEvent* event) {
  // A spontaneous show is the window coming back with the restored application.
  if (event->spontaneous()) return QDialog::showEvent(event);
  // The window is not modal, so it blocks the main window itself until hideEvent enables it.
  if (MainWindowOf(app_)) MainWindowOf(app_)->widget()->setEnabled(false);
  showSettings();
  setupMap_ = watcher::BuildSetupMap(app_.inventory);
  {
    // Blocked so that rebuilding the combo runs no change step. ComboBox1Change then runs once,
    // directly, on the starting entry.
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->clear();
    for (const watcher::SetupEntry& entry : setupMap_)
      ComboBox1->addItem(QString::fromStdString(entry.caption));
    ComboBox1->setCurrentIndex(
        watcher::InitialSetupEntry(setupMap_, app_.settings.useGlobalSettings));
  }
  ComboBox1Change();
  PrepareWatchDialog(app_, *this);
  QDialog::showEvent(event);
  if (MainWindowOf(app_)) MainWindowOf(app_)->MakeVisibles();
}

void TWatchSetup::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (event->spontaneous()) return;  // minimised with the application, still open
  if (MainWindowOf(app_)) {
    // Enables the main window that showEvent disabled.
    MainWindowOf(app_)->widget()->setEnabled(true);
    MainWindowOf(app_)->MakeVisibles();
  }
}
