// The details window in the program as a user starts it (all windows created by the program
// entry over a fake platform): opened from the menu and by a double-click, stepping through
// the drives, the label field, the summary and the page "AudioCD" of the fake audio CD.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "platform/fake/FakePlatform.h"
#include "support/ProgramFixture.h"
#include "ui/MainFormEntry.h"
#include "ui/TConfig.h"
#include "ui/TDetails.h"
#include "ui/TMainForm.h"

namespace {

std::vector<platform::CdAddress> ThreeTracks() { return {{0, 2, 0}, {5, 10, 20}, {9, 30, 45}}; }

class DetailsWindow : public testsupport::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    platform::fake::FakeDrive& c = fake.drives.at('C');
    c.freeBytes = 250000000.0L;
    c.label = "SYSTEM";
    c.serial = 0x1A2B3C4D;
    fake.drives.setAudioCd('D', ThreeTracks(), {40, 0, 0});
  }

  void settingsFile(const std::string& text) { systemFile("Quarl95v42.ini", text); }
  void catalogue(const std::string& text) { systemFile("cdplayer.ini", text); }

  // Starts the program; the main window is shown.
  void start() {
    entry = std::make_unique<ProgramEntry>(fake.services(), instance, std::vector<std::string>{});
    entry->start();
    main = entry->app().mainForm;
    details = entry->app().details;
    ASSERT_NE(details, nullptr);
  }

  void triggerMenu(const QString& caption) {
    for (QAction* action : main->findChildren<QAction*>()) {
      if (action->text() == caption) return action->trigger();
    }
    FAIL() << "no menu entry " << caption.toStdString();
  }

  void typeLabel(const QString& text) {
    details->Edit1->clear();
    QTest::keyClicks(details->Edit1, text);
  }

  std::unique_ptr<ProgramEntry> entry;
  TMainForm* main = nullptr;
  TDetails* details = nullptr;
};

}  // namespace

TEST_F(DetailsWindow, MenuOpensTheCurrentDriveAndDisablesTheMainWindow) {
  start();
  main->ListBox1->clearSelection();
  triggerMenu("&Detailní informace");
  ASSERT_TRUE(details->isVisible());
  EXPECT_FALSE(main->isEnabled());
  EXPECT_EQ(main->selectedLines(), std::vector<int>{0});  // the current line became selected
  EXPECT_EQ(details->windowTitle(), "Detailní informace");
  EXPECT_EQ(details->PageControl1->currentIndex(), TDetails::DriveInfoPage);
  EXPECT_EQ(details->Label5->text(), "C: (HardDisk, ext4 file systém)");
  EXPECT_EQ(details->Edit1->text(), "SYSTEM");
  EXPECT_EQ(details->Label27->text(), "1A2B-3C4D");
  EXPECT_EQ(details->Label43->text(), "Ano");
  const QStringList figures = {details->Label6->text(),  details->Label9->text(),
                               details->Label7->text(),  details->Label10->text(),
                               details->Label22->text(), details->Label8->text(),
                               details->Label11->text(), details->Label23->text()};
  EXPECT_EQ(figures, (QStringList{"1,000,000,000 B", "953.67 MB", "750,000,000 B", "715.26 MB",
                                  "75.0 %", "250,000,000 B", "238.42 MB", "25.0 %"}));
  EXPECT_EQ(details->RxLabel2->text(), "");
  EXPECT_FALSE(details->CDAudioB->isEnabled());

  // The summary: "Count HDDs" only, over C: (fixed) and D: (CD-ROM).
  EXPECT_EQ(details->Label25->text(), "Souhrnné informace (C:)");
  EXPECT_EQ(details->Label33->text(), "1");
  EXPECT_EQ(details->Label35->text(), "1");
  EXPECT_EQ(details->Label39->text(), "2");
  EXPECT_EQ(details->font().pointSize(), entry->app().settings.usingFontSize);

  details->HelpBtn->click();
  EXPECT_EQ(fake.environment.helpTopics, std::vector<int>{3});
  details->BitBtn1->click();
  EXPECT_FALSE(details->isVisible());
  EXPECT_TRUE(main->isEnabled());
  EXPECT_TRUE(fake.drives.labelChanges.empty());
}

TEST_F(DetailsWindow, CountOnlySelectedWithNothingSelected) {
  settingsFile("[DetailInfo]\nCount Only Selected=1\n");
  start();
  main->RxSpeedButton4->click();
  main->ListBox1->clearSelection();
  main->Timer2Timer();  // the automatic refresh
  EXPECT_EQ(details->Label25->text(), "Souhrnné informace (žádné jednotky)");
  EXPECT_EQ(details->Label15->text() + details->Label16->text() + details->Label17->text(),
            "N/AN/AN/A");
  EXPECT_EQ(details->Label18->text() + details->Label19->text() + details->Label20->text() +
                details->Label21->text() + details->Label24->text(),
            "");
}

TEST_F(DetailsWindow, StepButtonsAndTheLabelTheyWrite) {
  platform::fake::FakeDrive e;
  e.kind = platform::DRIVE_REMOTE;
  e.totalBytes = 1e9L;
  e.fileSystem = "NTFS";
  fake.drives.set('E', e);
  start();
  main->RxSpeedButton4->click();
  EXPECT_FALSE(details->Button2->isEnabled());  // at the first drive
  EXPECT_TRUE(details->Button3->isEnabled());

  typeLabel("NOVY");
  details->Button3->click();  // "&Další" renames C: first
  EXPECT_EQ(fake.drives.labelChanges, (std::vector<std::pair<char, std::string>>{{'C', "NOVY"}}));
  EXPECT_EQ(entry->app().inventory.Disks[1].VolumeLabel, "NOVY");
  EXPECT_EQ(details->DetailDrive, 2);
  EXPECT_EQ(details->RxLabel2->text(), "Audio CD");
  EXPECT_FALSE(details->Edit1->isEnabled());  // a CD's label cannot be edited

  details->Button3->click();
  EXPECT_EQ(details->Label5->text(), "E: (Síťový disk,  NTFS file systém)");
  EXPECT_FALSE(details->Button3->isEnabled());  // at the last drive
  EXPECT_TRUE(details->Button2->isEnabled());

  // Editing and closing by the close box renames nothing.
  typeLabel("ZAHOZENO");
  details->reject();
  EXPECT_FALSE(details->isVisible());
  EXPECT_EQ(fake.drives.labelChanges.size(), 1u);
}

// A drive whose label change would reach another file system (a mapped folder, a network
// share): the field is read-only like a CD's, and neither "&Další" nor OK writes a label, even
// one typed while the drive still allowed it.
TEST_F(DetailsWindow, ALabelThatCannotChangeIsReadOnlyAndNeverWritten) {
  platform::fake::FakeDrive e;
  e.totalBytes = 1e9L;
  e.label = "SDILENY";
  fake.drives.set('E', e);
  start();
  main->RxSpeedButton4->click();
  details->Button3->click();
  details->Button3->click();
  ASSERT_EQ(details->DetailDrive, 3);
  EXPECT_TRUE(details->Edit1->isEnabled());
  typeLabel("NOVY");
  fake.drives.at('E').labelChangeable = false;  // the folder is no longer a mount of its own
  details->Button2->click();
  EXPECT_TRUE(fake.drives.labelChanges.empty());
  EXPECT_TRUE(fake.boxes.shown.empty());

  details->Button3->click();
  EXPECT_EQ(details->Edit1->text(), "SDILENY");
  EXPECT_FALSE(details->Edit1->isEnabled());
  EXPECT_TRUE(details->Edit1->isReadOnly());
  details->Edit1->setText("JINY");
  details->BitBtn1->click();
  EXPECT_FALSE(details->isVisible());
  EXPECT_TRUE(fake.drives.labelChanges.empty());
  EXPECT_TRUE(fake.boxes.shown.empty());
  EXPECT_EQ(entry->app().inventory.Disks[3].VolumeLabel, "SDILENY");
}

TEST_F(DetailsWindow, LabelBeingTypedSurvivesTheRefreshAndAFailedRenameShowsTheBox) {
  start();
  main->RxSpeedButton4->click();
  typeLabel("PISU");
  main->Timer2Timer();
  EXPECT_EQ(details->Edit1->text(), "PISU");

  fake.drives.lockedLabels.insert('C');
  details->BitBtn1->click();
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].text, "Nelze změnit jmenovku disku, přístup byl zamítnut");
  EXPECT_EQ(fake.boxes.shown[0].caption, "Chyba...");
  EXPECT_EQ(entry->app().inventory.Disks[1].VolumeLabel, "SYSTEM");
  EXPECT_FALSE(details->isVisible());

  // Shown again: the drive's own label.
  main->RxSpeedButton4->click();
  EXPECT_EQ(details->Edit1->text(), "SYSTEM");
}

TEST_F(DetailsWindow, DoubleClickOnTheAudioCdOpensItsPageWithTheCatalogue) {
  // Serial number of the three tracks: 0x000E2A41.
  catalogue(
      "[E2A41]\nEntryType=1\nartist=Zuvoz\ntitle=Zima\nnumtracks=3\n0=Intro\n1=Jaro\n2=Finale\n");
  settingsFile("[Config]\nDoubleClick on AudioCD Runs CDPlayer=0\n");
  start();
  main->ListBox1->setCurrentRow(1);
  main->ListBox1DblClick();
  ASSERT_TRUE(details->isVisible());
  EXPECT_EQ(details->PageControl1->currentIndex(), TDetails::AudioCdPage);
  EXPECT_EQ(details->Label41->text(), "D:");
  EXPECT_EQ(details->Label47->text(), "Informace ze souboru \"cdplayer.ini\"");
  EXPECT_EQ(details->Edit2->text(), "Zuvoz");
  EXPECT_EQ(details->Edit3->text(), "Zima");
  EXPECT_EQ(details->Label48->text(), "Seznam stop (3 stopy):");
  ASSERT_EQ(details->ListBox1->count(), 3);
  EXPECT_EQ(details->ListBox1->item(2)->text(), "03 - Finale");
  // The label field shows the display name.
  EXPECT_EQ(details->Edit1->text(), "Zuvoz - Zima");
  EXPECT_TRUE(details->CDAudioB->isEnabled());

  // The refresh keeps the list (and its selection) while the disc stays.
  details->ListBox1->setCurrentRow(1);
  main->Timer2Timer();
  EXPECT_EQ(details->ListBox1->currentRow(), 1);

  details->ListBox1DblClick();
  details->CDAudioBClick();
  ASSERT_GE(fake.programs.starts.size(), 2u);
  EXPECT_EQ(fake.programs.starts[fake.programs.starts.size() - 2].commandLine,
            "cdplayer.exe /play D:\\Track02.cda");
  EXPECT_EQ(fake.programs.starts.back().commandLine, "cdplayer.exe D: /play");

  // ">" on the last CD drive leaves the page as it was.
  details->SpeedButton2->click();
  EXPECT_EQ(details->Label41->text(), "D:");
  EXPECT_EQ(details->ListBox1->currentRow(), 1);
}

// The first fill of the page from a drive without an audio CD keeps the track heading.
TEST_F(DetailsWindow, TrackHeadingKeepsItsCaptionWithoutAnAudioCd) {
  fake.drives.audioCds.erase('D');
  fake.drives.set('D', {platform::DRIVE_CDROM, 0, 0, false});  // no disc in the drive
  start();
  triggerMenu("&Detailní informace");
  ASSERT_TRUE(details->isVisible());
  EXPECT_EQ(details->Label47->text(), "V jednotce není AudioCD");
  EXPECT_EQ(details->Label48->text(), "Seznam stop:");
}

TEST_F(DetailsWindow, ConfigureOpensTheConfigurationOnItsDetailsPage) {
  start();
  TConfig* config = entry->app().config;
  ASSERT_NE(config, nullptr);
  main->RxSpeedButton4->click();
  QString shownPage;
  QTimer::singleShot(0, config, [&] {
    shownPage = config->PageControl1->tabText(config->PageControl1->currentIndex());
    // The details window does not refill itself under the configuration dialog.
    details->Label5->setText("x");
    details->UpdateDisks();
    EXPECT_EQ(details->Label5->text(), "x");
    config->reject();
  });
  details->ConfigBtn->click();
  EXPECT_EQ(shownPage.remove('&'), "Detailní informace");
  EXPECT_EQ(details->Label5->text(), "C: (HardDisk, ext4 file systém)");
}

TEST_F(DetailsWindow, DisappearingDrivesMoveTheDetailsBack) {
  start();
  main->ListBox1->setCurrentRow(1);
  main->RxSpeedButton4->click();
  EXPECT_EQ(details->DetailDrive, 2);
  fake.drives.remove('D');
  main->Timer2Timer();
  EXPECT_EQ(details->DetailDrive, 1);
  EXPECT_EQ(details->Label5->text(), "C: (HardDisk, ext4 file systém)");
  fake.drives.remove('C');
  main->Timer2Timer();  // no drive at all: no hang, nothing to show
  EXPECT_EQ(details->DetailDrive, 1);
  EXPECT_EQ(details->Label39->text(), "0");
  EXPECT_FALSE(details->Button3->isEnabled());
  EXPECT_FALSE(details->Button2->isEnabled());
}

// A stick mounted before the drive shown takes its letter. A label typed for the drive shown
// goes to that drive, under its new letter once a refresh has moved it, and never to the
// stick that holds its old letter now.
TEST_F(DetailsWindow, ALabelTypedGoesToTheDriveShownWhenTheLettersMove) {
  platform::fake::FakeDrive data;
  data.totalBytes = 1e9L;
  data.label = "DATA";
  data.serial = 0xDA7A0001;
  data.directory = "/mnt/data";
  fake.drives.set('E', data);
  platform::fake::FakeDrive stick = data;
  stick.kind = platform::DRIVE_REMOVABLE;
  stick.label = "STICK";
  stick.serial = 0x5714C001;
  stick.directory = "/media/stick";
  start();
  main->ListBox1->setCurrentRow(2);
  main->RxSpeedButton4->click();
  ASSERT_EQ(details->Edit1->text(), "DATA");

  // Before any refresh: the letter E: is the stick's now; nothing is renamed.
  typeLabel("NOVY");
  fake.drives.set('E', stick);
  fake.drives.set('F', data);
  details->BitBtn1->click();
  EXPECT_TRUE(fake.drives.labelChanges.empty());
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].text, "Nelze změnit jmenovku disku, přístup byl zamítnut");

  // A refresh while the label is typed: the window stays with the data drive, now F:.
  fake.drives.set('E', data);
  fake.drives.remove('F');
  main->Timer2Timer();
  main->ListBox1->setCurrentRow(2);
  main->RxSpeedButton4->click();
  ASSERT_EQ(details->Edit1->text(), "DATA");
  typeLabel("NOVY");
  fake.drives.set('E', stick);
  fake.drives.set('F', data);
  main->Timer2Timer();
  EXPECT_EQ(details->DetailDrive, 4);
  EXPECT_EQ(details->Label5->text().left(2), "F:");
  EXPECT_EQ(details->Edit1->text(), "NOVY");
  details->BitBtn1->click();
  EXPECT_EQ(fake.drives.labelChanges, (std::vector<std::pair<char, std::string>>{{'F', "NOVY"}}));
}
