#pragma once
// The configuration dialog "Konfigurace": six pages ("Obecné", "Scan/Defrag", "Zobrazení",
// "Detailní informace", "ZodeRarodev" and "Bezpečnost", the searches' guards) and
// "&Nápověda", OK, "Storno" under them. Created once
// at start-up, after every other window that holds settings; afterwards only shown, always
// modally, through openOnPage().
//
// Its controls are bound to core::Settings: a change writes the value through at once, and
// loadControls() (run by every load of the settings file) shows the stored values again. The
// font ("Using Font", "Using Font Size") is the exception: the dialog copies the main window's
// font in when it is shown and OK copies it out, as it does with the refresh interval, which
// it takes from the running refresh timer.
//   OK        applies the font to the main window, saves the whole settings file (autostart
//             entry included) and closes.
//   Storno    (also Esc and the close box) loads the file again, which throws the edits away,
//             and closes.
//   closing   always loads the file again, so the timers and the tray follow what is stored.
// The choosers of the browse buttons are replaceable so that tests never open one.

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigRules.h"

struct AppContext;
class NumberEdit;
class QButtonGroup;
class QCheckBox;
class QFontComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TConfig : public QDialog {
  Q_OBJECT

 public:
  explicit TConfig(AppContext& app, QWidget* parent = nullptr);

  // Turns to `page`, places the dialog beside `anchor` (SetFormPosit) and shows it modally.
  // Every command that configures the program comes through here. When the dialog is open
  // already, it only turns to `page` and comes to the front.
  void openOnPage(config::ConfigPage page, const QWidget* anchor);

  // Shows the settings' current values in every bound control (after every load).
  void loadControls();

  // The file chooser of the tool browse buttons: returns the chosen file's path, or an empty
  // text when cancelled. Argument: the chooser's title.
  std::function<QString(const QString& title)> chooseProgram;
  // The folder chooser of the move-directory button: the chosen native folder, or empty.
  std::function<QString()> chooseFolder;
  // The choosers of the keep list's buttons: a native folder or file, or empty.
  std::function<QString()> chooseKeptFolder;
  std::function<QString()> chooseKeptFile;

  QTabWidget* PageControl1 = nullptr;
  QPushButton* HelpBtn = nullptr;    // "&Nápověda"
  QPushButton* OKBtn = nullptr;      // "OK", the default button
  QPushButton* CancelBtn = nullptr;  // "Storno"

  // Page "Obecné".
  QCheckBox* CheckBox1 = nullptr;        // minimise the tools while they run
  QCheckBox* CheckBox2 = nullptr;        // minimise Tarnwick95 while a tool runs
  QRadioButton* RadioButton1 = nullptr;  // double click: scan
  QRadioButton* RadioButton2 = nullptr;  // defragment
  QRadioButton* RadioButton3 = nullptr;  // drive details
  QRadioButton* RadioButton4 = nullptr;  // explore
  QCheckBox* CheckBox27 = nullptr;       // audio CD starts the player
  NumberEdit* SpinEdit1 = nullptr;       // refresh interval, 1..9999 s
  QCheckBox* CheckBox26 = nullptr;       // one instance only
  QCheckBox* CheckBox28 = nullptr;       // start with the system
  QFontComboBox* FontComboBox1 = nullptr;
  NumberEdit* SpinEdit2 = nullptr;        // font size, 6..12
  QCheckBox* CheckBox16 = nullptr;        // scalable fonts only (not saved)
  QRadioButton* RadioButton12 = nullptr;  // optimise for speed
  QRadioButton* RadioButton13 = nullptr;  // smooth running

  // Page "Scan/Defrag".
  QRadioButton* RadioButton5 = nullptr;  // system scan tool
  QRadioButton* RadioButton6 = nullptr;  // external scan tool
  QRadioButton* RadioButton7 = nullptr;  // system defragmenter
  QRadioButton* RadioButton8 = nullptr;  // external defragmenter
  QLineEdit* Edit1 = nullptr;            // scan tool path
  QPushButton* Button3 = nullptr;        // browse for it
  QLineEdit* Edit5 = nullptr;            // scan tool parameters
  QLineEdit* Edit2 = nullptr;            // scan tool parameters for all drives
  QCheckBox* CheckBox24 = nullptr;       // add the local drive letters
  QLineEdit* Edit3 = nullptr;            // defragmenter path
  QPushButton* Button4 = nullptr;        // browse for it
  QLineEdit* Edit6 = nullptr;            // defragmenter parameters
  QLineEdit* Edit4 = nullptr;            // defragmenter parameters for all drives
  QCheckBox* CheckBox25 = nullptr;       // add the local drive letters

  // Page "Zobrazení".
  QRadioButton* RadioButton9 = nullptr;   // task bar
  QRadioButton* RadioButton10 = nullptr;  // tray
  QRadioButton* RadioButton11 = nullptr;  // both
  QCheckBox* CheckBox19 = nullptr;        // scan tray icon
  QCheckBox* CheckBox21 = nullptr;        // defragment tray icon
  QCheckBox* CheckBox23 = nullptr;        // those icons only while minimised
  QCheckBox* CheckBox18 = nullptr;        // minimise to the tray
  QCheckBox* CheckBox22 = nullptr;        // "/M" shows the tray icon
  QRadioButton* RadioButton14 = nullptr;  // menus: standard
  QRadioButton* RadioButton15 = nullptr;  // sunken buttons
  QRadioButton* RadioButton16 = nullptr;  // raised buttons

  // Page "Detailní informace".
  QCheckBox* CheckBox8 = nullptr;   // count the drives selected on the main window
  QCheckBox* CheckBox3 = nullptr;   // fixed
  QCheckBox* CheckBox4 = nullptr;   // removable
  QCheckBox* CheckBox5 = nullptr;   // network
  QCheckBox* CheckBox6 = nullptr;   // CD-ROM
  QCheckBox* CheckBox20 = nullptr;  // read cdplayer.ini
  QLineEdit* Edit7 = nullptr;       // audio CD display pattern
  QCheckBox* CheckBox7 = nullptr;   // label is read only

  // Page "ZodeRarodev".
  QCheckBox* CheckBox9 = nullptr;   // preselect fixed drives
  QCheckBox* CheckBox10 = nullptr;  // preselect removable drives
  QCheckBox* CheckBox17 = nullptr;  // preselect network drives (not saved)
  QCheckBox* CheckBox11 = nullptr;  // clear read-only before deleting or moving
  QCheckBox* CheckBox12 = nullptr;  // skip undeletable files
  QCheckBox* CheckBox13 = nullptr;  // confirm every file
  QLineEdit* Edit8 = nullptr;       // move directory
  QPushButton* Button1 = nullptr;   // browse for it
  QCheckBox* CheckBox14 = nullptr;  // select every found file
  QCheckBox* CheckBox15 = nullptr;  // columns follow the window width
  NumberEdit* SpinEdit3 = nullptr;  // big-file floor, 1..99999 kB

  // Page "Bezpečnost".
  QListWidget* KeepListBox = nullptr;       // the keep list, as drive-letter paths where mapped
  QPushButton* KeepFolderButton = nullptr;  // add a folder
  QPushButton* KeepFileButton = nullptr;    // add a file
  QPushButton* KeepRemoveButton = nullptr;  // remove the selected entries
  QCheckBox* FilesInUseBox = nullptr;       // leave out files running programs hold open
  QCheckBox* DeleteToTrashBox = nullptr;    // "Mazat do koše": delete moves to the trash
  NumberEdit* MinimumAgeEdit = nullptr;     // minimum age, 0..99999 hours

 public slots:
  void OKBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();
  void Button3Click();
  void Button4Click();
  void Button1Click();
  void CheckBox8Click();
  void CheckBox16Click();
  // OK; "Storno", Esc and the close box; and the close step that follows either.
  void accept() override;
  void reject() override;
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildGeneralPage();
  QWidget* buildScanDefragPage();
  QWidget* buildDisplayPage();
  QWidget* buildDetailPage();
  QWidget* buildCleanerPage();
  QWidget* buildSafetyPage();
  // Adds `nativePath` to the keep list (once) and shows it.
  void addKeptEntry(const QString& nativePath);
  void removeKeptEntries();
  void buildButtons();

  // Binding of a control to its Settings member: the control writes the member at every
  // change, and loadControls() runs every loader.
  void bindCheck(QCheckBox* box, std::function<bool&(AppContext&)> member);
  void bindText(QLineEdit* edit, std::function<std::string&(AppContext&)> member);
  void bindNumber(NumberEdit* edit, std::function<int&(AppContext&)> member);
  // A group of radio buttons for one value: button i stands for values[i]; a value that no
  // button stands for leaves them all unchecked.
  QButtonGroup* bindChoice(const std::vector<QRadioButton*>& buttons,
                           const std::vector<int>& values, std::function<int(AppContext&)> get,
                           std::function<void(AppContext&, int)> set);

  // Gives the dialog the main window's font; `withControls` also puts it into the font box
  // and the size field (Show).
  void takeMainFont(bool withControls);
  // The close step: load the file again, take the stored font, apply the tray rule.
  void closeStep();
  void menuStyleChosen(int style);

  AppContext& app_;
  std::vector<std::function<void()>> loaders_;
  bool networkAtShow_ = false;  // CheckBox17 when the dialog was shown
};
