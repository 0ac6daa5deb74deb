#include "ui/KeptChoosers.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <functional>

#include "ui/ProgramChooser.h"

namespace {

enum Kind { kFolder, kProgram, kExistingFile, kSaveFile, kKinds };

// The chooser of `kind`, made by `make` on its first use. Never deleted by this program:
// reachable from here to its end. (Should Qt delete one anyway, the next use makes another.)
QFileDialog& kept(Kind kind, const std::function<QFileDialog*()>& make) {
  static QPointer<QFileDialog> choosers[kKinds];
  if (!choosers[kind]) {
    choosers[kind] = make();
    // Qt's own chooser: the model whose thread is kept with the chooser is this one.
    choosers[kind]->setOption(QFileDialog::DontUseNativeDialog);
  }
  return *choosers[kind];
}

// Shows `chooser` modal over `over`, opening in `start` with `name` proposed (none: nothing
// chosen yet); whether it was accepted. It is the window's child only while shown, so that
// closing the window never destroys it.
bool run(QFileDialog& chooser, QWidget* over, const QString& title, const QString& start,
         const QString& name = QString()) {
  chooser.setWindowTitle(title);
  chooser.setDirectory(start);
  chooser.selectFile(name);
  const Qt::WindowFlags flags = chooser.windowFlags();
  chooser.setParent(over, flags);
  const QPointer<QFileDialog> still(&chooser);
  const bool accepted = chooser.exec() == QDialog::Accepted;
  if (!still) return false;  // gone with its window while shown
  chooser.setParent(nullptr, flags);
  return accepted;
}

QString firstSelected(QFileDialog& chooser) { return chooser.selectedFiles().value(0); }

}  // namespace

QString ChooseFolder(QWidget* over, const QString& title, const QString& start) {
  QFileDialog& chooser = kept(kFolder, [] {
    auto* made = new QFileDialog;
    made->setFileMode(QFileDialog::Directory);
    made->setOption(QFileDialog::ShowDirsOnly);
    return made;
  });
  return run(chooser, over, title, start) ? firstSelected(chooser) : QString();
}

QString ChooseProgram(QWidget* over, const QString& title, const QString& start) {
  QFileDialog& chooser = kept(kProgram, [] { return NewProgramChooser(nullptr, QString()); });
  return run(chooser, over, title, start) ? firstSelected(chooser) : QString();
}

QString ChooseExistingFile(QWidget* over, const QString& title, const QString& start) {
  QFileDialog& chooser = kept(kExistingFile, [] {
    auto* made = new QFileDialog;
    made->setFileMode(QFileDialog::ExistingFile);
    made->setFilter(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    return made;
  });
  return run(chooser, over, title, start) ? firstSelected(chooser) : QString();
}

QString ChooseSaveFile(QWidget* over, const QString& title, const QString& start,
                       const QStringList& filters, QString& filter) {
  QFileDialog& chooser = kept(kSaveFile, [] {
    auto* made = new QFileDialog;
    made->setAcceptMode(QFileDialog::AcceptSave);
    made->setFileMode(QFileDialog::AnyFile);
    return made;
  });
  chooser.setNameFilters(filters);
  chooser.selectNameFilter(filter);
  const QFileInfo proposed(start);  // names only: nothing is asked of the system
  if (!run(chooser, over, title, proposed.path(), proposed.fileName())) return QString();
  filter = chooser.selectedNameFilter();
  return firstSelected(chooser);
}
