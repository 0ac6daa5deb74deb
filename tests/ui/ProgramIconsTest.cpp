// The program's icons as the window and the tray get them: never empty, whether Qt can draw
// SVG or not, and the scan and defragment tray icons distinct from the program's own; the
// tool bar's icons drawn as enabled.
#include <gtest/gtest.h>

#include <QImage>
#include <QSystemTrayIcon>

#include "platform/fake/FakePlatform.h"
#include "support/QtApplication.h"
#include "ui/AppContext.h"
#include "ui/ProgramIcons.h"
#include "ui/TMainForm.h"

namespace {

// The share of pixels that are not fully transparent.
double CoveredShare(const QIcon& icon, int size) {
  const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return 0;
  int covered = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) covered += qAlpha(image.pixel(x, y)) != 0;
  return double(covered) / (image.width() * image.height());
}

class ProgramIcons : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    testsupport::EnsureApplication();
    if (GetParam() && !SvgIconsAvailable()) GTEST_SKIP() << "Qt's SVG plugins are not installed";
  }
};

TEST_P(ProgramIcons, EveryKindDrawsAtTraySizesAndInBetween) {
  for (ProgramIconKind kind :
       {ProgramIconKind::Program, ProgramIconKind::Scan, ProgramIconKind::Defrag}) {
    const QIcon icon = ProgramIcon(kind, GetParam());
    for (int size : {16, 20, 22, 24, 40, 64, 256})
      EXPECT_GT(CoveredShare(icon, size), 0.3) << int(kind) << " at " << size;
  }
}

TEST_P(ProgramIcons, ScanAndDefragIconsDifferFromTheProgramIcon) {
  auto image = [](ProgramIconKind kind) {
    return ProgramIcon(kind, GetParam()).pixmap(22, 22).toImage();
  };
  const QImage program = image(ProgramIconKind::Program);
  EXPECT_NE(program, image(ProgramIconKind::Scan));
  EXPECT_NE(program, image(ProgramIconKind::Defrag));
  EXPECT_NE(image(ProgramIconKind::Scan), image(ProgramIconKind::Defrag));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutSvg, ProgramIcons, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Svg" : "PngOnly"; });

TEST(ProgramIconsInTray, TheMainWindowsTrayIconsAreNotEmpty) {
  testsupport::EnsureApplication();
  platform::fake::FakePlatform fake;
  AppContext app{fake.services()};
  TMainForm form(app);
  for (QSystemTrayIcon* tray : {form.QuarlIcon, form.ScanIcon, form.DefragIcon})
    EXPECT_GT(CoveredShare(tray->icon(), 22), 0.3) << tray->toolTip().toStdString();
}

// The share of the opaque pixels that read as drawn: coloured, or dark. A pale grey icon,
// which looks disabled, has almost none.
double StrongShare(const QIcon& icon, int size) {
  const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
  int opaque = 0;
  int strong = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = QColor::fromRgba(image.pixel(x, y));
      if (colour.alpha() < 128) continue;
      ++opaque;
      strong += (colour.hsvSaturation() > 80 && colour.value() > 60) || colour.value() < 110;
    }
  }
  return opaque ? double(strong) / opaque : 0;
}

// Every tool-bar button shows its icon as enabled: none drawn pale grey.
TEST(ProgramIconsInToolBar, EveryToolBarIconLooksEnabled) {
  testsupport::EnsureApplication();
  platform::fake::FakePlatform fake;
  AppContext app{fake.services()};
  TMainForm form(app);
  for (int i = 0; i < 6; ++i) {
    QAction* item = form.SpeedItem[i];
    EXPECT_TRUE(item->isEnabled());
    EXPECT_GT(StrongShare(item->icon(), 18), 0.2)
        << "button " << i + 1 << ", " << item->toolTip().toStdString();
  }
}

}  // namespace
