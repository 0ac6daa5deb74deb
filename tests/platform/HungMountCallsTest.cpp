// Calls that may meet a mount that has stopped answering (tests/support/HangFsMount.h): the
// audio-CD read, the read of an own file and the autostart entry's write give up at their
// deadline, let their caller answer its messages meanwhile, and leave no thread of this
// process waiting in the mount. A second read of what still hangs starts nothing.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/OwnFiles.h"
#include "platform/linux/LinuxAutostart.h"
#include "platform/linux/OpticalDrives.h"
#include "support/HangFsMount.h"
#include "support/ProcessThreads.h"
#include "support/TempTree.h"

using namespace platform;
using namespace platform::native;
using namespace std::chrono_literals;

namespace {

// The processes whose parent is this one.
int ChildrenOfThisProcess() {
  int children = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return -1;
  while (const dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;  // processes only
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) continue;
    std::istringstream fields(text.substr(nameEnd + 1));
    std::string state;
    pid_t parent = 0;
    if (fields >> state >> parent && parent == getpid()) ++children;
  }
  closedir(proc);
  return children;
}

TEST(HungMountCalls, GiveUpAtTheirDeadlineWithoutAThreadInTheMount) {
  const std::string unavailable = testsupport::HangFsUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  testsupport::TempTree side;
  const std::string mount = side.folder("mnt").string();
  const std::string control = side.path("hang").string();
  const std::string report = side.path("report").string();

  const int result = testsupport::RunWithHangFs(
      mount, control,
      [&] {
        std::ofstream(control) << "on";
        std::ofstream out(report);
        const int threads = testsupport::ThreadsOf(getpid());
        int answered = 0;
        const auto pump = [&answered] { ++answered; };

        // A "drive" whose open waits in the mount.
        const std::string device = mount + "/a.txt";
        AudioCdToc toc;
        if (readAudioCdToc(device, toc, 200ms, pump))
          out << "a CD read in the hung mount succeeded\n";
        if (answered == 0) out << "the caller of the CD read did not answer meanwhile\n";
        const int children = ChildrenOfThisProcess();
        if (readAudioCdToc(device, toc, 200ms)) out << "the second CD read succeeded\n";
        if (ChildrenOfThisProcess() != children)
          out << "a second read of a drive that hangs started another process\n";

        ChildWait wait;
        wait.limit = 200ms;
        if (readOwnTextWithin(mount + "/sub/Quarl95v42.ini", Owner::UserOrRoot, wait))
          out << "a read of a file in the hung mount answered\n";

        LinuxAutostart autostart(mount + "/sub/autostart/tarnwick95.desktop", true);
        autostart.setDeadline(200ms);
        if (autostart.write("/usr/bin/tarnwick95 /m")) out << "the autostart write succeeded\n";

        if (testsupport::ThreadsOf(getpid()) != threads) out << "a thread waits in the mount\n";
        return 0;
      },
      std::chrono::seconds(30));
  if (result == testsupport::kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  if (result == testsupport::kNoMount) GTEST_SKIP() << "mounting the FUSE file system refused";
  ASSERT_EQ(result, 0) << "a call on the hung mount held its process up";
  std::ifstream in(report);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            "");
  std::ifstream blocked(control + ".blocked");
  const std::string met((std::istreambuf_iterator<char>(blocked)),
                        std::istreambuf_iterator<char>());
  // The later calls may wait in the kernel behind the first (lookups in one folder).
  EXPECT_NE(met.find("/a.txt\n"), std::string::npos) << "the CD read never met the hang";
}

}  // namespace
