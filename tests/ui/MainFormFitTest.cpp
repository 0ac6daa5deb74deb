// The main window at its default size shows every menu of its menu bar, none of them hidden
// behind the bar's overflow button, also with a larger font; its flat buttons show a frame
// under the pointer.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QToolButton>

#include "platform/fake/FakePlatform.h"
#include "support/QtApplication.h"
#include "ui/AppContext.h"
#include "ui/TMainForm.h"

namespace {

// True when every menu's title lies inside the bar and the overflow button is hidden.
::testing::AssertionResult AllMenusShown(TMainForm& form) {
  QMenuBar* bar = form.menuBar();
  auto* overflow = bar->findChild<QToolButton*>("qt_menubar_ext_button");
  if (overflow && overflow->isVisible())
    return ::testing::AssertionFailure() << "overflow button shown at width " << form.width();
  for (QAction* action : bar->actions()) {
    const QRect title = bar->actionGeometry(action);
    if (title.isEmpty() || !bar->rect().contains(title))
      return ::testing::AssertionFailure()
             << action->text().toStdString() << " not shown at width " << form.width();
  }
  return ::testing::AssertionSuccess();
}

class MainFormFit : public ::testing::Test {
 protected:
  void SetUp() override { form.finishStartUp(0, QString()); }

  bool application = (testsupport::EnsureApplication(), true);
  platform::fake::FakePlatform fake;
  AppContext app{fake.services()};
  TMainForm form{app};
};

TEST_F(MainFormFit, EveryMenuShowsAtTheDefaultSizeAndWithALargerFont) {
  form.show();
  EXPECT_TRUE(AllMenusShown(form));
  EXPECT_GE(form.width(), 276) << "never narrower than the classic window";

  app.settings.usingFontSize = 14;  // the main window's font, applied when it is shown
  form.hide();
  form.show();
  EXPECT_TRUE(AllMenusShown(form));
}

// The pixels of `button` as its style draws it in `state`.
QImage Drawn(QPushButton* button, QStyle::State state) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.features |= QStyleOptionButton::Flat;
  option.state = (option.state & ~(QStyle::State_MouseOver | QStyle::State_Sunken)) | state |
                 QStyle::State_Enabled;
  QImage image(button->size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  button->style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, button);
  return image;
}

bool HasVisiblePixels(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return true;
  return false;
}

TEST_F(MainFormFit, FlatButtonsShowAFrameOnlyUnderThePointer) {
  if (!app.settings.flatButtons) form.FlatButtonsClick();
  QPushButton* button = form.RxSpeedButton1;
  ASSERT_TRUE(button->isFlat());
  EXPECT_FALSE(HasVisiblePixels(Drawn(button, {}))) << "flat at rest: no frame";
  EXPECT_TRUE(HasVisiblePixels(Drawn(button, QStyle::State_MouseOver)));
  EXPECT_TRUE(HasVisiblePixels(Drawn(button, QStyle::State_Sunken)));
  EXPECT_TRUE(button->testAttribute(Qt::WA_Hover)) << "entering and leaving repaint it";
}

}  // namespace
