#pragma once
// The watcher alert "Hlídání systému - upozornění": lists the drives that the last check
// found below their limit (the check fills it through setAlertList and shows it with
// showAlert) and lets the user re-arm the limit for the next check, switch a drive off,
// make the value the saved minimum or switch the whole watcher off. In global mode every line
// edits record 0 (the global limit); in per-drive mode the selected line's drive. The main
// window stays usable while it is shown; it has no close box, and Enter, Esc and closing all
// press OK.

#include <QDialog>

#include "watcher/DiskChecks.h"

struct AppContext;
class NumberEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class TWatchAlert : public QDialog {
  Q_OBJECT

 public:
  explicit TWatchAlert(AppContext& app, QWidget* parent = nullptr);

  // Replaces the drive list and the alert map (empty when nothing was found).
  void setAlertList(watcher::AlertList list);
  const watcher::AlertList& alertList() const { return list_; }
  // Shows the window without making it modal, restores the application from the minimised or
  // tray state and brings the alert to the foreground.
  void showAlert();
  // The Disks index that the selected line edits; -1 when there is none.
  int editedIndex() const;

  QLabel* Label1 = nullptr;          // the bold heading
  QListWidget* ListBox1 = nullptr;   // "Jsou to tyto &jednotky:"
  QGroupBox* GroupBox1 = nullptr;    // "Informace o jednotce:"
  QLabel* FreeSpaceValue = nullptr;  // after "Volné místo:"
  QLabel* LimitCaption = nullptr;    // "Globální min. kapacita:" / "Nastavená min. kapacita:"
  QLabel* LimitValue = nullptr;
  QGroupBox* GroupBox2 = nullptr;        // "Dočasná nastavení pro jednotku"
  QRadioButton* RadioButton1 = nullptr;  // "&Vypnout hlídání této jednotky"
  QRadioButton* RadioButton2 = nullptr;  // "Snížit globální min. na" / "Příště upozornit při <"
  NumberEdit* SpinEdit1 = nullptr;       // the new limit in MB, 0..99999
  QCheckBox* CheckBox2 = nullptr;        // "&Nastavit jako implicitní"
  QCheckBox* CheckBox1 = nullptr;        // "Vypnout &hlídání systému"
  QPushButton* OKBtn = nullptr;
  QPushButton* HelpBtn = nullptr;  // "&Nápověda"

 public slots:
  void OKBtnClick();
  void HelpBtnClick();
  void ListBox1Click();  // the line step
  void EditChange();     // the edit step: a radio button clicked or SpinEdit1 changed
  void CheckBox2Click(bool checked);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void reject() override;

 private:
  AppContext& app_;
  watcher::AlertList list_;
};
