// The external tool's file chooser on a real folder: it lists the folders and the files one
// may run, and enables "Otevřít" for a typed path.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <memory>

#include "support/QtApplication.h"
#include "support/TempTree.h"
#include "ui/ProgramChooser.h"

namespace {

namespace fs = std::filesystem;

// The names the chooser's list shows for its current folder.
QString ListedNames(QFileDialog& dialog) {
  auto* list = dialog.findChild<QListView*>("listView");
  if (!list) return "no list";
  QStringList names;
  const QModelIndex root = list->rootIndex();
  for (int row = 0; row < list->model()->rowCount(root); ++row)
    names << list->model()->index(row, 0, root).data().toString();
  names.sort();
  return names.join(", ");
}

TEST(ProgramChooser, ListsFoldersAndProgramsAndTakesATypedPath) {
  testsupport::EnsureApplication();
  testsupport::TempTree tree;
  const fs::path tool = tree.file("checkdisk", 10);
  fs::permissions(tool, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  tree.file("notes.txt", 10);
  tree.folder("tools");

  const std::unique_ptr<QFileDialog> dialog(NewProgramChooser(nullptr, "Nástroj"));
  // The dialog reads folders on a thread of its own and says when one is read.
  auto* files = dialog->findChild<QFileSystemModel*>();
  ASSERT_NE(files, nullptr);
  QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
  dialog->setDirectory(QString::fromStdString(tree.root().string()));
  dialog->show();
  const QString root = QString::fromStdString(tree.root().string());
  for (int round = 0; round < 100 && !loaded.contains({root}); ++round) loaded.wait(100);
  QTest::qWait(50);  // the folder's entries reach the list
  EXPECT_EQ(ListedNames(*dialog), "checkdisk, tools");

  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
  ASSERT_TRUE(name && buttons);
  QPushButton* open = buttons->button(QDialogButtonBox::Open);
  ASSERT_NE(open, nullptr);
  name->clear();
  QTest::keyClicks(name, QString::fromStdString(tool.string()));
  EXPECT_TRUE(open->isEnabled()) << "a typed path to a program can be opened";
  QTest::mouseClick(open, Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->selectedFiles().value(0).toStdString(), tool.string());
}

}  // namespace
