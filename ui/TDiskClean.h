#pragma once
// ZodeRarodev, the modal dialog that starts the three file searches. Map of its files:
//   TDiskClean.cpp          layout, the bound controls, showing and closing, drive selection
//   TDiskCleanStandard.cpp  the standard clean of the selected drives or of one folder
//   TDiskCleanBigFiles.cpp  the big-file search of the selected drives (page "Velké soubory")
//   TDiskCleanTwins.cpp     the twin search of the selected drives
// The pages "Velké soubory" and "Dvojníci" hold their searches' settings. A search hides the
// dialog, which also ends its modal showing, so the dialog can be opened again afterwards.
// The controls are bound to core::Settings: a change writes its member at once, and
// loadControls() refreshes every control from the settings (showing the dialog does too).
// The windows it opens (TCleanDefine, TCleanResult) reach it through DiskCleanLink and never
// include this header.

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "cleaner/SubDirRemoval.h"
#include "drives/CleanDriveList.h"
#include "drives/DriveSelection.h"
#include "ui/AppContext.h"
#include "ui/DiskCleanLink.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class TDiskClean : public QDialog, public DiskCleanLink {
  Q_OBJECT

 public:
  explicit TDiskClean(AppContext& app, QWidget* parent = nullptr);
  ~TDiskClean() override;

  // One line of ListBox1 per drive of drives::CleanDriveList.
  std::vector<drives::CleanDriveLine> DriveMap;

  // TempDir: the temporary directory as a drive-letter path ending in "\", or "{Not defined}"
  // when it equals the current directory or no drive holds it. Set on every showing.
  std::string TempDir;

  // Directories below the emptied directories that the last standard clean could not remove
  // yet; the result window's delete removes them once their files are gone.
  std::vector<cleaner::SubDirToRemove> SubDirsToRemove;

  // Refreshes every bound control from app.settings (after a load of the settings file).
  void loadControls();

  QWidget* widget() override { return this; }
  const std::string& tempDir() const override { return TempDir; }
  const std::vector<cleaner::SubDirToRemove>& subDirsToRemove() const override {
    return SubDirsToRemove;
  }

  // Lines of ListBox1 that are selected, in line order.
  std::vector<int> selectedLines() const;

  // The folder chooser of "Vlastní..." (BrowseDir). Returns the chosen native folder, or an
  // empty text when cancelled. Tests replace it; by default it is the toolkit's dialog.
  std::function<QString()> chooseFolder;

  // Page "Odpadky" and the common controls.
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;  // "Odpadky"
  QWidget* TabSheet2 = nullptr;  // "Velké soubory"
  QWidget* TabSheet3 = nullptr;  // "Dvojníci"
  QGroupBox* GroupBox2 = nullptr;
  QCheckBox* CheckBox[8] = {};     // CheckBox[1] .. CheckBox[7]; index 0 unused
  QPushButton* Button6 = nullptr;  // "&Start hledání odpadků"
  QPushButton* Button7 = nullptr;  // "&Definice vlastních masek souborů"
  QGroupBox* GroupBox1 = nullptr;  // "Jednotky"
  QListWidget* ListBox1 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* Button1 = nullptr;  // "Vlastní..."
  QPushButton* Button2 = nullptr;  // "Všechny &místní"
  QPushButton* Button3 = nullptr;  // "Všechny &výměnné"
  QPushButton* Button4 = nullptr;  // "Všechny síť&ové"
  QPushButton* Button5 = nullptr;  // "Žádné j&ednotky"
  QPushButton* BitBtn1 = nullptr;  // "Zavřít"
  QPushButton* BitBtn2 = nullptr;  // "&Nápověda"
  QPushButton* BitBtn3 = nullptr;  // "&Konfigurovat"

  // Page "Velké soubory".
  QGroupBox* GroupBox3 = nullptr;
  QRadioButton* RadioButton3 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;  // MB
  QLabel* Label2 = nullptr;
  QSpinBox* SpinEdit3 = nullptr;  // kB
  QLabel* label10 = nullptr;
  QRadioButton* RadioButton4 = nullptr;
  QSpinBox* SpinEdit2 = nullptr;  // N largest
  QLabel* Label3 = nullptr;
  QRadioButton* RadioButton5 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* Button9 = nullptr;  // "&Start hledání souborů"

  // Page "Dvojníci".
  QGroupBox* GroupBox6 = nullptr;
  QCheckBox* CheckBox12 = nullptr;
  QCheckBox* CheckBox15 = nullptr;
  QCheckBox* CheckBox13 = nullptr;
  QCheckBox* CheckBox14 = nullptr;
  QGroupBox* GroupBox7 = nullptr;
  QRadioButton* RadioButton6 = nullptr;
  QRadioButton* RadioButton7 = nullptr;
  QPushButton* StartDuplicates = nullptr;
  QCheckBox* CheckBox16 = nullptr;  // "Stejný obsah"
  QCheckBox* CheckBox17 = nullptr;  // "Jména nerozhodují", only with "Stejný obsah"

 public slots:
  void FormActivate();
  void PageControl1Change();
  void CheckBox1Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void Button9Click();
  void StartDuplicatesClick();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void SpinEdit1Click();
  void SpinEdit2Click();
  void Label4Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void buildOddsPage();
  void buildBigFilesPage();
  void buildTwinsPage();
  void buildDrivePanel();
  void bindControls();
  void FormShow();
  void fillDriveList();
  // Before a search starts: the main window rebuilds the drives when a listed letter names
  // another folder now (a drive mounted or removed before it), and when the drives of now
  // differ from the lines shown, the list is filled again with the selection kept on the
  // drives the user selected (core::FollowDrives), under their letters of now, and TempDir
  // is computed again, as its letter may have moved too.
  void followDrives();
  // The layout as made, grown where the font, a group name or a drive line needs more room.
  void fitToTexts();
  // "Jména nerozhodují" counts only beside "Stejný obsah"; while names do not count, "Jméno
  // souboru" shows unchecked and its case box is off.
  void showTwinNameBoxes();
  void selectLinesOfGroup(drives::DriveGroup group);
  // The standard clean of the selected drives, or of `customFolder` ("X:\dir\") when given
  // (TDiskCleanStandard.cpp).
  void runStandardClean(const std::string& customFolder);
  std::vector<char> selectedLetters() const;
  // After a search that shows no result window (nothing found, or broken off): gives the main
  // window its input back and, when `toFront`, raises and activates it.
  void giveMainWindowBack(bool toFront);

  AppContext& app_;
  // The records of the drives the lines show, line i being shownDrives_[i], as at the filling.
  std::vector<core::DriveInfo> shownDrives_;
  QButtonGroup* bigStyle_ = nullptr;
  bool loading_ = false;
};
