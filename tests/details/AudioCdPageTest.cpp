// The page "AudioCD": the drive it shows, the track list from the disc catalogue or from the
// disc, the catalogue's bad input, and the display name of a disc.
#include <gtest/gtest.h>

#include <fstream>

#include "core/DriveInventory.h"
#include "details/AudioCdPage.h"
#include "details/CdPlayer.h"
#include "details/LabelChange.h"
#include "platform/fake/FakePlatform.h"

using namespace details;
using platform::CdAddress;

namespace {

// Fourteen tracks two minutes apart.
std::vector<CdAddress> FourteenTracks() {
  std::vector<CdAddress> tracks;
  // The first field steps by two per track, giving the disc its fourteen entries.
  for (unsigned k = 0; k < 14; ++k) tracks.push_back({2 * k, 2, 0});
  return tracks;
}

// Fixture with C: (labelled, Disks[1]), an audio disc in D: (Disks[2]) and an unready CD drive E:
// (Disks[3]); each test starts from this inventory and default Settings.
class AudioCd : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::FakeDrive c;
    c.label = "SYSTEM";
    fake.drives.set('C', c);
    fake.drives.setAudioCd('D', FourteenTracks(), {30, 0, 0});
    platform::fake::FakeDrive empty;
    empty.kind = platform::DRIVE_CDROM;
    empty.ready = false;
    fake.drives.set('E', empty);
    refresh();
    // Catalogue sections are looked up by this identifier, so every test that writes an entry for
    // D: uses it as the section name.
    section = inventory.Disks[2].SerialHex;
    section.pop_back();  // the identifier's trailing blank
  }

  void refresh() {
    // Re-reads every fake drive into the inventory, in megabytes; tests call it again after
    // changing a drive so the page sees the new disc.
    core::CheckFreeSpaces(fake.drives, inventory, core::SizeUnit::MegaBytes, false, true, {});
  }

  void writeCatalogue(const std::string& text) {
    // Opening the stream truncates the file, so an empty text leaves an empty catalogue rather
    // than none, and each case replaces the previous one.
    std::ofstream(fake.environment.systemDir + "/cdplayer.ini") << text;
  }

  // Fills the page for Disks[drive] afresh.
  CdPageView fill(std::uint8_t drive) {
    // A new page each time, because a page that already shows a disc does not fill it again, as
    // SameDiscIsNotFilledAgain checks.
    AudioCdPage page;
    page.CDDrive = drive;
    CdPageView view;
    platform::Platform services = fake.services();
    EXPECT_TRUE(page.FillCDInfo(services, inventory, settings, view));
    return view;
  }

  platform::fake::FakePlatform fake;
  core::DriveInventory inventory;
  core::Settings settings;
  std::string section;
};

// The names the page gives tracks read from the disc itself, numbered from 1 without padding.
std::vector<std::string> AudioLines(int count) {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k) lines.push_back("Audio stopa " + std::to_string(k));
  return lines;
}

}  // namespace

// The word after the count takes one form for 1, another for 2 to 4 and a third for 5 up to 99999;
// a count outside 1..99999, including 0 and negatives, gets no word and no closing bracket.
TEST(TrackHeading, PluralOfTheTrackCount) {
  const std::pair<long long, const char*> cases[] = {
      {1, "Seznam stop (1 stop):"},   {2, "Seznam stop (2 stopy):"},
      {4, "Seznam stop (4 stopy):"},  {5, "Seznam stop (5 stop):"},
      {12, "Seznam stop (12 stop):"}, {99999, "Seznam stop (99999 stop):"},
      {0, "Seznam stop (0 "},         {100000, "Seznam stop (100000 "},
      {-5, "Seznam stop (-5 "},       {2000000000, "Seznam stop (2000000000 "},
  };
  for (const auto& [count, text] : cases) EXPECT_EQ(TrackHeading(count), text) << count;
}

TEST(FindCDRom, StepsThroughTheCdDrivesOnly) {
  core::DriveInventory inventory;
  inventory.DiskCount = 4;
  const unsigned kinds[] = {platform::DRIVE_FIXED, platform::DRIVE_CDROM, platform::DRIVE_FIXED,
                            platform::DRIVE_CDROM};
  // Disks[0] is left out because inventory lines count from 1.
  for (int i = 0; i < 4; ++i)
    inventory.Disks[i + 1].DriveType = static_cast<std::uint16_t>(kinds[i]);
  EXPECT_EQ(FindCDRom(inventory, 0, FirstCdRom), 2);
  EXPECT_EQ(FindCDRom(inventory, 2, NextCdRom), 4);
  EXPECT_EQ(FindCDRom(inventory, 4, NextCdRom), 4);  // the last: stays
  EXPECT_EQ(FindCDRom(inventory, 4, PreviousCdRom), 2);
  EXPECT_EQ(FindCDRom(inventory, 2, PreviousCdRom), 2);
  inventory.DiskCount = 1;
  EXPECT_EQ(FindCDRom(inventory, 0, FirstCdRom), 0);  // none listed
}

// Catalogue entries replace what the disc reports only when the setting allows it and a section
// matches; otherwise the fourteen tracks from the disc are listed.
TEST_F(AudioCd, TrackListFromTheCatalogue) {
  struct Case {
    const char* name;
    std::string catalogue;
    bool useCatalogue;
    const char* source;
    const char* performer;
    const char* heading;
    std::vector<std::string> tracks;
  };
  const std::string head = "[" + section + "]\n";
  // Keys such as artist and title are lower case here and capitalised in
  // DisplayNameFromThePattern, and both are read. Missing titles get a placeholder, a missing or
  // non-numeric numtracks gives the N/A heading with no list, and the performer placeholder
  // differs between an entry without an artist and a disc read without one.
  const Case cases[] = {
      {"three tracks, two titles",
       head + "EntryType=1\nartist=Zuvoz\ntitle=Zima\nnumtracks=3\n0=Intro\n2=Finale\n",
       true,
       "Informace ze souboru \"cdplayer.ini\"",
       "Zuvoz",
       "Seznam stop (3 stopy):",
       {"01 - Intro", "02 - {Neznámá stopa}", "03 - Finale"}},
      {"entry without a track count",
       head + "EntryType=1\n",
       true,
       "Informace ze souboru \"cdplayer.ini\"",
       "{Neznámý autor}",
       "Seznam stop: (N/A)",
       {}},
      {"catalogue switched off", head + "EntryType=1\nnumtracks=3\n", false,
       "Čtení informací z \"cdplayer.ini\" zakázáno", "{Neznámý interpret}",
       "Seznam stop (14 stop):", AudioLines(14)},
      {"no entry for the disc", "[12345]\nEntryType=1\n", true,
       "V souboru \"cdplayer.ini\" není záznam", "{Neznámý interpret}",
       "Seznam stop (14 stop):", AudioLines(14)},
      {"no catalogue at all", "", true, "V souboru \"cdplayer.ini\" není záznam",
       "{Neznámý interpret}", "Seznam stop (14 stop):", AudioLines(14)},
      {"blanks around the section name",
       "[  " + section + "  ]\nEntryType=1\nnumtracks=1\n0=Jediná\n",
       true,
       "Informace ze souboru \"cdplayer.ini\"",
       "{Neznámý autor}",
       "Seznam stop (1 stop):",
       {"01 - Jediná"}},
      {"negative track count",
       head + "EntryType=1\nnumtracks=-5\n",
       true,
       "Informace ze souboru \"cdplayer.ini\"",
       "{Neznámý autor}",
       "Seznam stop (-5 ",
       {}},
      {"track count that is no number",
       head + "EntryType=1\nnumtracks=12abc\n",
       true,
       "Informace ze souboru \"cdplayer.ini\"",
       "{Neznámý autor}",
       "Seznam stop: (N/A)",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rewrites the catalogue, sets the catalogue switch and fills a new page, so nothing
    // carries from one case to the next.
    writeCatalogue(c.catalogue);
    settings.useCdPlayerIni = c.useCatalogue;
    const CdPageView view = fill(2);
    EXPECT_EQ(view.drive, "D:");
    EXPECT_EQ(view.source, c.source);
    EXPECT_EQ(view.performer, c.performer);
    EXPECT_EQ(view.heading, c.heading);
    EXPECT_EQ(view.tracks, c.tracks);
    EXPECT_TRUE(view.tracksEnabled);
  }
}

// The heading shows the raw count, but the list stops at 99 lines; key 98 supplies the 99th line,
// numbered 99.
TEST_F(AudioCd, HugeTrackCountListsAtMostOneDiscOfTracks) {
  writeCatalogue("[" + section + "]\nEntryType=1\nnumtracks=2000000000\n98=Poslední\n");
  const CdPageView view = fill(2);
  EXPECT_EQ(view.heading, "Seznam stop (2000000000 ");
  ASSERT_EQ(view.tracks.size(), 99u);
  EXPECT_EQ(view.tracks[98], "99 - Poslední");
}

// E: is not ready, so every field becomes N/A and the track list is disabled; the heading set
// beforehand checks that it is left as it was.
TEST_F(AudioCd, DriveWithoutAudioCd) {
  CdPageView view;
  view.heading = "Seznam stop (3 stopy):";
  AudioCdPage page;
  page.CDDrive = 3;  // E:, empty
  platform::Platform services = fake.services();
  ASSERT_TRUE(page.FillCDInfo(services, inventory, settings, view));
  EXPECT_EQ(view.drive, "E:");
  EXPECT_EQ(view.source, "V jednotce není AudioCD");
  EXPECT_EQ(view.performer, "N/A");
  EXPECT_EQ(view.album, "N/A");
  EXPECT_EQ(view.tracks, std::vector<std::string>{"N/A"});
  EXPECT_FALSE(view.tracksEnabled);
  EXPECT_EQ(view.heading, "Seznam stop (3 stopy):");  // kept
}

// The page remembers the disc it last filled; refreshing the inventory with the same disc makes
// FillCDInfo return false.
TEST_F(AudioCd, SameDiscIsNotFilledAgain) {
  AudioCdPage page;
  platform::Platform services = fake.services();
  CdPageView view;
  page.CDDrive = 2;
  EXPECT_TRUE(page.FillCDInfo(services, inventory, settings, view));
  refresh();
  EXPECT_FALSE(page.FillCDInfo(services, inventory, settings, view));
  // Another disc in the same drive is.
  fake.drives.setAudioCd('D', {{0, 2, 0}, {3, 0, 0}}, {6, 0, 0});
  refresh();
  EXPECT_TRUE(page.FillCDInfo(services, inventory, settings, view));
  EXPECT_EQ(view.tracks.size(), 2u);
  // Two empty drives share the empty identifier; the page still names the drive it shows.
  fake.drives.set('F', fake.drives.at('E'));
  refresh();
  page.CDDrive = 3;
  EXPECT_TRUE(page.FillCDInfo(services, inventory, settings, view));
  page.CDDrive = 4;
  EXPECT_TRUE(page.FillCDInfo(services, inventory, settings, view));
  EXPECT_EQ(view.drive, "F:");
}

// In the pattern %1 is the artist, %2 the title and %3 the track count; a pattern with an unknown
// code yields an empty name, and a drive with no entry shows braced placeholders.
TEST_F(AudioCd, DisplayNameFromThePattern) {
  writeCatalogue("[" + section + "]\nEntryType=1\nArtist=Zuvoz\nTitle=Zima\nNumtracks=12\n");
  const core::DriveInfo& disc = inventory.Disks[2];
  EXPECT_EQ(CdDisplayName(fake.environment, disc, "%1 - %2"), "Zuvoz - Zima");
  EXPECT_EQ(CdDisplayName(fake.environment, disc, "%2 (%3)"), "Zima (12)");
  EXPECT_EQ(CdDisplayName(fake.environment, disc, "%x%"), "");
  EXPECT_EQ(CdDisplayName(fake.environment, inventory.Disks[3], "%1 - %2"), "{Autor} - {Album}");
  EXPECT_EQ(CdDisplayName(fake.environment, inventory.Disks[3], "[%3]"), "[{Stop}]");
}

// Starting the disc or a track records a program start; track index 2 becomes the file for track
// 03, counted from one and padded to two digits.
TEST_F(AudioCd, PlayerCommandsAndTheirFailure) {
  platform::Platform services = fake.services();
  EXPECT_TRUE(PlayAudioCd(services, 'D'));
  PlayAudioTrack(services, 'D', 2);
  ASSERT_EQ(fake.programs.starts.size(), 2u);
  EXPECT_EQ(fake.programs.starts[0].commandLine, "cdplayer.exe D: /play");
  EXPECT_EQ(fake.programs.starts[1].commandLine, "cdplayer.exe /play D:\\Track03.cda");
  EXPECT_EQ(fake.programs.starts[1].showMode, platform::SW_SHOWNORMAL);
  EXPECT_TRUE(fake.boxes.shown.empty());

  // Result 2 makes each start fail; a failed track start shows no box, while a failed disc start
  // returns false and shows one stop box.
  fake.programs.result = 2;
  PlayAudioTrack(services, 'D', 11);
  EXPECT_TRUE(fake.boxes.shown.empty());  // a track fails silently
  EXPECT_FALSE(PlayAudioCd(services, 'D'));
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].text,
            "Nepodařilo se spustit CDPlayer, zřejmě není přítomen v systému");
  EXPECT_EQ(fake.boxes.shown[0].caption, "Upozornění");
  EXPECT_EQ(fake.boxes.shown[0].style, platform::MB_OK | platform::MB_ICONSTOP);
}

// A successful label change is written back to Disks[1]; a refused one keeps the old label and
// reports through a box owned by the details window.
TEST_F(AudioCd, LabelChangeAndItsFailure) {
  platform::Platform services = fake.services();
  EXPECT_TRUE(ChangeVolumeLabel(services, inventory, 1, "DATA"));
  EXPECT_EQ(inventory.Disks[1].VolumeLabel, "DATA");
  EXPECT_TRUE(fake.boxes.shown.empty());

  fake.drives.lockedLabels.insert('C');
  EXPECT_FALSE(ChangeVolumeLabel(services, inventory, 1, "JINY"));
  EXPECT_EQ(inventory.Disks[1].VolumeLabel, "DATA");
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].owner, "TDetails");
  EXPECT_EQ(fake.boxes.shown[0].text, "Nelze změnit jmenovku disku, přístup byl zamítnut");
  EXPECT_EQ(fake.boxes.shown[0].caption, "Chyba...");
  EXPECT_EQ(fake.boxes.shown[0].style, platform::MB_OK | platform::MB_ICONSTOP);
}
