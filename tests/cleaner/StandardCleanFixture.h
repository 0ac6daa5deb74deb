/*
 * Maps drive C to a folder made by the fake platform and T to its temporary directory; each test
 * then creates files in them and calls run. RecordingProgress stands in for the progress box and
 * keeps each caption, label and show or hide as a string that tests look up with saw. The
 * settings, request and progress record stay the same across run calls within one test, so a test
 * can change them between runs.
 */
#pragma once
// A standard clean on fake drives backed by real folders: C: is searched, the temporary
// directory is drive T:, and the progress box records what the search shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cleaner/MaskList.h"
#include "cleaner/ProgressView.h"
#include "cleaner/StandardClean.h"
#include "cleaner/TempDir.h"
#include "platform/fake/FakePlatform.h"

namespace testsupport {

class RecordingProgress : public cleaner::ProgressView {
 public:
  std::vector<std::string> events;  // "caption:...", "label1:...", "label2:...", "show", ...
  bool visible = false;
  bool abortEnabled = false;
  void setCaption(const std::string& t) override { events.push_back("caption:" + t); }
  void setLabel1(const std::string& t) override { events.push_back("label1:" + t); }
  void setLabel2(const std::string& t) override { events.push_back("label2:" + t); }
  void setLabel2Visible(bool) override {}
  void setProgressVisible(bool) override {}
  void setProgressMaximum(int) override {}
  void setProgressPosition(int) override {}
  void setAbortEnabled(bool enabled) override { abortEnabled = enabled; }
  void setAnimationVisible(bool) override {}
  // The comma operator sets the visibility first and then logs the event.
  void showBox() override { visible = true, events.push_back("show"); }
  void hideBox() override { visible = false, events.push_back("hide"); }
  // Matches an event only by its exact whole string, for example "label1:Hledám soubory,
  // moment...".
  bool saw(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
  }
};

class StandardCleanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // QuoteState is a namespace-level variable, so it is reset here to keep each test from
    // depending on what an earlier one left.
    cleaner::QuoteState = false;
    c = fp.makeFolder("c");
    // t holds the path as it was at setup, even if a test later points fp.environment.tempDir
    // somewhere else.
    t = fp.environment.tempDir;
    mapDrive('C', c);
    mapDrive('T', t);
    request.driveLetters = {'C'};
  }

  void mapDrive(char letter, const std::string& folder) {
    platform::fake::FakeDrive drive;
    drive.directory = folder;
    fp.drives.set(letter, drive);
  }

  // Creates a file (and its folders) below `base` with `size` bytes.
  static std::string file(const std::string& base, const std::string& relative,
                          std::size_t size = 0) {
    std::filesystem::path p = std::filesystem::path(base) / relative;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is fully written
    // before the path is returned.
    std::ofstream(p) << std::string(size, 'x');
    return p.string();
  }
  static std::string folder(const std::string& base, const std::string& relative) {
    std::filesystem::create_directories(std::filesystem::path(base) / relative);
    return (std::filesystem::path(base) / relative).string();
  }

  cleaner::DiskCleanResult run() {
    platform::Platform services = fp.services();
    // The temporary directory is worked out again on each run, so changes a test makes to
    // fp.environment take effect.
    request.tempDir = cleaner::ComputeTempDir(services);
    return cleaner::PerformDiskClean(services, settings, request, progress, abortRequested);
  }

  // The rows as the list shows them: directory + name.
  static std::vector<std::string> shown(const cleaner::DiskCleanResult& result) {
    std::vector<std::string> rows;
    for (const auto& r : result.table.rows) rows.push_back(cleaner::DisplayPath(result.table, r));
    return rows;
  }

  platform::fake::FakePlatform fp;
  std::string c, t;
  core::Settings settings;
  cleaner::DiskCleanRequest request;
  RecordingProgress progress;
  bool abortRequested = false;
};

}  // namespace testsupport
