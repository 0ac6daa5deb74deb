#pragma once
// The window "Detailní informace": one listed drive at a time (DetailDrive, an index into
// Disks) on the page "Informace o disku", the audio CD of one CD-ROM drive on the page
// "AudioCD", and the drive counts and the sums of the counted drives on the page "Souhrnné
// informace". Shown without being modal from the main window (showForDrive); while it is
// visible the main window is disabled, and the main window's automatic refresh calls
// DisplayDetails. The logic lives in details/; this window only shows what it returns.
//
// The label field: a text that differs from ShownLabel is the user's new label, written by
// OK and by the step buttons; closing the window otherwise drops it. Where the label cannot
// change (details::VolumeLabelMayChange: a CD-ROM, a folder or network drive) the field is
// read-only and looks disabled, and nothing is written. A refresh fills the field only while
// LabelFromDrive holds, which every change of the field clears, so a label being typed is
// never overwritten.

#include <QDialog>
#include <cstdint>
#include <string>

#include "details/AudioCdPage.h"

struct AppContext;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;

class TDetails : public QDialog {
  Q_OBJECT

 public:
  enum Page { DriveInfoPage = 0, AudioCdPage = 1, SummaryPage = 2 };

  explicit TDetails(AppContext& app, QWidget* parent = nullptr);

  // Fills the window for Disks[drive], turns it to `page` and shows it without waiting.
  void showForDrive(int drive, Page page);

  // The per-drive figures, the kind text, the summary sums and the page "AudioCD"; keeps
  // DetailDrive on the drive shown when a refresh moved it to another line, drops a label
  // typed for a drive that is no longer listed, and moves DetailDrive back when drives
  // have disappeared. Does nothing while the configuration
  // dialog is showing.
  void UpdateDisks();
  // UpdateDisks, then the label, serial number, indicator, step buttons and drive counts.
  void DisplayDetails();
  // Writes a changed label (where it may change), steps to the previous (0) or next (1)
  // drive, and shows it.
  void ChangeDisk(int direction);

  std::uint8_t DetailDrive = 1;
  std::string ShownLabel;
  bool LabelFromDrive = true;
  std::string SelectedDisks;
  details::AudioCdPage cdPage;  // CDDrive and LastCDId

  QTabWidget* PageControl1 = nullptr;
  // "Informace o disku"
  QLabel* Label5 = nullptr;         // kind text
  QLabel* RxLabel2 = nullptr;       // "Audio CD", "Data CD", "CD not ready"
  QLineEdit* Edit1 = nullptr;       // the label
  QPushButton* CDAudioB = nullptr;  // "Přehrávač CD"
  QLabel* Label27 = nullptr;        // serial number
  QLabel* Label43 = nullptr;        // long names
  QLabel* Label6 = nullptr;         // total B
  QLabel* Label9 = nullptr;         // total MB
  QLabel* Label7 = nullptr;         // used B
  QLabel* Label10 = nullptr;        // used MB
  QLabel* Label22 = nullptr;        // used %
  QLabel* Label8 = nullptr;         // free B
  QLabel* Label11 = nullptr;        // free MB
  QLabel* Label23 = nullptr;        // free %
  QPushButton* Button2 = nullptr;   // "&Předchozí"
  QPushButton* Button3 = nullptr;   // "&Další"
  // "AudioCD"
  QLabel* Label41 = nullptr;            // the drive
  QToolButton* SpeedButton1 = nullptr;  // "<"
  QToolButton* SpeedButton2 = nullptr;  // ">"
  QLabel* Label47 = nullptr;            // where the information comes from
  QLineEdit* Edit2 = nullptr;           // performer
  QLineEdit* Edit3 = nullptr;           // album
  QLabel* Label48 = nullptr;            // track list heading
  QListWidget* ListBox1 = nullptr;
  // "Souhrnné informace"
  QLabel* CountHeading = nullptr;  // "Počet logických jednotek v systému:"
  QLabel* Label33 = nullptr;       // local
  QLabel* Label34 = nullptr;       // network
  QLabel* Label35 = nullptr;       // CD-ROM
  QLabel* Label36 = nullptr;       // removable
  QLabel* Label39 = nullptr;       // all
  QLabel* Label25 = nullptr;       // "Souhrnné informace (C:,D:)"
  QLabel* Label15 = nullptr;
  QLabel* Label18 = nullptr;
  QLabel* Label16 = nullptr;
  QLabel* Label19 = nullptr;
  QLabel* Label21 = nullptr;
  QLabel* Label17 = nullptr;
  QLabel* Label20 = nullptr;
  QLabel* Label24 = nullptr;
  // Below the pages.
  QPushButton* BitBtn1 = nullptr;    // OK
  QPushButton* HelpBtn = nullptr;    // "&Nápověda"
  QPushButton* ConfigBtn = nullptr;  // "&Konfigurovat"

 public slots:
  void BitBtn1Click();
  void Button2Click();
  void Button3Click();
  void Edit1Change();
  void CDAudioBClick();
  void ListBox1DblClick();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void HelpBtnClick();
  void ConfigBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* buildDrivePage();
  QWidget* buildAudioCdPage();
  QWidget* buildSummaryPage();
  void FormShow();
  // Gives every page the size of the largest one, for the texts shown now.
  void keepSizeOfAllPages();
  // Refills the page "AudioCD" when its drive's disc changed.
  void FillCDInfo();
  void setStepButtons();
  bool configShowing() const;

  AppContext& app_;
  details::CdPageView cdView_;
  // The folder of the drive shown (DriveInfo::Directory): a refresh that moved the drive to
  // another line (a drive added or removed before it) moves DetailDrive with it.
  std::string shownDirectory_;
};
