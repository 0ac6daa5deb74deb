#include "drives/ToolLauncher.h"
#include "ui/TMainForm.h"

// The tool-launcher commands of the main window, its own commands over its own list. The
// drive commands first rebuild a list whose letters have moved (WindowLauncher). Each
// handler gathers what it acts on (the selected lines, the current line), hands it to
// drives::ToolLauncher, which builds the command line, starts it and reports a failed start,
// and the window only supplies minimising and the drive details.

namespace {

using drives::Tool;
using drives::ToolChoice;

class MainFormLauncherView : public drives::LauncherView {
 public:
  explicit MainFormLauncherView(TMainForm& form) : form_(form) {}

  void minimize() override { form_.minimizeApplication(); }

  // Runs the window's "Detailní informace" command on the page the launcher asks for.
  void openDriveDetails(drives::DetailsPage page) override {
    form_.showDriveDetails(page == drives::DetailsPage::AudioCd);
  }

 private:
  TMainForm& form_;
};

// A launcher that sees the window's settings and inventory as they are now, for one command:
// WindowLauncher(form)->runOnAllLocal(...).
class WindowLauncher {
 public:
  // The list is rebuilt first where its letters have moved, so the command acts on the drives
  // selected, under their letters of now.
  explicit WindowLauncher(TMainForm& form)
      : view_((form.refreshIfDrivesMoved(), form)),
        launcher_(form.app().platform, form.app().settings, form.app().inventory, view_) {}
  drives::ToolLauncher* operator->() { return &launcher_; }

 private:
  MainFormLauncherView view_;
  drives::ToolLauncher launcher_;
};

}  // namespace

void TMainForm::ToolbarButton971Click() {
  WindowLauncher(*this)->runOnSelected(Tool::Scan, selectedLines());
}
void TMainForm::ToolbarButton972Click() {
  WindowLauncher(*this)->runOnSelected(Tool::Defrag, selectedLines());
}
void TMainForm::ToolbarButton973Click() { WindowLauncher(*this)->exploreSelected(selectedLines()); }
void TMainForm::ListBox1DblClick() {
  WindowLauncher(*this)->doubleClick(currentLine(), selectedLines());
}

// Every local drive with the configured tool, or with the one a tray entry names.
void TMainForm::ScanAllMClick() {
  WindowLauncher(*this)->runOnAllLocal(Tool::Scan, ToolChoice::Configured);
}
void TMainForm::DefragAllMClick() {
  WindowLauncher(*this)->runOnAllLocal(Tool::Defrag, ToolChoice::Configured);
}
void TMainForm::ScanAllWith95TrayClick() {
  WindowLauncher(*this)->runOnAllLocal(Tool::Scan, ToolChoice::System);
}
void TMainForm::ScanAllWithExtTrayClick() {
  WindowLauncher(*this)->runOnAllLocal(Tool::Scan, ToolChoice::External);
}
void TMainForm::DefragAll95TrayClick() {
  WindowLauncher(*this)->runOnAllLocal(Tool::Defrag, ToolChoice::System);
}
void TMainForm::DefragAllExtTrayClick() {
  WindowLauncher(*this)->runOnAllLocal(Tool::Defrag, ToolChoice::External);
}

void TMainForm::FloppyAScanClick() { WindowLauncher(*this)->runOnFloppy(Tool::Scan); }
void TMainForm::FloppyADefragClick() { WindowLauncher(*this)->runOnFloppy(Tool::Defrag); }
void TMainForm::FloppyAExploreClick() { WindowLauncher(*this)->exploreFloppy(); }
void TMainForm::RunScanNoParClick() { WindowLauncher(*this)->runWithoutParameters(Tool::Scan); }
void TMainForm::RunDefragNoParClick() { WindowLauncher(*this)->runWithoutParameters(Tool::Defrag); }
void TMainForm::SpustitCDPlayerClick() { WindowLauncher(*this)->startCdPlayer(); }

// Connecting a network drive and capturing a printer port are dialogs of the Windows network
// client; this platform has no counterpart (network shares are mounted outside the program),
// and their results were never looked at, so the two commands have no effect here.
void TMainForm::PipojitsovoujednotkuClick() {}
void TMainForm::ZachytitzsuvkuprotiskClick() {}
