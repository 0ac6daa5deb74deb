#pragma once
// What the tool launcher needs from the main window besides the platform: minimising the
// whole application and opening the drive details. The main window implements it; tests
// record the calls.

namespace drives {

// The page the details dialog opens on.
enum class DetailsPage { DriveInfo, AudioCd };

class LauncherView {
 public:
  virtual ~LauncherView() = default;

  // Minimises the application, as the platform's own minimise command does (the main window
  // goes to the task bar or the tray).
  virtual void minimize() = 0;

  // Opens the drive details for the list's current line on `page` (the main window's
  // "Detailní informace" command). Returns without waiting for the dialog.
  virtual void openDriveDetails(DetailsPage page) = 0;
};

}  // namespace drives
