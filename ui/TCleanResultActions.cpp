// The file commands of the result window: opening a row, and deleting or moving the selected
// rows through the workers of cleaner/FileWorkers.h.

#include <QCoreApplication>
#include <QTreeWidget>
#include <filesystem>

#include "cleaner/FileWorkers.h"
#include "cleaner/OpenCommands.h"
#include "platform/DrivePaths.h"
#include "platform/MessageBoxes.h"
#include "platform/Programs.h"
#include "ui/DiskCleanLink.h"
#include "ui/MainWindowLink.h"
#include "ui/TCleanResult.h"
#include "ui/TInfoBox.h"
#include "ui/TListofFiles.h"

// The windows a delete or move run touches, as the workers see them.
class TCleanResult::RunWindows : public cleaner::FileRunWindows {
 public:
  RunWindows(AppContext& app, TCleanResult& result) : app_(app), result_(result) {}

  void setDiskCleanEnabled(bool enabled) override {
    if (DiskCleanOf(app_)) DiskCleanOf(app_)->widget()->setEnabled(enabled);
  }
  void hideDiskClean() override {
    if (DiskCleanOf(app_)) DiskCleanOf(app_)->widget()->hide();
  }
  void setResultWindowEnabled(bool enabled) override { result_.setEnabled(enabled); }
  // The list reads the table directly, so it must not paint while rows leave it; until
  // then it stays in sight behind the questions.
  void hideResultList() override { result_.ListView1->hide(); }
  // Waits, with the windows alive, until the user has closed the list.
  void showFailureList(const std::vector<std::string>& paths,
                       const std::vector<std::string>& reasons) override {
    if (!app_.listOfFiles) return;
    app_.listOfFiles->setFiles(paths, reasons);
    app_.listOfFiles->exec();
  }
  void bringMainWindowToFront() override {
    if (!MainWindowOf(app_)) return;
    MainWindowOf(app_)->widget()->raise();
    MainWindowOf(app_)->widget()->activateWindow();
  }

 private:
  AppContext& app_;
  TCleanResult& result_;
};

TCleanResult::~TCleanResult() = default;

namespace {

const char* const kOwner = "TCleanResult";

std::string NativeFolderOf(const std::string& realPath) {
  return std::filesystem::path(realPath).parent_path().string();
}

void ShowOpenError(platform::MessageBoxes& boxes, const char* text) {
  boxes.messageBox(kOwner, text, "Chyba...", platform::MB_OK | platform::MB_ICONSTOP);
}

}  // namespace

std::optional<std::string> TCleanResult::focusedRealPath() const {
  if (fileRunActive_) return std::nullopt;
  const int row = focusedRow();
  if (row < 0 || row >= static_cast<int>(table_.rows.size())) return std::nullopt;
  return cleaner::NativePath(table_, table_.rows[static_cast<std::size_t>(row)]);
}

// The three open commands act on the row with the focus mark; a start that the platform
// reports as failed (a result below 32) gets the command's own error box.
void TCleanResult::OpenShell() {
  const std::optional<std::string> path = focusedRealPath();
  if (!path) return;
  if (app_.platform.programs.shellExecute("", *path, "", NativeFolderOf(*path),
                                          platform::SW_SHOWNORMAL) < 32)
    ShowOpenError(app_.platform.boxes, "K připoně tohoto soubou není asociován žádný program");
}

void TCleanResult::OpenTextClick() {
  const std::optional<std::string> path = focusedRealPath();
  if (!path) return;
  if (app_.platform.programs.winExec(cleaner::NotepadCommandLine(*path), platform::SW_SHOWNORMAL) <
      32)
    ShowOpenError(app_.platform.boxes, "Nepodařilo se spustit NOTEPAD (poznámkový blok)");
}

void TCleanResult::OpenDirClick() {
  const std::optional<std::string> path = focusedRealPath();
  if (!path) return;
  const std::string folder = NativeFolderOf(*path);
  if (app_.platform.programs.shellExecute("", folder, "", folder, platform::SW_SHOWNORMAL) < 32)
    ShowOpenError(app_.platform.boxes, "Chyba při otevírání umístění");
}

template <typename Action>
void TCleanResult::runFileAction(Action action) {
  if (!app_.infoBox || fileRunActive_) return;
  if (!runWindows_) runWindows_ = std::make_shared<RunWindows>(app_, *this);
  cleaner::FileRunContext context{app_.platform, app_.settings, *app_.infoBox, *runWindows_};
  std::vector<bool> selected = selectionFlags();
  const std::size_t rowsBefore = table_.rows.size();

  fileRunActive_ = true;
  struct RunEnds {
    bool& active;
    ~RunEnds() { active = false; }
  } runEnds{fileRunActive_};
  const cleaner::ResultAction outcome = action(context, selected);
  if (table_.rows.size() != rowsBefore) fillRows();
  fileRunActive_ = false;
  ListView1->show();
  // The rows taken out and their selection are gone: the status bar counts those that stay.
  FillStatusBar();

  if (!outcome.ran) return;
  if (outcome.rowsRemain) {
    raise();
    activateWindow();
  } else {
    hide();
  }
}

void TCleanResult::Button3Click() {
  static const std::vector<cleaner::SubDirToRemove> none;
  const std::vector<cleaner::SubDirToRemove>& subDirs =
      DiskCleanOf(app_) ? DiskCleanOf(app_)->subDirsToRemove() : none;
  runFileAction([&](cleaner::FileRunContext& context, std::vector<bool>& selected) {
    return cleaner::DeleteSelected(context, table_, selected, subDirs);
  });
}

void TCleanResult::TrashClick() {
  static const std::vector<cleaner::SubDirToRemove> none;
  const std::vector<cleaner::SubDirToRemove>& subDirs =
      DiskCleanOf(app_) ? DiskCleanOf(app_)->subDirsToRemove() : none;
  runFileAction([&](cleaner::FileRunContext& context, std::vector<bool>& selected) {
    return cleaner::TrashSelected(context, table_, selected, subDirs);
  });
}

void TCleanResult::Button2Click() {
  const std::string target = app_.settings.defaultMoveDir;
  // No default folder (the home folder lies on no drive): the user chooses one.
  if (target.empty()) return Button5Click();
  runFileAction([&](cleaner::FileRunContext& context, std::vector<bool>& selected) {
    return cleaner::MoveSelected(context, table_, selected, target);
  });
}

void TCleanResult::Button5Click() {
  if (fileRunActive_) return;
  const QString chosen = chooseFolder ? chooseFolder() : QString();
  if (chosen.isEmpty()) return;
  // The program speaks in drive letters; a folder outside every drive keeps its own path.
  std::string folder = platform::toWindowsPath(app_.platform.drives, chosen.toStdString());
  if (folder.empty()) folder = chosen.toStdString();
  runFileAction([&](cleaner::FileRunContext& context, std::vector<bool>& selected) {
    return cleaner::MoveElsewhere(context, table_, selected, folder);
  });
}
