#include "ui/ProgramChooser.h"

#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace {

// Keeps folders and executable files. The file dialog's own permission filter cannot say
// this: QDir::Executable there hides every readable or writable entry, which is every file,
// and a typed path that the filter hides leaves "Otevřít" disabled.
class ProgramsOnly : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files) return true;
    const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
    return info.isDir() || info.isExecutable();
  }
};

}  // namespace

QFileDialog* NewProgramChooser(QWidget* parent, const QString& title) {
  auto* dialog = new QFileDialog(parent, title);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFile);
  // Any executable file will do: the tools of this platform carry no ".exe".
  dialog->setNameFilter(QStringLiteral("Spustitelná aplikace (*)"));
  dialog->setProxyModel(new ProgramsOnly(dialog));
  return dialog;
}
