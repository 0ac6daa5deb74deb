#include "ui/MainFormEntry.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <filesystem>
#include <type_traits>

#include "core/LifeCycle.h"
#include "ui/ProgramIcons.h"
#include "ui/TAbout.h"
#include "ui/TCleanDefine.h"
#include "ui/TCleanResult.h"
#include "ui/TConfig.h"
#include "ui/TDetails.h"
#include "ui/TDiskClean.h"
#include "ui/TExtension.h"
#include "ui/TInfoBox.h"
#include "ui/TListofFiles.h"
#include "ui/TMainForm.h"
#include "ui/TWatchAlert.h"
#include "ui/TWatchSetup.h"

ProgramEntry::ProgramEntry(platform::Platform services, platform::InstanceChannel& instances,
                           std::vector<std::string> args)
    : services_(services),
      instances_(instances),
      args_(std::move(args)),
      app_(std::make_unique<AppContext>(services_)) {}

ProgramEntry::~ProgramEntry() {
  // Later windows may refer to earlier ones; take them down in reverse order.
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) delete *it;
}

bool ProgramEntry::endsBeforeWindows() {
  const core::CommandLine command = core::ParseCommandLine(args_);
  if (command.uninstall) {
    const std::string programDir =
        std::filesystem::path(services_.environment.programPath()).parent_path().string();
    exitCode_ = core::RunUninstall(services_, instances_, programDir);
    return true;
  }
  if (core::ShouldHandOver(services_.environment, instances_.findRunningInstance())) {
    // The running instance restores itself and comes to the foreground before it answers.
    instances_.sendRestore();
    exitCode_ = 0;
    return true;
  }
  return false;
}

template <class Window>
void ProgramEntry::create(Window*& slot, const char* className) {
  if constexpr (std::is_constructible_v<Window, AppContext&>) {
    slot = new Window(*app_);
  } else {
    slot = new Window();
  }
  created_.push_back(slot);
  app_->windows.add(className, slot);
}

void ProgramEntry::start() {
  const core::CommandLine command = core::ParseCommandLine(args_);
  QApplication::setApplicationName(core::kApplicationTitle);
  QApplication::setWindowIcon(ProgramIcon(ProgramIconKind::Program));

  AppContext& app = *app_;

  // The windows in their fixed order. Each window's owner adds its line here, in place.
  create(app.mainForm, "TMainForm");
  create(app.details, "TDetails");
  create(app.watchSetup, "TWatchSetup");
  create(app.watchAlert, "TWatchAlert");
  create(app.diskClean, "TDiskClean");
  create(app.cleanDefine, "TCleanDefine");
  create(app.cleanResult, "TCleanResult");
  create(app.infoBox, "TInfoBox");
  create(app.about, "TAbout");
  // The configuration dialog is the last window that holds settings: its creation finishes
  // the start-up, and the last two windows follow.
  create(app.config, "TConfig");
  app.mainForm->finishStartUp(static_cast<int>(args_.size()),
                              args_.empty() ? QString() : QString::fromStdString(args_[0]));
  create(app.listOfFiles, "TListofFiles");
  create(app.extension, "TExtension");

  if (!command.minimized) app.mainForm->show();
}

bool ProgramEntry::installCzechButtons() {
  // One translator for the whole run, owned by the application object.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale(QLocale::Czech), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
