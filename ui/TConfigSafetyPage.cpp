// The configuration dialog's page "Bezpečnost": the keep list (files and folders no search
// ever lists), leaving out files running programs hold open, the minimum age of the files
// the standard clean lists, and whether the result window's delete goes to the trash.

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "cleaner/KeepList.h"
#include "config/ConfigRules.h"
#include "ui/AppContext.h"
#include "ui/NumberEdit.h"
#include "ui/TConfig.h"

namespace {

// Turns autoDefault off, so a page button that has focus does not become the dialog's default
// button and Enter does not add or remove a keep entry.
QPushButton* pageButton(const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

QWidget* TConfig::buildSafetyPage() {
  auto* page = new QWidget;

  QGroupBox* keep = new QGroupBox(QStringLiteral("Chráněné soubory a složky"), page);
  KeepListBox = new QListWidget(keep);
  // Several entries can be selected at once; removeKeptEntries deletes every selected item in one
  // click.
  KeepListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Room for a few entries; a long path scrolls sideways rather than widen the dialog.
  KeepListBox->setMinimumWidth(1);
  // The height is fixed at six text lines plus 8 pixels, whatever the number of entries: with a
  // 16-pixel font that is 6 × 16 + 8 = 104 pixels.
  KeepListBox->setFixedHeight(KeepListBox->fontMetrics().height() * 6 + 8);
  auto* keepLabel = new QLabel(
      QStringLiteral("Žádné hledání nenajde tyto soubory a nic ve složkách, ani je nesmaže:"),
      keep);
  keepLabel->setBuddy(KeepListBox);
  keepLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  KeepFolderButton = pageButton("Přidat &složku...", keep);
  KeepFileButton = pageButton("Přidat so&ubor...", keep);
  KeepRemoveButton = pageButton("&Odebrat", keep);
  auto* keepButtons = new QHBoxLayout;
  keepButtons->addWidget(KeepFolderButton);
  keepButtons->addWidget(KeepFileButton);
  keepButtons->addStretch();
  keepButtons->addWidget(KeepRemoveButton);
  auto* keepLayout = new QVBoxLayout(keep);
  keepLayout->addWidget(keepLabel);
  keepLayout->addWidget(KeepListBox);
  keepLayout->addLayout(keepButtons);

  // The guards of cleaning and how files are deleted.
  QGroupBox* guards = new QGroupBox(QStringLiteral("Čištění a mazání"), page);
  FilesInUseBox = new QCheckBox(
      QStringLiteral("&Vynechat soubory, které mají otevřené běžící programy"), guards);
  MinimumAgeEdit = new NumberEdit(0, 99999, 5, guards);
  auto* ageLabel = new QLabel(QStringLiteral("Vynechat soubory změněné před méně než:"), guards);
  ageLabel->setBuddy(MinimumAgeEdit);
  DeleteToTrashBox = new QCheckBox(QStringLiteral("Mazat do &koše"), guards);
  DeleteToTrashBox->setToolTip(
      QStringLiteral("Příkaz Smazat přesouvá soubory do koše, odkud je lze obnovit"));
  auto* guardsLayout = new QGridLayout(guards);
  // Rows 0 and 2 span all four columns, and row 1 holds label, number and unit in columns 0 to 2.
  // The stretch of column 3 keeps those three packed at the left. Each widget's row comes from its
  // index, not from the order of these calls.
  guardsLayout->addWidget(FilesInUseBox, 0, 0, 1, 4);
  guardsLayout->addWidget(DeleteToTrashBox, 2, 0, 1, 4);
  guardsLayout->addWidget(ageLabel, 1, 0);
  guardsLayout->addWidget(MinimumAgeEdit, 1, 1);
  guardsLayout->addWidget(new QLabel(QStringLiteral("hodinami (0 = žádné omezení)"), guards), 1, 2);
  guardsLayout->setColumnStretch(3, 1);

  // The frames keep their own heights; the room below them stays free.
  keep->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  guards->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(keep);
  layout->addWidget(guards);
  layout->addStretch();

  // Each load rebuilds the list from the settings text. An item shows KeepEntryShown's form of the
  // path and keeps the stored path itself in Qt::UserRole, which removeKeptEntries reads back. The
  // shown text therefore never has to be turned back into a path.
  loaders_.push_back([this] {
    KeepListBox->clear();
    for (const std::string& path : cleaner::SplitKeepListText(app_.settings.keepList)) {
      auto* item = new QListWidgetItem(
          QString::fromStdString(config::KeepEntryShown(app_.platform.drives, path)), KeepListBox);
      item->setData(Qt::UserRole, QString::fromStdString(path));
      item->setToolTip(QString::fromStdString(path));
    }
  });
  // Each accessor returns a reference to the AppContext settings field that its control stands
  // for.
  bindCheck(FilesInUseBox, [](AppContext& a) -> bool& { return a.settings.skipFilesInUse; });
  bindCheck(DeleteToTrashBox, [](AppContext& a) -> bool& { return a.settings.deleteToTrash; });
  bindNumber(MinimumAgeEdit, [](AppContext& a) -> int& { return a.settings.minimumAgeHours; });
  connect(KeepFolderButton, &QPushButton::clicked, this,
          [this] { addKeptEntry(chooseKeptFolder()); });
  connect(KeepFileButton, &QPushButton::clicked, this, [this] { addKeptEntry(chooseKeptFile()); });
  connect(KeepRemoveButton, &QPushButton::clicked, this, &TConfig::removeKeptEntries);
  return page;
}

// Adds a path to the settings text and to the list together. An empty path returns without a
// change, and so does a path already listed. The check compares exact strings, so two paths that
// differ only in letter case are both kept. The new item goes last, matching its place in the
// rewritten text, and becomes current.
void TConfig::addKeptEntry(const QString& nativePath) {
  if (nativePath.isEmpty()) return;
  std::vector<std::string> paths = cleaner::SplitKeepListText(app_.settings.keepList);
  const std::string path = nativePath.toStdString();
  if (std::find(paths.begin(), paths.end(), path) != paths.end()) return;
  paths.push_back(path);
  app_.settings.keepList = cleaner::KeepListText(paths);
  auto* item = new QListWidgetItem(
      QString::fromStdString(config::KeepEntryShown(app_.platform.drives, path)), KeepListBox);
  item->setData(Qt::UserRole, nativePath);
  item->setToolTip(nativePath);
  KeepListBox->setCurrentItem(item);
}

// Deleting an item removes it from the list. The settings text is then rewritten from the UserRole
// paths of the rows that are left, in their order, so the list must mirror the settings when this
// runs. With nothing selected, the text is rewritten from the same entries.
void TConfig::removeKeptEntries() {
  for (QListWidgetItem* item : KeepListBox->selectedItems()) delete item;
  std::vector<std::string> paths;
  for (int row = 0; row < KeepListBox->count(); ++row)
    paths.push_back(KeepListBox->item(row)->data(Qt::UserRole).toString().toStdString());
  app_.settings.keepList = cleaner::KeepListText(paths);
}
