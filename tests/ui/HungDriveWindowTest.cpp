// The main window with a drive whose mount does not answer: it starts and shows, answering
// its messages while it waits for the drive, Ctrl+O and the automatic refresh come back while
// the drive's call is still blocked, the drive counts as a failed query (not listed), and it
// is listed again once the call returns.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <chrono>
#include <thread>

#include "platform/fake/FakePlatform.h"
#include "support/QtApplication.h"
#include "ui/AppContext.h"
#include "ui/TMainForm.h"

namespace {

using namespace std::chrono_literals;

constexpr long double kMB = 1048576.0L;

class HungDriveWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureApplication();
    platform::fake::FakeDrive c, d;
    c.totalBytes = 4000 * kMB;
    c.freeBytes = 1177 * kMB;
    d.kind = platform::DRIVE_REMOTE;
    d.totalBytes = 1000 * kMB;
    d.freeBytes = 500 * kMB;
    fake.drives.set('C', c);
    fake.drives.set('D', d);
    fake.drives.queries.setDeadline(200ms);
    fake.drives.hang('D');
  }
  void TearDown() override {
    fake.drives.release('D');
    for (int i = 0; i < 3000 && fake.drives.queries.outstanding('D'); ++i)
      std::this_thread::sleep_for(10ms);
  }

  QStringList lines() const {
    QStringList result;
    for (int row = 0; row < form->ListBox1->count(); ++row)
      result << form->ListBox1->item(row)->text();
    return result;
  }

  QAction* actionWithShortcut(const QKeySequence& keys) const {
    for (QAction* action : form->findChildren<QAction*>())
      if (action->shortcut() == keys) return action;
    return nullptr;
  }

  platform::fake::FakePlatform fake;
  AppContext app{fake.services()};
  std::unique_ptr<TMainForm> form;
};

TEST_F(HungDriveWindow, StartRefreshAndAutomaticRefreshNeverWaitForTheHungDrive) {
  form = std::make_unique<TMainForm>(app);
  // While the start-up waits for the hung drive, the window's messages are answered (as the
  // program's message pump does), and a refresh asked meanwhile is left out.
  int probes = 0, waits = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] { ++probes; });
  probe.start(0);
  fake.drives.queries.setWhileWaiting([&] {
    ++waits;
    QApplication::processEvents();
    if (QAction* again = actionWithShortcut(QKeySequence("Ctrl+O"))) again->trigger();
  });
  form->finishStartUp(0, QString());
  EXPECT_GT(waits, 0);
  EXPECT_GT(probes, 0) << "no message was answered while the start-up waited";
  fake.drives.queries.setWhileWaiting({});
  probe.stop();
  probes = 0;
  form->show();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(lines(), QStringList{"C: 1,177"}) << "the hung drive counts as failed";
  EXPECT_EQ(fake.drives.blockedCalls('D'), 1);

  QAction* refresh = actionWithShortcut(QKeySequence("Ctrl+O"));
  ASSERT_NE(refresh, nullptr);
  refresh->trigger();
  EXPECT_EQ(lines(), QStringList{"C: 1,177"});

  // The automatic refresh ticks while the event loop keeps serving a timer of its own.
  int refreshes = 0;
  QObject::connect(form->Timer2, &QTimer::timeout, [&] { ++refreshes; });
  probe.start(5);
  form->Timer2->start(20);
  for (int round = 0; round < 3000 && (refreshes < 3 || probes < 10); ++round) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(1ms);
  }
  form->Timer2->stop();
  EXPECT_GE(refreshes, 3);
  EXPECT_GE(probes, 10);
  EXPECT_EQ(lines(), QStringList{"C: 1,177"});
  EXPECT_EQ(fake.drives.blockedCalls('D'), 1) << "a hung drive holds one blocked call";

  fake.drives.release('D');
  for (int i = 0; i < 3000 && fake.drives.queries.outstanding('D'); ++i)
    std::this_thread::sleep_for(10ms);
  refresh->trigger();
  EXPECT_EQ(lines(), (QStringList{"C: 1,177", "D: 500"})) << "back once its call returns";
}

}  // namespace
