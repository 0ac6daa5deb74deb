#include "drives/ToolLauncher.h"
#include "ui/TMainForm.h"

// The tool-launcher commands of the main window. Each handler hands the current selection and
// the settings to drives::ToolLauncher, which builds the command line, starts it and reports a
// failed start; the window only supplies minimising and the drive details.

namespace {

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

// Runs `command` on a launcher that sees the window's settings and inventory as they are now.
template <typename Command>
void launch(TMainForm& form, Command command) {
  MainFormLauncherView view(form);
  AppContext& app = form.app();
  drives::ToolLauncher launcher(app.platform, app.settings, app.inventory, view);
  command(launcher);
}

using drives::Tool;
using drives::ToolChoice;
using drives::ToolLauncher;

}  // namespace

void TMainForm::ToolbarButton971Click() {
  launch(*this, [&](ToolLauncher& l) { l.runOnSelected(Tool::Scan, selectedLines()); });
}

void TMainForm::ToolbarButton972Click() {
  launch(*this, [&](ToolLauncher& l) { l.runOnSelected(Tool::Defrag, selectedLines()); });
}

void TMainForm::ToolbarButton973Click() {
  launch(*this, [&](ToolLauncher& l) { l.exploreSelected(selectedLines()); });
}

void TMainForm::ScanAllMClick() {
  launch(*this, [](ToolLauncher& l) { l.runOnAllLocal(Tool::Scan, ToolChoice::Configured); });
}

void TMainForm::DefragAllMClick() {
  launch(*this, [](ToolLauncher& l) { l.runOnAllLocal(Tool::Defrag, ToolChoice::Configured); });
}

void TMainForm::ScanAllWith95TrayClick() {
  launch(*this, [](ToolLauncher& l) { l.runOnAllLocal(Tool::Scan, ToolChoice::System); });
}

void TMainForm::ScanAllWithExtTrayClick() {
  launch(*this, [](ToolLauncher& l) { l.runOnAllLocal(Tool::Scan, ToolChoice::External); });
}

void TMainForm::DefragAll95TrayClick() {
  launch(*this, [](ToolLauncher& l) { l.runOnAllLocal(Tool::Defrag, ToolChoice::System); });
}

void TMainForm::DefragAllExtTrayClick() {
  launch(*this, [](ToolLauncher& l) { l.runOnAllLocal(Tool::Defrag, ToolChoice::External); });
}

void TMainForm::FloppyAScanClick() {
  launch(*this, [](ToolLauncher& l) { l.runOnFloppy(Tool::Scan); });
}

void TMainForm::FloppyADefragClick() {
  launch(*this, [](ToolLauncher& l) { l.runOnFloppy(Tool::Defrag); });
}

void TMainForm::FloppyAExploreClick() {
  launch(*this, [](ToolLauncher& l) { l.exploreFloppy(); });
}

void TMainForm::RunScanNoParClick() {
  launch(*this, [](ToolLauncher& l) { l.runWithoutParameters(Tool::Scan); });
}

void TMainForm::RunDefragNoParClick() {
  launch(*this, [](ToolLauncher& l) { l.runWithoutParameters(Tool::Defrag); });
}

void TMainForm::SpustitCDPlayerClick() {
  launch(*this, [](ToolLauncher& l) { l.startCdPlayer(); });
}

// Connecting a network drive and capturing a printer port are dialogs of the Windows network
// client; this platform has no counterpart (network shares are mounted outside the program),
// and their results were never looked at, so the two commands have no effect here.
void TMainForm::PipojitsovoujednotkuClick() {}
void TMainForm::ZachytitzsuvkuprotiskClick() {}

void TMainForm::ListBox1DblClick() {
  launch(*this, [&](ToolLauncher& l) { l.doubleClick(currentLine(), selectedLines()); });
}
