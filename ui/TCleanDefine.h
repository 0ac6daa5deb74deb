#pragma once
// "Definice vlastních masek souborů...": the editor of the six mask groups and of the
// directory group's options. Opened from ZodeRarodev without waiting; while it is visible
// ZodeRarodev is disabled (and, the editor being application-modal, gets no input).
// Typing in the three group fields changes the chosen group in app.settings at once; OK
// saves the whole settings file, "&Storno" loads it again, which throws the edits away.
// It reaches ZodeRarodev through DiskCleanLink only.

#include <QDialog>

#include "ui/AppContext.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TCleanDefine : public QDialog {
  Q_OBJECT

 public:
  explicit TCleanDefine(AppContext& app, QWidget* parent = nullptr);

  // Refreshes the directory options and the fields of the chosen group from app.settings.
  void loadControls();

  // Number (1..6) of the checked radio button.
  int GetRadioChecked() const;

  QGroupBox* GroupBox1 = nullptr;  // "Vlastnosti vybrané skupiny"
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // Name
  QLabel* Label2 = nullptr;
  QLineEdit* Edit2 = nullptr;  // IncludeMasks
  QLabel* Label3 = nullptr;
  QLineEdit* Edit3 = nullptr;         // NegativeMasks
  QGroupBox* RadioGroup1 = nullptr;   // "Skupiny"
  QRadioButton* RadioButton[7] = {};  // RadioButton[1] .. RadioButton[6]; index 0 unused
  QGroupBox* GroupBox2 = nullptr;     // "Odkládací adresáře"
  QLabel* Label4 = nullptr;
  QCheckBox* CheckBox1 = nullptr;  // "CleanUp WinTempDir"
  QCheckBox* CheckBox2 = nullptr;  // "CleanUp Recycled"
  QCheckBox* CheckBox3 = nullptr;  // "CleanUp Others"
  QLineEdit* Edit4 = nullptr;      // "Other Dirs"
  QPushButton* Button3 = nullptr;  // "&Původní"
  QPushButton* BitBtn1 = nullptr;  // "&OK"
  QPushButton* BitBtn2 = nullptr;  // "&Storno"
  QPushButton* BitBtn3 = nullptr;  // "&Nápověda"

 public slots:
  void RadioButton1Click();
  void Edit1KeyUp();
  void Edit4KeyUp();
  void Button3Click();
  void Button1Click();  // OK
  void Button2Click();  // Storno
  void BitBtn3Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void reject() override;

 private:
  void FormShow();
  void FormHide();

  AppContext& app_;
};
