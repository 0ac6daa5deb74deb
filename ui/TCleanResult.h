#pragma once
// "Výsledek hledání souborů na discích (advanced)": the list of what a ZodeRarodev search
// found, and what the user does with it. Map of its files:
//   TCleanResult.cpp         layout, filling the rows, status bar, selection commands, resize
//   TCleanResultActions.cpp  open, open as text, open folder, delete and move (the workers of
//                            cleaner/FileWorkers.h do the files; this window only shows)
//   TCleanResultList.cpp     sorting by a column heading, selection by twin group, saving the
//                            list ("Uložit seznam…")
// The rows live once, in `table`; the list shows them through FoundFileModel, which makes
// a row's texts only when the list paints it, and the selection is kept by the list's
// selection model as ranges of rows. Every command that removes rows resets the model.
// Shown without being modal; the main window is disabled while this window is visible.
// ZodeRarodev fills it; it reaches ZodeRarodev back through DiskCleanLink only.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cleaner/FoundFiles.h"
#include "cleaner/GroupSelection.h"
#include "cleaner/ListExport.h"
#include "ui/AppContext.h"
#include "ui/ResultColumns.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTreeView;
class FoundFileModel;

class TCleanResult : public QDialog {
  Q_OBJECT

 public:
  explicit TCleanResult(AppContext& app, QWidget* parent = nullptr);
  ~TCleanResult() override;

  // Empties the list and the table.
  void clearRows();
  // The hand-over of a search: fills one row per found file (name, directory, size text, date
  // text when the row has a date), gives the first row the focus mark, selects every row when
  // "Auto Select on CleanResult" is on, shows the window and, when asked, raises it. The
  // fourth status panel says "Nepřístupné složky: N" when the search could not read
  // `unreadableFolders` > 0 folders, and is hidden otherwise; a fifth says how many entries
  // of the keep list the search could not open (`keepMissing`, named in its tool tip; the
  // search's WalkProgress::keepMissing), and is hidden when there are none.
  void showResults(cleaner::FoundFileTable table, bool bringToFront,
                   std::uint64_t unreadableFolders = 0,
                   const std::vector<std::string>& keepMissing = {});

  // After showResults of a content twin search: a panel "Změněno během čtení: N" naming the
  // `paths` in its tool tip; hidden when there are none (and by every showResults).
  void showChangedWhileRead(const std::vector<std::string>& paths);

  const cleaner::FoundFileTable& table() const { return table_; }
  // One flag per row, in row order.
  std::vector<bool> selectionFlags() const;
  // Index of the row with the focus mark, -1 when none has it.
  int focusedRow() const;

  // The folder chooser of "Přesunout &jinam". Returns the native folder or an empty text
  // when cancelled. Tests replace it; by default it is the toolkit's dialog.
  std::function<QString()> chooseFolder;
  // The file chooser of "Uložit seznam…": the native path (empty when cancelled) and the file
  // type picked. Tests replace it; by default it is the toolkit's dialog.
  struct ListFileChoice {
    QString path;
    cleaner::ListFormat format = cleaner::ListFormat::Csv;
  };
  std::function<ListFileChoice()> chooseListFile;

  QLabel* Label1 = nullptr;
  QTreeView* ListView1 = nullptr;  // over `table`, through FoundFileModel
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel[3] = {};
  QLabel* UnreadablePanel = nullptr;    // the fourth panel, shown only with unreadable folders
  QLabel* KeepMissingPanel = nullptr;   // keep-list entries not found, shown only with some
  QLabel* ChangedPanel = nullptr;       // files left out as changed while read, only with some
  QPushButton* SelectButton = nullptr;  // "Výběr"
  QPushButton* OpenButton = nullptr;    // "Otevřít"
  QPushButton* Button3 = nullptr;       // "&Smazat vybrané"
  QPushButton* Button2 = nullptr;       // "&Přesunout"
  QPushButton* Button5 = nullptr;       // "Přesunout &jinam"
  QPushButton* Button4 = nullptr;       // "&Zavřít"
  QPushButton* Button1 = nullptr;       // "&Nápověda"
  QMenu* SelectMenu = nullptr;
  QMenu* OpenMenu = nullptr;
  QMenu* PopupMenu1 = nullptr;  // the window's context menu with its shortcuts
  // In the context menu: "Vybrat ve skupinách všechny kromě nejnovějšího / nejstaršího /
  // prvního" (enabled only with twin rows) and "Uložit seznam…".
  QAction* GroupSelectActions[3] = {};
  QAction* SaveListAction = nullptr;

 public slots:
  void FillStatusBar();
  void SelectAllClick();
  void DeselectAllClick();
  void InvertSelectionClick();
  void SelectByExtClick();
  void OpenShell();
  void OpenTextClick();
  void OpenDirClick();
  void Button3Click();  // delete the selected files (to the trash with "Mazat do koše")
  void TrashClick();    // move the selected files to the desktop's trash
  void Button2Click();  // move them to "Default move dir"
  void Button5Click();  // move them to a folder chosen now
  void CloseClick();
  void HelpClick();
  void SelectAllButNewestClick();
  void SelectAllButOldestClick();
  void SelectAllButFirstClick();
  void SaveListClick();
  // A click on column `column`'s heading: sorts the rows by it, from the least value up; the
  // same heading again sorts the other way (cleaner/ResultOrder.h). Selection and focus
  // stay with their rows.
  void SortByColumn(int column);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  class RunWindows;
  void buildList();
  void buildButtons();
  void buildPopupMenu();
  // The commands of TCleanResultList.cpp, added to both menus and the heading.
  void buildListCommands();
  // Enables the selection by group when a row has a group; called whenever the rows change.
  void updateListCommands();
  // A new search's rows are in its own order: no heading shows a sort.
  void forgetSort();
  void selectAllButOne(cleaner::GroupKeep keep);
  void FormResize();
  void fillRows();
  // Column widths for the rows and font of now (ResultColumns.h).
  void fitColumns();
  int listViewportWidth() const;
  void applySelection(const std::vector<bool>& flags);
  // The real path of the row with the focus mark; none when no row has it, or while a delete
  // or move run goes through its files.
  std::optional<std::string> focusedRealPath() const;
  // Hides the list, runs `action` over the table, rebuilds the rows and then shows the list
  // again; hides the window when no row remains, otherwise raises it.
  template <typename Action>
  void runFileAction(Action action);

  AppContext& app_;
  cleaner::FoundFileTable table_;
  FoundFileModel* model_ = nullptr;
  ResultColumnWidths columnWidths_;
  std::shared_ptr<RunWindows> runWindows_;  // made on the first run
  // True while a delete or move run goes through its files. The run lets window messages
  // through while the hidden list still holds the rows already taken out of `table_`, so the
  // file commands ignore clicks and keys then instead of acting on the wrong rows.
  bool fileRunActive_ = false;
  int sortColumn_ = -1;  // the heading last clicked, -1 for the search's own order
  bool sortDescending_ = false;
  std::vector<QAction*> groupActions_;  // the selection by group in both menus
};
