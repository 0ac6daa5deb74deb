/*
 * Shows the file search's results in a list and lets the user select, open, delete or move the
 * files. The rows live in table_, which FoundFileModel presents. showResults replaces the table
 * and refreshes the status panels, rows and column widths. Selection commands turn the view's
 * selection into per-row flags (selectionFlags, applySelection) that the cleaner functions work on
 * and FillStatusBar counts. FormResize places the list, the seven right-hand buttons and the
 * status bar by hand and sets the minimum size from them. The main window is disabled while this
 * window is shown.
 */
#include "ui/TCleanResult.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeView>
#include <algorithm>

#include "cleaner/ChooserStart.h"
#include "cleaner/KeepList.h"
#include "cleaner/ResultSelection.h"
#include "cleaner/SearchRoots.h"
#include "core/Help.h"
#include "platform/DrivePaths.h"
#include "ui/ClientPlacement.h"
#include "ui/FoundFileModel.h"
#include "ui/KeptChoosers.h"
#include "ui/MainWindowLink.h"
#include "ui/ResultColumns.h"
#include "ui/TExtension.h"

namespace {

QPushButton* makeButton(const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->resize(94, 25);
  // No button becomes the default on getting the focus, so Enter stays with "&Smazat vybrané",
  // which is the only default.
  button->setAutoDefault(false);
  return button;
}

QAction* addEntry(QMenu* menu, const char* caption, QObject* receiver,
                  void (TCleanResult::*handler)(), const QKeySequence& shortcut = {}) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  // The receiver must be a TCleanResult, because the cast is static. An empty shortcut leaves the
  // action without one.
  QObject::connect(action, &QAction::triggered, static_cast<TCleanResult*>(receiver), handler);
  return action;
}

// Where "Přesunout &jinam" opens its folder chooser: the move folder of the settings (a
// drive-letter or a native path) when it is a folder that answers, otherwise the home folder
// (ChooserStart.h).
QString MoveChooserStart(AppContext& app) {
  const std::string& moveDir = app.settings.defaultMoveDir;
  // A path starting with '/' is already native; anything else, such as a drive-letter path, goes
  // through the drive mapping.
  const std::string native = !moveDir.empty() && moveDir.front() == '/'
                                 ? moveDir
                                 : platform::toNativePath(app.platform.drives, moveDir);
  return QString::fromStdString(cleaner::ChooserStart(app.platform, native));
}

}  // namespace

TCleanResult::TCleanResult(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName("TCleanResult");
  setWindowTitle(QStringLiteral("Výsledek hledání souborů na discích (advanced)"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setSizeGripEnabled(false);
  setMinimumSize(360, 240);

  buildList();
  buildButtons();
  buildPopupMenu();
  buildListCommands();

  // The start folder is worked out each time the chooser opens, so a changed move folder in the
  // settings takes effect at once.
  chooseFolder = [this] {
    return ChooseFolder(this, QStringLiteral("Určete adresář, kam chcete přesunout soubory..."),
                        MoveChooserStart(app_));
  };

  // The size the window was made with; FormResize lays the children out for it.
  resize(580, 330);
}

void TCleanResult::buildList() {
  Label1 = new QLabel(QStringLiteral("&Nalezené soubory na vybraných discích:"), this);
  Label1->setGeometry(8, 4, 360, 17);

  ListView1 = new QTreeView(this);
  ListView1->move(8, 22);
  // The model reads table_; after table_ changes, clearRows and fillRows reset the model.
  model_ = new FoundFileModel(table_, app_.platform.environment, this);
  ListView1->setModel(model_);
  ListView1->setRootIsDecorated(false);
  ListView1->setItemsExpandable(false);
  ListView1->setUniformRowHeights(true);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Sorting is the window's own (SortByColumn), so a search's order stays until a click.
  ListView1->setSortingEnabled(false);
  ListView1->header()->setStretchLastSection(false);
  // The widths as made, 430 pixels in all; fitColumns replaces them once rows are shown.
  const int widths[5] = {90, 150, 70, 65, 55};
  for (int c = 0; c < 5; ++c) ListView1->setColumnWidth(c, widths[c]);
  // "Skupina", the twin search's group number, is shown only for rows that have one.
  ListView1->setColumnHidden(4, true);
  // The selection stays as visible when the list loses the focus.
  QPalette palette = ListView1->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight,
                   palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  ListView1->setPalette(palette);
  Label1->setBuddy(ListView1);

  connect(ListView1, &QTreeView::doubleClicked, this, &TCleanResult::OpenShell);
  // Mouse events go to the viewport and key events to the view itself, so both get the filter.
  ListView1->installEventFilter(this);
  ListView1->viewport()->installEventFilter(this);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(true);
  const int panelWidths[3] = {150, 170, 200};
  for (int p = 0; p < 3; ++p) {
    StatusPanel[p] = new QLabel(StatusBar1);
    StatusPanel[p]->setMinimumWidth(panelWidths[p]);
    // Only the third panel stretches; the other two keep their made widths.
    StatusBar1->addWidget(StatusPanel[p], p == 2 ? 1 : 0);
  }
  // These three panels appear only when showResults or showChangedWhileRead has something to
  // report.
  UnreadablePanel = new QLabel(StatusBar1);
  StatusBar1->addWidget(UnreadablePanel);
  UnreadablePanel->hide();
  KeepMissingPanel = new QLabel(StatusBar1);
  StatusBar1->addWidget(KeepMissingPanel);
  KeepMissingPanel->hide();
  ChangedPanel = new QLabel(StatusBar1);
  StatusBar1->addWidget(ChangedPanel);
  ChangedPanel->hide();
}

void TCleanResult::buildButtons() {
  SelectButton = makeButton("Výběr", this);
  SelectMenu = new QMenu(this);
  addEntry(SelectMenu, "Vybrat &všechny soubory", this, &TCleanResult::SelectAllClick);
  addEntry(SelectMenu, "&Zrušit výběr", this, &TCleanResult::DeselectAllClick);
  addEntry(SelectMenu, "&Invertovat výběr", this, &TCleanResult::InvertSelectionClick);
  SelectMenu->addSeparator();
  addEntry(SelectMenu, "Vybrat pomocí &masky souborů", this, &TCleanResult::SelectByExtClick);
  SelectButton->setMenu(SelectMenu);

  OpenButton = makeButton("Otevřít", this);
  OpenMenu = new QMenu(this);
  QAction* openDefault =
      addEntry(OpenMenu, "&Otevřít asociovaným programem", this, &TCleanResult::OpenShell);
  QFont bold = openDefault->font();
  bold.setBold(true);
  openDefault->setFont(bold);
  // The bold default entry runs the same command as a double click in the list.
  OpenMenu->setDefaultAction(openDefault);
  addEntry(OpenMenu, "Otevřít jako &text", this, &TCleanResult::OpenTextClick);
  OpenMenu->addSeparator();
  addEntry(OpenMenu, "Otevřít umístění", this, &TCleanResult::OpenDirClick);
  OpenButton->setMenu(OpenMenu);

  Button3 = makeButton("&Smazat vybrané", this);
  Button3->setDefault(true);
  Button2 = makeButton("&Přesunout", this);
  Button2->setToolTip(QStringLiteral("Přesune soubory do adreásře"));
  Button5 = makeButton("Přesunout &jinam", this);
  Button5->setToolTip(QStringLiteral("Přesune soubory do adreásře, který nejdříve určíte"));
  Button4 = makeButton("&Zavřít", this);
  Button1 = makeButton("&Nápověda", this);

  connect(Button3, &QPushButton::clicked, this, &TCleanResult::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &TCleanResult::Button2Click);
  connect(Button5, &QPushButton::clicked, this, &TCleanResult::Button5Click);
  connect(Button4, &QPushButton::clicked, this, &TCleanResult::CloseClick);
  connect(Button1, &QPushButton::clicked, this, &TCleanResult::HelpClick);
}

void TCleanResult::buildPopupMenu() {
  PopupMenu1 = new QMenu(this);
  addEntry(PopupMenu1, "&Smazat vybrané soubory", this, &TCleanResult::Button3Click,
           QKeySequence(Qt::Key_Delete));
  addEntry(PopupMenu1, "Přesunout do &koše", this, &TCleanResult::TrashClick,
           QKeySequence(Qt::CTRL | Qt::Key_K));
  addEntry(PopupMenu1, "&Otevřít soubor asociovaným programem", this, &TCleanResult::OpenShell,
           QKeySequence(Qt::CTRL | Qt::Key_O));
  addEntry(PopupMenu1, "Otevřít jako &text", this, &TCleanResult::OpenTextClick,
           QKeySequence(Qt::CTRL | Qt::Key_T));
  addEntry(PopupMenu1, "Otevřít umístění", this, &TCleanResult::OpenDirClick,
           QKeySequence(Qt::CTRL | Qt::Key_D));
  PopupMenu1->addSeparator();
  addEntry(PopupMenu1, "Vyber &všechny", this, &TCleanResult::SelectAllClick,
           QKeySequence(Qt::CTRL | Qt::Key_A));
  addEntry(PopupMenu1, "&Zruš výběr", this, &TCleanResult::DeselectAllClick,
           QKeySequence(Qt::CTRL | Qt::Key_Z));
  addEntry(PopupMenu1, "&Invertuj výběr", this, &TCleanResult::InvertSelectionClick,
           QKeySequence(Qt::CTRL | Qt::Key_I));
  addEntry(PopupMenu1, "Výběr pomocí &masky souborů", this, &TCleanResult::SelectByExtClick,
           QKeySequence(Qt::CTRL | Qt::Key_M));
  PopupMenu1->addSeparator();
  addEntry(PopupMenu1, "Z&avřít", this, &TCleanResult::CloseClick,
           QKeySequence(Qt::CTRL | Qt::Key_Q));
  // The shortcuts work whenever the window has the focus, not only while the menu is open.
  for (QAction* action : PopupMenu1->actions()) {
    // The window scope keeps these shortcuts from firing while another window has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  }
}

void TCleanResult::showChangedWhileRead(const std::vector<std::string>& paths) {
  QStringList texts;
  for (const std::string& path : paths) texts << QString::fromStdString(path);
  // The count is the number of paths given, and an empty list hides the panel.
  ChangedPanel->setText(QStringLiteral("Změněno během čtení: %1").arg(paths.size()));
  ChangedPanel->setToolTip(texts.join(QLatin1Char('\n')));
  ChangedPanel->setVisible(!paths.empty());
}

void TCleanResult::clearRows() {
  // The table is emptied before the reset, so the list shows no rows.
  table_ = {};
  model_->reset();
}

void TCleanResult::showResults(cleaner::FoundFileTable table, bool bringToFront,
                               std::uint64_t unreadableFolders,
                               const std::vector<std::string>& keepMissing) {
  table_ = std::move(table);
  forgetSort();
  UnreadablePanel->setText(
      QString::fromStdString(cleaner::UnreadableFoldersText(unreadableFolders)));
  UnreadablePanel->setVisible(unreadableFolders > 0);
  QStringList paths;
  for (const std::string& path : keepMissing) paths << QString::fromStdString(path);
  KeepMissingPanel->setText(
      QString::fromStdString(cleaner::KeepMissingCountText(keepMissing.size())));
  KeepMissingPanel->setToolTip(paths.join(QLatin1Char('\n')));
  KeepMissingPanel->setVisible(!keepMissing.empty());
  ChangedPanel->hide();
  // Layout comes first: panels just shown or hidden change the minimum size, and fitColumns in
  // fillRows measures the list at its new width.
  FormResize();
  fillRows();
  if (model_->rowCount() > 0)
    ListView1->selectionModel()->setCurrentIndex(model_->index(0, 0),
                                                 QItemSelectionModel::NoUpdate);
  // Selecting all comes after fillRows, because it needs the new rows in the model.
  if (app_.settings.autoSelectOnCleanResult && !table_.rows.empty()) SelectAllClick();
  show();
  // A window already open gets no show event: its status bar is refilled here.
  FillStatusBar();
  if (bringToFront) {
    raise();
    activateWindow();
  }
}

void TCleanResult::fillRows() {
  const bool grouped = std::any_of(table_.rows.begin(), table_.rows.end(),
                                   [](const cleaner::FoundFile& row) { return row.group > 0; });
  model_->reset();
  ListView1->setColumnHidden(4, !grouped);
  // The column is hidden or shown before fitting, so its share and least width count only when it
  // is visible.
  fitColumns();
  updateListCommands();
}

void TCleanResult::fitColumns() {
  columnWidths_ = LeastResultColumnWidths(ListView1, table_);
  // A window too narrow for every column's least width grows to it (once shown: before, the
  // list has not been laid out).
  int least = 0;
  for (int c = 0; c < FoundFileModel::kColumns; ++c)
    if (!ListView1->isColumnHidden(c)) least += columnWidths_.least[static_cast<std::size_t>(c)];
  // Example: least widths adding up to 520 in a viewport 470 wide make the window 50 pixels wider.
  if (isVisible() && least > listViewportWidth())
    resize(width() + least - listViewportWidth(), height());
  SetResultColumnWidths(ListView1, columnWidths_, listViewportWidth(), app_.settings.resizeColumns);
}

int TCleanResult::listViewportWidth() const {
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView1);
  // One scroll bar's width is always taken off, so columns fitted to this width leave room for a
  // vertical scroll bar.
  return ListView1->width() - 2 * ListView1->frameWidth() - scrollBar;
}

std::vector<bool> TCleanResult::selectionFlags() const {
  std::vector<bool> flags(static_cast<std::size_t>(model_->rowCount()), false);
  // Rows outside the model are ignored; an empty model gives an empty vector.
  for (const QItemSelectionRange& range : ListView1->selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row)
      if (row >= 0 && row < static_cast<int>(flags.size()))
        flags[static_cast<std::size_t>(row)] = true;
  return flags;
}

int TCleanResult::focusedRow() const {
  const QModelIndex current = ListView1->selectionModel()->currentIndex();
  // Gives -1 when no row has the focus, for example after clearRows.
  return current.isValid() ? current.row() : -1;
}

// The flags become one selection range per run of selected rows, so selecting every other
// row of a long list stays one pass and selecting all of it one range.
void TCleanResult::applySelection(const std::vector<bool>& flags) {
  // Example: flags 1,1,0,1 give two ranges, rows 0 to 1 and row 3, each across all columns. Only
  // rows present in both the flags and the model count.
  QItemSelection selection;
  const int rows = model_->rowCount();
  const int last = model_->columnCount() - 1;
  for (int row = 0; row < rows && row < static_cast<int>(flags.size());) {
    if (!flags[static_cast<std::size_t>(row)]) {
      ++row;
      continue;
    }
    int end = row;
    while (end + 1 < rows && end + 1 < static_cast<int>(flags.size()) &&
           flags[static_cast<std::size_t>(end + 1)])
      ++end;
    selection.append(QItemSelectionRange(model_->index(row, 0), model_->index(end, last)));
    row = end + 1;
  }
  // ClearAndSelect replaces the whole old selection.
  ListView1->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TCleanResult::FillStatusBar() {
  // The cleaner works out the three panel texts from the table, the flags and the focused row.
  const auto texts = cleaner::FillStatusBar(table_, selectionFlags(), focusedRow());
  for (int p = 0; p < 3; ++p) StatusPanel[p]->setText(QString::fromStdString(texts[p]));
}

void TCleanResult::SelectAllClick() {
  ListView1->selectAll();
  // The focus goes back to the list, so keyboard selection carries on there after a menu command.
  ListView1->setFocus();
  FillStatusBar();
}

// Every selection command refreshes the status bar, so its count is always that of the rows
// a delete or move would take.
void TCleanResult::DeselectAllClick() {
  ListView1->clearSelection();
  ListView1->setFocus();
  FillStatusBar();
}

void TCleanResult::InvertSelectionClick() {
  std::vector<bool> flags = selectionFlags();
  // flip inverts every flag: selected rows become unselected and all the others selected.
  flags.flip();
  applySelection(flags);
  ListView1->setFocus();
  FillStatusBar();
}

void TCleanResult::SelectByExtClick() {
  // Without the mask dialog the command does nothing.
  if (!app_.extension) return;
  app_.extension->exec();
  if (!app_.extension->accepted()) return;
  // The current selection is what SelectByExt starts from and changes.
  std::vector<bool> flags = selectionFlags();
  cleaner::SelectByExt(table_, flags, app_.extension->mask(), app_.extension->exclude());
  applySelection(flags);
  FillStatusBar();
}

// Closing only hides the window; the table, selection and column widths stay for the next showing.
void TCleanResult::CloseClick() { hide(); }
void TCleanResult::reject() { hide(); }
void TCleanResult::HelpClick() { core::OpenHelp(app_.platform, "TCleanResult", 30); }

void TCleanResult::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred by its client area, as Qt would centre it by a frame it knows only from the
  // second showing on, the window opens in one place every time (ClientPlacement.h).
  if (!event->spontaneous()) CentreOnScreen(this);
  if (MainWindowOf(app_)) {
    // The main window stays disabled until hideEvent.
    MainWindowOf(app_)->widget()->setEnabled(false);
    setFont(MainWindowOf(app_)->widget()->font());
    Label1->setFont(MainWindowOf(app_)->widget()->font());
  }
  // The font is set before FormResize and fitColumns, since both measure text in it.
  FormResize();
  fitColumns();
  FillStatusBar();
}

void TCleanResult::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (MainWindowOf(app_)) MainWindowOf(app_)->widget()->setEnabled(true);
}

void TCleanResult::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

// The buttons keep to the right edge and the list takes the rest. The window's outer size
// is used, as the proportions were made for it.
// The buttons (94 by 25 as made, larger where the font needs it) keep their gaps, the label
// and the status bar their text's height.
void TCleanResult::FormResize() {
  // Before the first showing there is no frame yet, so the client size is used.
  const QSize outer = isVisible() ? frameGeometry().size() : size();
  QPushButton* buttons[7] = {SelectButton, OpenButton, Button3, Button2, Button5, Button4, Button1};
  QSize button(94, 25);
  // All seven buttons share one size: the largest size hint, and at least 94 by 25.
  for (QPushButton* b : buttons) button = button.expandedTo(b->sizeHint());
  const int grown = button.width() - 94;
  const int labelHeight = std::max(17, Label1->sizeHint().height());
  Label1->setGeometry(8, 4, std::max(360, Label1->sizeHint().width()), labelHeight);
  const int listTop = 5 + labelHeight;
  int statusHeight = 22;
  for (QLabel* panel : StatusPanel)
    statusHeight = std::max(statusHeight, panel->fontMetrics().height() + 6);
  // Example: an outer width of 580 with no growth puts the buttons at x 478 and makes the list 462
  // wide.
  const int buttonsLeft = outer.width() - 102 - grown;
  int top = listTop;
  for (int b = 0; b < 7; ++b) {
    buttons[b]->setGeometry(buttonsLeft, top, button.width(), button.height());
    // 12-pixel gaps after "Otevřít" and after "Přesunout jinam" split the buttons into three
    // blocks; the other gaps are 4 pixels.
    top += button.height() + ((b == 1 || b == 4) ? 12 : 4);
  }
  const int listWidth = std::max(outer.width() - 118 - grown, 40);
  // Example: an outer height of 330 with a 17-pixel label gives list top 22 and list height 252. A
  // status bar taller than 22 takes its extra height from the list, and the list never gets
  // narrower or lower than 40.
  ListView1->setGeometry(8, listTop, listWidth,
                         std::max(outer.height() - 56 - listTop - (statusHeight - 22), 40));
  // The status bar is placed in client coordinates along the bottom edge.
  StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
  // The status panels shown (the fourth and fifth only at times) keep their texts whole:
  // each its text or its made width, with the bar's gaps and the size grip.
  int statusWidth = 24;
  for (QLabel* panel :
       {StatusPanel[0], StatusPanel[1], StatusPanel[2], UnreadablePanel, KeepMissingPanel})
    if (!panel->isHidden())
      statusWidth += std::max(panel->minimumWidth(), panel->sizeHint().width()) + 10;
  // The minimum height is the last button's bottom plus the status bar plus 8 pixels.
  setMinimumSize(std::max(360 + grown, statusWidth), std::max(240, top + statusHeight + 8));
  if (app_.settings.resizeColumns)
    SetResultColumnWidths(ListView1, columnWidths_, listViewportWidth(), true);
}

void TCleanResult::contextMenuEvent(QContextMenuEvent* event) {
  // popup does not block; the chosen entry runs through its triggered connection.
  PopupMenu1->popup(event->globalPos());
}

// The status bar follows every click and key release in the list.
bool TCleanResult::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == ListView1->viewport() && event->type() == QEvent::MouseButtonRelease) ||
      (watched == ListView1 && event->type() == QEvent::KeyRelease)) {
    // The list still gets the event unless the base handler reports it as handled; the status bar
    // is refreshed either way.
    const bool handled = QDialog::eventFilter(watched, event);
    FillStatusBar();
    return handled;
  }
  return QDialog::eventFilter(watched, event);
}
