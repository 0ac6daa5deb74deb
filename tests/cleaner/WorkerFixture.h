/*
 * Gives the worker tests a shared fixture. The WorkerTest constructor points the fake drive C: at
 * the root of a fresh temporary tree, so paths such as "C:\\a\\x.tmp" land inside that tree. The
 * fixture then gathers the fake platform's services, the settings and the two recorders into one
 * FileRunContext, which each test hands to the workers. Result rows are built by walking the real
 * tree, so each row holds the file's identity at the moment it was built. Tests then change the
 * tree to see how the workers react. The recorders keep the last value or the full history, for
 * checks made after a run.
 */
#pragma once
// A real temporary tree mapped as drive C:, the fake platform, and recording stand-ins for
// the progress box and the windows a delete or move run touches.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cleaner/DirectoryWalk.h"
#include "cleaner/FileWorkers.h"
#include "cleaner/FoundFiles.h"
#include "cleaner/ProgressView.h"
#include "core/Settings.h"
#include "platform/fake/FakePlatform.h"
#include "support/TempTree.h"

namespace workertest {

// Keeps the latest maximum and position, -1 until first set, and every second-label text in order;
// the caption and the visibility of the second label and bar are ignored.
class RecordingProgress : public cleaner::ProgressView {
 public:
  int maximum = -1;
  int position = -1;
  // The largest position ever set, so a test can see whether the bar ever went past its maximum,
  // even if the position was later lowered.
  int highestPosition = -1;
  bool visible = false;
  bool abortEnabled = true;
  // Starts true so a test can see the worker switched it off.
  bool animationVisible = true;
  std::string label1;
  std::vector<std::string> label2History;

  void setCaption(const std::string&) override {}
  void setLabel1(const std::string& text) override { label1 = text; }
  void setLabel2(const std::string& text) override { label2History.push_back(text); }
  void setLabel2Visible(bool) override {}
  void setProgressVisible(bool) override {}
  void setProgressMaximum(int value) override { maximum = value; }
  void setProgressPosition(int value) override {
    position = value;
    highestPosition = std::max(highestPosition, value);
  }
  void setAbortEnabled(bool enabled) override { abortEnabled = enabled; }
  void setAnimationVisible(bool shown) override { animationVisible = shown; }
  void showBox() override { visible = true; }
  void hideBox() override { visible = false; }
};

// Records how a run changes the surrounding windows; each failure list shown is kept with its
// reasons, one entry per showing.
class RecordingWindows : public cleaner::FileRunWindows {
 public:
  bool diskCleanEnabled = true;
  bool diskCleanHidden = false;
  bool resultEnabled = true;
  bool resultDisabledDuringQuestion = false;
  int mainRaised = 0;
  std::vector<std::vector<std::string>> failureLists;
  std::vector<std::vector<std::string>> failureReasons;

  void setDiskCleanEnabled(bool enabled) override { diskCleanEnabled = enabled; }
  void hideDiskClean() override { diskCleanHidden = true; }
  void setResultWindowEnabled(bool enabled) override { resultEnabled = enabled; }
  void showFailureList(const std::vector<std::string>& paths,
                       const std::vector<std::string>& reasons) override {
    // Snapshots the result window's state at the moment the list is shown, so a test can check it
    // was disabled then and enabled again afterwards.
    resultDisabledDuringQuestion = !resultEnabled;
    failureLists.push_back(paths);
    failureReasons.push_back(reasons);
  }
  void bringMainWindowToFront() override { ++mainRaised; }
};

inline std::string lowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Binary mode returns the bytes unchanged; a file that cannot be opened gives an empty string.
inline std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates any missing parent folders first, and truncates an existing file so only `content`
// remains.
inline void writeAll(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// Appends to `table` a result row for a file of `tree`, the way a search lists it: from a walk
// of the tree, with the file's identity as it is now (none when it does not exist).
inline void AddRowFor(cleaner::FoundFileTable& table, const testsupport::TempTree& tree,
                      const std::string& relative) {
  // Walks the whole tree from "C:\\" on every call, then finds the walked folder whose real path
  // equals the file's parent path exactly, as strings.
  auto dirs = std::make_shared<cleaner::DirList>();
  cleaner::CollectDirectories("C:\\", tree.root().string(), *dirs);
  const std::filesystem::path full = tree.path(relative);
  const std::string folder = full.parent_path().string();
  for (std::uint32_t i = 0; i < dirs->size(); ++i) {
    if (dirs->realPath(i) != folder) continue;
    struct stat st {};
    // lstat describes a link itself rather than its target; a missing file gets a null identity
    // instead of a failure.
    const bool known = ::lstat(full.c_str(), &st) == 0;
    table.addRow(dirs, i, full.filename().string(), known ? &st : nullptr);
    return;
  }
  // A non-fatal test failure; the table is left without the row.
  ADD_FAILURE() << "no folder for " << relative;
}

// A table of that one row.
inline cleaner::FoundFileTable RowFor(const testsupport::TempTree& tree,
                                      const std::string& relative) {
  cleaner::FoundFileTable table;
  AddRowFor(table, tree, relative);
  return table;
}

class WorkerTest : public ::testing::Test {
 protected:
  // Maps drive C: to the tree root, so the workers' C: paths resolve into the temporary tree.
  WorkerTest() {
    platform::fake::FakeDrive drive;
    drive.directory = tree.root().string();
    fake.drives.set('C', drive);
  }

  cleaner::FoundFileTable rowFor(const std::string& relative) { return RowFor(tree, relative); }

  cleaner::FoundFileTable tableOf(const std::vector<std::string>& relatives) {
    cleaner::FoundFileTable table;
    for (const auto& r : relatives) AddRowFor(table, tree, r);
    return table;
  }

  // The same as tableOf; the name marks tables passed whole to CleanUp or MoveUp instead of
  // through a selection.
  cleaner::FoundFileTable runListOf(const std::vector<std::string>& relatives) {
    return tableOf(relatives);
  }

  bool exists(const std::string& relative) {
    // symlink_status does not follow links, so a dangling link counts as existing and a link to a
    // folder is judged as a link.
    return std::filesystem::symlink_status(tree.path(relative)).type() !=
           std::filesystem::file_type::not_found;
  }

  // Boxes shown with this caption.
  int boxesCaptioned(const std::string& caption) {
    return static_cast<int>(std::count_if(fake.boxes.shown.begin(), fake.boxes.shown.end(),
                                          [&](const auto& b) { return b.caption == caption; }));
  }

  testsupport::TempTree tree;
  platform::fake::FakePlatform fake;
  // Declared after `fake`, so `fake` is built before its services are taken.
  platform::Platform services = fake.services();
  core::Settings settings;
  RecordingProgress progress;
  RecordingWindows windows;
  // Declared last because members are built in declaration order: the services, settings and
  // recorders it binds must already exist.
  cleaner::FileRunContext context{services, settings, progress, windows};
};

}  // namespace workertest
