#include "ui/TCleanResult.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <algorithm>

#include "cleaner/ResultSelection.h"
#include "core/Help.h"
#include "platform/DrivePaths.h"
#include "ui/ClientPlacement.h"
#include "ui/FoundFileModel.h"
#include "ui/MainWindowLink.h"
#include "ui/TExtension.h"

namespace {

QPushButton* makeButton(const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->resize(94, 25);
  button->setAutoDefault(false);
  return button;
}

QAction* addEntry(QMenu* menu, const char* caption, QObject* receiver,
                  void (TCleanResult::*handler)(), const QKeySequence& shortcut = {}) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  QObject::connect(action, &QAction::triggered, static_cast<TCleanResult*>(receiver), handler);
  return action;
}

// Where "Přesunout &jinam" opens its folder chooser: the move folder of the settings (a
// drive-letter or a native path) when it is a folder, otherwise the home folder.
QString MoveChooserStart(AppContext& app) {
  const std::string& moveDir = app.settings.defaultMoveDir;
  const std::string native = !moveDir.empty() && moveDir.front() == '/'
                                 ? moveDir
                                 : platform::toNativePath(app.platform.drives, moveDir);
  if (!native.empty() && QFileInfo(QString::fromStdString(native)).isDir())
    return QString::fromStdString(native);
  return QString::fromStdString(app.platform.environment.homeDirectory());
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

  chooseFolder = [this] {
    return QFileDialog::getExistingDirectory(
        this, QStringLiteral("Určete adresář, kam chcete přesunout soubory..."),
        MoveChooserStart(app_), QFileDialog::ShowDirsOnly);
  };

  resize(580, 330);
}

void TCleanResult::buildList() {
  Label1 = new QLabel(QStringLiteral("&Nalezené soubory na vybraných discích:"), this);
  Label1->setGeometry(8, 4, 360, 17);

  ListView1 = new QTreeView(this);
  ListView1->move(8, 22);
  model_ = new FoundFileModel(table_, app_.platform.environment, this);
  ListView1->setModel(model_);
  ListView1->setRootIsDecorated(false);
  ListView1->setItemsExpandable(false);
  ListView1->setUniformRowHeights(true);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setSortingEnabled(false);
  ListView1->header()->setSectionsClickable(false);
  ListView1->header()->setStretchLastSection(false);
  const int widths[4] = {90, 150, 70, 65};
  for (int c = 0; c < 4; ++c) ListView1->setColumnWidth(c, widths[c]);
  // "Skupina", the twin search's group number, is shown only for rows that have one.
  ListView1->setColumnWidth(4, 55);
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
  ListView1->installEventFilter(this);
  ListView1->viewport()->installEventFilter(this);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(true);
  const int panelWidths[3] = {150, 170, 200};
  for (int p = 0; p < 3; ++p) {
    StatusPanel[p] = new QLabel(StatusBar1);
    StatusPanel[p]->setMinimumWidth(panelWidths[p]);
    StatusBar1->addWidget(StatusPanel[p], p == 2 ? 1 : 0);
  }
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
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  }
}

void TCleanResult::clearRows() {
  table_ = {};
  model_->reset();
}

void TCleanResult::showResults(cleaner::FoundFileTable table, bool bringToFront) {
  table_ = std::move(table);
  fillRows();
  if (model_->rowCount() > 0)
    ListView1->selectionModel()->setCurrentIndex(model_->index(0, 0),
                                                 QItemSelectionModel::NoUpdate);
  if (app_.settings.autoSelectOnCleanResult && !table_.rows.empty()) SelectAllClick();
  show();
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
}

std::vector<bool> TCleanResult::selectionFlags() const {
  std::vector<bool> flags(static_cast<std::size_t>(model_->rowCount()), false);
  for (const QItemSelectionRange& range : ListView1->selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row)
      if (row >= 0 && row < static_cast<int>(flags.size()))
        flags[static_cast<std::size_t>(row)] = true;
  return flags;
}

int TCleanResult::focusedRow() const {
  const QModelIndex current = ListView1->selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

// The flags become one selection range per run of selected rows, so selecting every other
// row of a long list stays one pass and selecting all of it one range.
void TCleanResult::applySelection(const std::vector<bool>& flags) {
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
  ListView1->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TCleanResult::FillStatusBar() {
  const auto texts = cleaner::FillStatusBar(table_, selectionFlags(), focusedRow());
  for (int p = 0; p < 3; ++p) StatusPanel[p]->setText(QString::fromStdString(texts[p]));
}

void TCleanResult::SelectAllClick() {
  ListView1->selectAll();
  ListView1->setFocus();
  FillStatusBar();
}

void TCleanResult::DeselectAllClick() {
  ListView1->clearSelection();
  ListView1->setFocus();
}

void TCleanResult::InvertSelectionClick() {
  std::vector<bool> flags = selectionFlags();
  flags.flip();
  applySelection(flags);
  ListView1->setFocus();
}

void TCleanResult::SelectByExtClick() {
  if (!app_.extension) return;
  app_.extension->exec();
  if (!app_.extension->accepted()) return;
  std::vector<bool> flags = selectionFlags();
  cleaner::SelectByExt(table_, flags, app_.extension->mask(), app_.extension->exclude());
  applySelection(flags);
}

void TCleanResult::CloseClick() { hide(); }
void TCleanResult::reject() { hide(); }
void TCleanResult::HelpClick() { core::OpenHelp(app_.platform, "TCleanResult", 30); }

void TCleanResult::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred by its client area, as Qt would centre it by a frame it knows only from the
  // second showing on, the window opens in one place every time (ClientPlacement.h).
  if (!event->spontaneous()) CentreOnScreen(this);
  if (MainWindowOf(app_)) {
    MainWindowOf(app_)->widget()->setEnabled(false);
    setFont(MainWindowOf(app_)->widget()->font());
    Label1->setFont(MainWindowOf(app_)->widget()->font());
  }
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
void TCleanResult::FormResize() {
  const QSize outer = isVisible() ? frameGeometry().size() : size();
  const int buttonsLeft = outer.width() - 102;
  QPushButton* buttons[7] = {SelectButton, OpenButton, Button3, Button2, Button5, Button4, Button1};
  int top = 22;
  for (int b = 0; b < 7; ++b) {
    buttons[b]->move(buttonsLeft, top);
    top += (b == 1 || b == 4) ? 37 : 29;
  }
  const int listWidth = std::max(outer.width() - 118, 40);
  ListView1->resize(listWidth, std::max(outer.height() - 78, 40));
  StatusBar1->setGeometry(0, height() - 22, width(), 22);
  if (app_.settings.resizeColumns) {
    ListView1->setColumnWidth(0, listWidth * 18 / 77);
    ListView1->setColumnWidth(1, listWidth * 30 / 77);
    ListView1->setColumnWidth(2, listWidth * 14 / 77);
    ListView1->setColumnWidth(3, listWidth * 13 / 77);
  }
}

void TCleanResult::contextMenuEvent(QContextMenuEvent* event) {
  PopupMenu1->popup(event->globalPos());
}

// The status bar follows every click and key release in the list.
bool TCleanResult::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == ListView1->viewport() && event->type() == QEvent::MouseButtonRelease) ||
      (watched == ListView1 && event->type() == QEvent::KeyRelease)) {
    const bool handled = QDialog::eventFilter(watched, event);
    FillStatusBar();
    return handled;
  }
  return QDialog::eventFilter(watched, event);
}
