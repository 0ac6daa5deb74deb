// The kept choosers (ui/KeptChoosers.h): each use opens where it is asked to and answers
// only for itself, though the chooser is the same from use to use.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>

#include "support/QtApplication.h"
#include "support/TempTree.h"
#include "ui/KeptChoosers.h"

namespace {

// Calls `open`, and `act` on the chooser it shows as soon as the event loop runs.
void WithChooser(const std::function<void(QFileDialog&)>& act, const std::function<void()>& open) {
  QTimer::singleShot(0, [&] {
    auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(chooser, nullptr) << "no chooser was shown";
    act(*chooser);
  });
  open();
}

void Accept(QFileDialog& chooser) { QMetaObject::invokeMethod(&chooser, "accept"); }

TEST(KeptChoosers, EachUseAnswersForItselfOnly) {
  testsupport::EnsureApplication();
  testsupport::TempTree tree;
  const QString a = QString::fromStdString(tree.folder("a").string());
  const QString b = QString::fromStdString(tree.folder("b").string());
  QString chosen;
  QFileDialog* first = nullptr;
  WithChooser(
      [&](QFileDialog& chooser) {
        first = &chooser;
        EXPECT_EQ(chooser.windowTitle(), "Jedna");
        Accept(chooser);
      },
      [&] { chosen = ChooseFolder(nullptr, "Jedna", a); });
  EXPECT_EQ(chosen, a);
  // The same chooser again, elsewhere: it answers with the new folder, and a cancel with
  // nothing.
  WithChooser(
      [&](QFileDialog& chooser) {
        EXPECT_EQ(&chooser, first) << "the chooser was made anew";
        EXPECT_EQ(chooser.windowTitle(), "Dvě");
        Accept(chooser);
      },
      [&] { chosen = ChooseFolder(nullptr, "Dvě", b); });
  EXPECT_EQ(chosen, b);
  WithChooser([](QFileDialog& chooser) { chooser.reject(); },
              [&] { chosen = ChooseFolder(nullptr, "Tři", a); });
  EXPECT_EQ(chosen, QString());
}

TEST(KeptChoosers, ASaveChooserProposesTheNameAndTellsTheFilterChosen) {
  testsupport::EnsureApplication();
  testsupport::TempTree tree;
  const std::string folder = tree.folder("out").string();
  const QStringList filters{"CSV (*.csv)", "JSON (*.json)"};
  // The chooser gives the proposed name the chosen filter's ending.
  for (const auto& [pick, name] :
       {std::pair{filters[0], "/seznam.csv"}, {filters[1], "/seznam.json"}}) {
    QString filter = filters[0];
    QString chosen;
    WithChooser(
        [&](QFileDialog& chooser) {
          EXPECT_EQ(chooser.directory().absolutePath().toStdString(), folder);
          chooser.selectNameFilter(pick);
          Accept(chooser);
        },
        [&] {
          chosen = ChooseSaveFile(nullptr, "Uložit", QString::fromStdString(folder + "/seznam.csv"),
                                  filters, filter);
        });
    EXPECT_EQ(chosen.toStdString(), folder + name);
    EXPECT_EQ(filter, pick);
  }
}

}  // namespace
