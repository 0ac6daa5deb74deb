// The Qt services behind the platform interfaces: message-box styles and answers with
// Czech buttons, and the single-instance channel between two "programs".
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLayout>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <thread>

#include "support/QtApplication.h"
#include "ui/MainFormEntry.h"
#include "ui/QtInstanceChannel.h"
#include "ui/QtMessageBoxes.h"
#include "ui/WindowRegistry.h"

namespace {

using platform::IDABORT;
using platform::IDCANCEL;
using platform::IDIGNORE;
using platform::IDNO;
using platform::IDOK;
using B = QMessageBox::StandardButton;

using testsupport::EnsureApplication;

// Each style word must yield its buttons, icon and default button, and closing the box with no
// button pressed must yield one fixed answer per layout: OK alone gives IDOK, Yes/No gives IDNO,
// Abort/Retry/Ignore gives IDABORT, and any layout with Cancel gives IDCANCEL.
TEST(QtMessageBoxesLayout, StyleNumbersGiveButtonsIconAndDefault) {
  // One row of expected results for one style word.
  struct Case {
    unsigned style;
    QList<B> buttons;
    QMessageBox::Icon icon;
    B defaultButton;
    int answerWhenClosed;
  };
  const Case cases[] = {
      {platform::MB_OK, {B::Ok}, QMessageBox::NoIcon, B::Ok, IDOK},
      {platform::MB_OK | platform::MB_ICONSTOP, {B::Ok}, QMessageBox::Critical, B::Ok, IDOK},
      {platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2,
       {B::Yes, B::No},
       QMessageBox::Question,
       B::No,
       IDNO},
      {platform::MB_ABORTRETRYIGNORE | platform::MB_ICONWARNING | platform::MB_DEFBUTTON3,
       {B::Abort, B::Retry, B::Ignore},
       QMessageBox::Warning,
       B::Ignore,
       IDABORT},
      {platform::MB_YESNOCANCEL | platform::MB_ICONINFORMATION,
       {B::Yes, B::No, B::Cancel},
       QMessageBox::Information,
       B::Yes,
       IDCANCEL},
      // A default-button number beyond the buttons falls back to the first button.
      {platform::MB_OKCANCEL | platform::MB_DEFBUTTON3,
       {B::Ok, B::Cancel},
       QMessageBox::NoIcon,
       B::Ok,
       IDCANCEL},
  };
  // Streaming the style word onto each expectation names the failing row.
  for (const Case& c : cases) {
    const auto layout = QtMessageBoxes::layoutOf(c.style);
    EXPECT_EQ(layout.buttons, c.buttons) << c.style;
    EXPECT_EQ(layout.icon, c.icon) << c.style;
    EXPECT_EQ(layout.defaultButton, c.defaultButton) << c.style;
    // B::NoButton stands for a box closed without a press; answerOf has to choose the layout's
    // answer for that case.
    EXPECT_EQ(QtMessageBoxes::answerOf(B::NoButton, layout), c.answerWhenClosed) << c.style;
  }
  // A pressed button maps to its own answer: Ignore gives IDIGNORE.
  EXPECT_EQ(QtMessageBoxes::answerOf(B::Ignore, QtMessageBoxes::layoutOf(2)), IDIGNORE);
}

// A style that lays dialog buttons out the way one desktop does.
class ButtonLayoutStyle : public QProxyStyle {
 public:
  // The layout value is returned unchanged for SH_DialogButtonLayout, so a test can force any one
  // of QDialogButtonBox's layouts.
  explicit ButtonLayoutStyle(int layout) : layout_(layout) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    // Only the button-layout hint is replaced, and every other hint goes to the base style, so the
    // rest of the look is unchanged.
    if (hint == SH_DialogButtonLayout) return layout_;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

 private:
  int layout_;
};

// The Abort/Retry/Ignore box under each desktop's button layout: Czech captions in the
// platform's order, "Ignorovat" the default, Esc answers Abort, a click its button.
TEST(QtMessageBoxesShown, CzechButtonsInThePlatformsOrderAndThePressedAnswer) {
  EnsureApplication();
  // The captions checked below are Czech only if installing the Czech buttons succeeded.
  ASSERT_TRUE(ProgramEntry::installCzechButtons());
  QWidget owner;
  owner.show();
  WindowRegistry registry;
  // messageBox finds its parent by the registered name, so the box must open over this owner.
  registry.add("TMainForm", &owner);
  QtMessageBoxes boxes;
  boxes.setRegistry(&registry);

  for (int layout : {QDialogButtonBox::WinLayout, QDialogButtonBox::MacLayout,
                     QDialogButtonBox::KdeLayout, QDialogButtonBox::GnomeLayout}) {
    SCOPED_TRACE(layout);
    ButtonLayoutStyle style(layout);
    // "Opakovat" is a real caption, so it is clicked and gives IDRETRY. No button is captioned
    // "Esc", so toPress stays null and the Escape key is sent instead, which must give IDABORT.
    for (const auto& [press, expected] :
         {std::pair{QString("Opakovat"), platform::IDRETRY}, std::pair{QString("Esc"), IDABORT}}) {
      QStringList captions;
      QString defaultCaption;
      QWidget* parent = nullptr;
      // messageBox blocks in the box's own event loop, so the inspection is queued to run once
      // that loop is running and the box is the active modal widget.
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        parent = box->parentWidget();
        auto* buttonBox = box->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttonBox, nullptr);
        // The forced layout goes onto the box's button box, and the layout is activated so the
        // buttons are moved before their positions are read.
        buttonBox->setStyle(&style);
        box->layout()->activate();
        QList<QPushButton*> shown = box->findChildren<QPushButton*>();
        // Sorting by x in box coordinates gives the order a user sees from left to right.
        std::sort(shown.begin(), shown.end(), [&](QPushButton* a, QPushButton* b) {
          return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
        });
        QPushButton* toPress = nullptr;
        for (QPushButton* button : shown) {
          // The '&' mnemonic markers are stripped so the captions compare as plain text.
          captions << button->text().remove('&');
          if (button->isDefault()) defaultCaption = captions.back();
          if (captions.back() == press) toPress = button;
        }
        if (toPress) {
          toPress->click();
        } else {
          QTest::keyClick(box, Qt::Key_Escape);
        }
      });
      // The call returns only after the queued lambda has pressed a button or Escape.
      const int answer = boxes.messageBox("TMainForm", "Soubor nelze smazat", "Chyba",
                                          platform::MB_ABORTRETRYIGNORE | platform::MB_DEFBUTTON3);
      EXPECT_EQ(answer, expected);
      EXPECT_EQ(parent, &owner);
      // All four desktop layouts must give the same left-to-right order, so the box keeps the
      // platform's order whatever the style asks for.
      EXPECT_EQ(captions.join(", ").toStdString(), "Přerušit, Opakovat, Ignorovat");
      EXPECT_EQ(defaultCaption, "Ignorovat");
    }
  }
}

// One channel listens on a name; a second one on another thread finds it, sends restore and close,
// and each message reaches its callback exactly once.
TEST(QtInstanceChannel, SecondStartReachesTheRunningOneAndWaitsForIt) {
  EnsureApplication();
  // The process id in the name keeps concurrent test runs from sharing a channel.
  const QString name = QStringLiteral("tarnwick95-test-%1").arg(QCoreApplication::applicationPid());
  QtInstanceChannel running(name);
  int restores = 0;
  int closes = 0;
  ASSERT_TRUE(running.listen([&] { ++restores; }, [&] { ++closes; }));

  // The second program blocks while it waits, so it runs on its own thread here.
  std::atomic<int> results{-1};
  std::atomic<bool> done{false};
  std::thread second([&] {
    QtInstanceChannel channel(name);
    channel.timeoutMs = 5000;
    const bool found = channel.findRunningInstance();
    const bool restored = channel.sendRestore();
    const bool closed = channel.sendClose();
    // The three results are packed as bits, so 7 means that finding, restoring and closing all
    // succeeded.
    results = (found ? 1 : 0) | (restored ? 2 : 0) | (closed ? 4 : 0);
    done = true;
  });
  QElapsedTimer clock;
  clock.start();
  // The listening channel can answer only while this thread processes events. The 10-second cap
  // outlasts the sender's 5-second timeout, so the loop ends even if the sender fails.
  while (!done && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  second.join();
  EXPECT_EQ(results, 7);
  EXPECT_EQ(restores, 1);
  EXPECT_EQ(closes, 1);

  // A further instance leaves the name to the one that answers on it.
  QtInstanceChannel another(name);
  // While the first channel still serves the name, listening again on it fails.
  EXPECT_FALSE(another.listen([] {}, [] {}));

  QtInstanceChannel nobody(name + "-none");
  // No one serves this name, and the short timeout keeps the two expected failures quick.
  nobody.timeoutMs = 500;
  EXPECT_FALSE(nobody.findRunningInstance());
  EXPECT_FALSE(nobody.sendRestore());
}

TEST(QtInstanceChannel, DefaultNameIsAPathPerUserAndDisplay) {
  EnsureApplication();
  const QString name = QtInstanceChannel::defaultServerName();
  ASSERT_FALSE(name.isEmpty());
  EXPECT_TRUE(name.startsWith('/')) << name.toStdString();
  // The name must hold the effective user id, so different users get different channels.
  EXPECT_TRUE(name.contains(QStringLiteral("/TMainForm-Finwold_s_Tarnwick95_v4.23-%1-")
                                .arg(static_cast<qulonglong>(::geteuid()))))
      << name.toStdString();
  EXPECT_FALSE(name.contains(' '));

  // Without a safe folder there is no channel: it finds nobody and does not listen.
  QtInstanceChannel none{QString()};
  EXPECT_FALSE(none.findRunningInstance());
  EXPECT_FALSE(none.listen([] {}, [] {}));
}

}  // namespace
