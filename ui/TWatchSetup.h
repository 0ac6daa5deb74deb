#pragma once
// The watcher settings window "Nastavení hlídání systému". Shown without being modal from
// the main window (WatcherController::openSetup), it disables the main window while visible.
// Its controls are bound to the settings: "Enabled", "Use global settings" and "Checking
// Interval" are written into Settings at every change, and the number of SpinEdit1 into the
// MinFreeMB and WarnBelowMB of the record that the drive box stands for (entry 0
// "Globálně" is record 0, the global limit). OK saves the settings file and sets the watcher
// timer; "Storno", Esc and the close box read the file again, which throws the edits away
// (a drive switched off with CheckBox2 stays switched off: WatchOff is never saved).

#include <QDialog>
#include <vector>

#include "watcher/WatchSetupRules.h"

struct AppContext;
class NumberEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TWatchSetup : public QDialog {
  Q_OBJECT

 public:
  explicit TWatchSetup(AppContext& app, QWidget* parent = nullptr);

  // Shows the settings' current values in the bound controls (after every load).
  void showSettings();

  // The setup map: the Disks index of each entry of ComboBox1.
  const std::vector<watcher::SetupEntry>& setupMap() const { return setupMap_; }

  QGroupBox* GroupBox1 = nullptr;  // "Nastavení pro jednotku"
  QComboBox* ComboBox1 = nullptr;
  NumberEdit* SpinEdit1 = nullptr;       // minimum in MB, 0..99999
  QCheckBox* CheckBox2 = nullptr;        // "&Dočasně vypnout kontrolu"
  QGroupBox* GroupBox2 = nullptr;        // "Celkově"
  QCheckBox* CheckBox1 = nullptr;        // "&Zapnout automatické hlídání systému"
  NumberEdit* SpinEdit2 = nullptr;       // interval in seconds, 1..9999
  QGroupBox* GroupBox3 = nullptr;        // "Kontrolu provádět"
  QRadioButton* RadioButton1 = nullptr;  // "Podle &globálního nastavení"
  QRadioButton* RadioButton2 = nullptr;  // "Pro &každou jednotku zvlášť"
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;  // "Storno"
  QPushButton* HelpBtn = nullptr;    // "&Nápověda"

 public slots:
  void OKBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();
  void ComboBox1Change();  // the selection step
  void SpinEdit1Change(int value);
  void CheckBox2Click(bool checked);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void reject() override;

 private:
  // The Disks index of the selected entry, -1 when the box is empty.
  int selectedIndex() const;

  AppContext& app_;
  std::vector<watcher::SetupEntry> setupMap_;
};
