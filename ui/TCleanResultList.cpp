// The list commands of the result window: sorting by a column heading, the selection by twin
// group and saving the list. The rules are in cleaner/ (ResultOrder.h, GroupSelection.h,
// ListExport.h); this file only wires them to the menus, the heading and the list.

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QTreeView>
#include <algorithm>

#include "cleaner/ChooserStart.h"
#include "cleaner/ResultOrder.h"
#include "platform/MessageBoxes.h"
#include "ui/FoundFileModel.h"
#include "ui/KeptChoosers.h"
#include "ui/TCleanResult.h"

namespace {

// One command of the selection by twin group: its caption, the shortcut it gets in the context
// menu only, and the slot it triggers.
struct GroupCommand {
  const char* caption;
  QKeyCombination shortcut;
  void (TCleanResult::*handler)();
};

// Ctrl+N, Ctrl+R and Ctrl+P take none of the window's other shortcuts (Del, Ctrl+O, T, D, A,
// Z, I, M, Q) nor Ctrl+S of "Uložit seznam…".
const GroupCommand kGroupCommands[3] = {
    {"Vybrat ve skupinách všechny kromě &nejnovějšího", Qt::CTRL | Qt::Key_N,
     &TCleanResult::SelectAllButNewestClick},
    {"Vybrat ve skupinách všechny kromě nejsta&ršího", Qt::CTRL | Qt::Key_R,
     &TCleanResult::SelectAllButOldestClick},
    {"Vybrat ve skupinách všechny kromě &prvního", Qt::CTRL | Qt::Key_P,
     &TCleanResult::SelectAllButFirstClick},
};

}  // namespace

// Needs SelectMenu, PopupMenu1 and ListView1 already built, since it uses all three. It sets
// chooseListFile unconditionally, so a test's replacement must come after this call. It ends with
// updateListCommands so the new actions start enabled or disabled to match the current table.
void TCleanResult::buildListCommands() {
  // "Výběr": the selection by group below the others, without shortcuts like its neighbours.
  SelectMenu->addSeparator();
  for (const GroupCommand& command : kGroupCommands) {
    QAction* action = SelectMenu->addAction(QString::fromUtf8(command.caption));
    connect(action, &QAction::triggered, this, command.handler);
    groupActions_.push_back(action);
  }

  // The context menu: the same commands and "Uložit seznam…" before its last part ("Z&avřít"),
  // which follows its last separator.
  const QList<QAction*> entries = PopupMenu1->actions();
  // Searching from the back finds the last separator. When the menu has none, `before` is null and
  // insertAction appends at the end.
  const auto lastSeparator = std::find_if(
      entries.rbegin(), entries.rend(), [](const QAction* entry) { return entry->isSeparator(); });
  QAction* before = lastSeparator != entries.rend() ? *lastSeparator : nullptr;
  auto insert = [&](const char* caption, QKeyCombination shortcut,
                    void (TCleanResult::*handler)()) {
    auto* action = new QAction(QString::fromUtf8(caption), PopupMenu1);
    action->setShortcut(QKeySequence(shortcut));
    // WindowShortcut, together with addAction on the window below, makes the shortcut work in this
    // window while the menu is closed.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, handler);
    PopupMenu1->insertAction(before, action);
    addAction(action);
    return action;
  };
  // Each insert goes in front of the same `before`, so the entries appear in call order:
  // separator, three group commands, separator, "Uložit seznam…", and then the old last part.
  PopupMenu1->insertSeparator(before);
  for (int k = 0; k < 3; ++k) {
    const GroupCommand& command = kGroupCommands[k];
    GroupSelectActions[k] = insert(command.caption, command.shortcut, command.handler);
    // groupActions_ now holds six actions: three from "Výběr" and these three. updateListCommands
    // enables or disables all of them together.
    groupActions_.push_back(GroupSelectActions[k]);
  }
  PopupMenu1->insertSeparator(before);
  SaveListAction = insert("&Uložit seznam…", Qt::CTRL | Qt::Key_S, &TCleanResult::SaveListClick);

  QHeaderView* heading = ListView1->header();
  heading->setSectionsClickable(true);
  connect(heading, &QHeaderView::sectionClicked, this, &TCleanResult::SortByColumn);

  chooseListFile = [this] {
    const QString csv = QStringLiteral("CSV (*.csv)");
    const QString json = QStringLiteral("JSON (*.json)");
    QString filter = csv;
    // In a folder that has just answered (ChooserStart.h).
    std::string folder = cleaner::ChooserStart(app_.platform);
    // Adds a slash when it is missing, so "C:/Data" gives the suggested name "C:/Data/seznam.csv".
    if (folder.back() != '/') folder += '/';
    const QString start = QString::fromStdString(folder + "seznam.csv");
    const QString path =
        ChooseSaveFile(this, QStringLiteral("Uložit seznam"), start, {csv, json}, filter);
    // The format follows the filter text left in `filter` once the chooser returns; anything other
    // than the JSON filter counts as CSV.
    return ListFileChoice{path,
                          filter == json ? cleaner::ListFormat::Json : cleaner::ListFormat::Csv};
  };
  updateListCommands();
}

// A row counts as a twin when its group is above 0. The null check lets this run before the
// context menu's save entry exists.
void TCleanResult::updateListCommands() {
  const bool grouped = std::any_of(table_.rows.begin(), table_.rows.end(),
                                   [](const cleaner::FoundFile& row) { return row.group > 0; });
  for (QAction* action : groupActions_) action->setEnabled(grouped);
  if (SaveListAction) SaveListAction->setEnabled(!table_.rows.empty());
}

void TCleanResult::forgetSort() {
  sortColumn_ = -1;
  sortDescending_ = false;
  ListView1->header()->setSortIndicatorShown(false);
}

void TCleanResult::SortByColumn(int column) {
  // Ignored during a file run, because the hidden list then still holds rows that have already
  // left `table_`.
  if (fileRunActive_ || column < 0 || column >= FoundFileModel::kColumns) return;
  // Toggles on a repeated heading: column 2, then 2 again, gives ascending then descending; a
  // third click on 2 is ascending again, and a click on 1 after that starts ascending.
  sortDescending_ = column == sortColumn_ && !sortDescending_;
  sortColumn_ = column;
  // The flags and the focus index are taken before the reset and are reordered by SortResultRows
  // together with the rows. After the reset they are applied again, so each row keeps its
  // selection and focus mark.
  std::vector<bool> flags = selectionFlags();
  int focused = focusedRow();
  cleaner::SortResultRows(table_, static_cast<cleaner::SortColumn>(column), sortDescending_, flags,
                          focused);
  model_->reset();
  applySelection(flags);
  if (focused >= 0) {
    const QModelIndex current = model_->index(focused, 0);
    // NoUpdate moves the focus mark without touching the selection that was just applied.
    ListView1->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    ListView1->scrollTo(current);
  }
  QHeaderView* heading = ListView1->header();
  heading->setSortIndicator(column, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
  heading->setSortIndicatorShown(true);
  FillStatusBar();
}

void TCleanResult::selectAllButOne(cleaner::GroupKeep keep) {
  if (fileRunActive_) return;
  // Replaces the whole selection, including rows outside any group.
  applySelection(cleaner::SelectAllButOnePerGroup(table_, keep));
  ListView1->setFocus();
  FillStatusBar();
}

void TCleanResult::SelectAllButNewestClick() { selectAllButOne(cleaner::GroupKeep::Newest); }
void TCleanResult::SelectAllButOldestClick() { selectAllButOne(cleaner::GroupKeep::Oldest); }
void TCleanResult::SelectAllButFirstClick() { selectAllButOne(cleaner::GroupKeep::First); }

void TCleanResult::SaveListClick() {
  if (fileRunActive_ || table_.rows.empty() || !chooseListFile) return;
  const ListFileChoice choice = chooseListFile();
  if (choice.path.isEmpty()) return;
  // encodeName turns the path into the platform's local 8-bit file name bytes. SaveRowList fills
  // `refusal` when it fails, and that text goes into the error box.
  const std::string path = QFile::encodeName(choice.path).toStdString();
  std::string refusal;
  if (!cleaner::SaveRowList(table_, path, cleaner::ListFormatFor(path, choice.format), refusal))
    app_.platform.boxes.messageBox("TCleanResult", refusal, "Chyba",
                                   platform::MB_OK | platform::MB_ICONSTOP);
}
