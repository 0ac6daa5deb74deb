// A chooser that has shown a folder holding the mount point of a mount that stopped
// answering (tests/support/HangFsMount.h): closing it gives the window back at once, though
// the chooser's own reading thread stays held by the mount.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/HangFsMount.h"
#include "support/QtApplication.h"
#include "support/TempTree.h"
#include "ui/KeptChoosers.h"

namespace {

using namespace std::chrono_literals;

TEST(HungChooser, ClosingAChooserThatShowedAHungMountPointGivesTheWindowBack) {
  const std::string unavailable = testsupport::HangFsUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  // The body runs in a child of this process: a chooser made here before would be copied
  // there without its thread.
  if (QApplication::instance()) GTEST_SKIP() << "needs a test process of its own (ctest)";
  testsupport::TempTree tree;
  const std::string shown = tree.folder("shown").string();
  const std::string mount = tree.folder("shown/mnt").string();
  const std::string control = tree.path("hang").string();
  constexpr int kClosed = 0, kNotShown = 1;
  const int result = testsupport::RunWithHangFs(
      mount, control,
      [&] {
        // Longer than the file system's attribute timeout (1 s): the chooser asks anew.
        std::this_thread::sleep_for(1500ms);
        std::ofstream(control) << "on";
        testsupport::EnsureApplication();
        bool shownThere = false;
        // Long enough for the chooser's thread to meet the hang while listing the folder.
        QTimer::singleShot(500, [&] {
          auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          if (!chooser) return;
          shownThere = chooser->directory().absolutePath().toStdString() == shown;
          chooser->reject();
        });
        ChooseFolder(nullptr, "Složka", QString::fromStdString(shown));
        return shownThere ? kClosed : kNotShown;
      },
      30s);
  if (result == testsupport::kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  if (result == testsupport::kNoMount) GTEST_SKIP() << "mounting the FUSE file system refused";
  ASSERT_NE(result, testsupport::kNotEnded) << "closing the chooser waited on the hung mount";
  EXPECT_EQ(result, kClosed) << "the chooser did not open in the folder asked for";
  EXPECT_TRUE(std::filesystem::exists(control + ".blocked")) << "the hang was never met";
}

}  // namespace
