#pragma once
// What a dialog may ask of the main window. The dialogs reach the main window only through
// this interface and never include TMainForm.h, so the main window's files may include every
// dialog without an include circle: the arrows in ui/ point from the main window to the
// dialogs, and from the dialogs to this header. TMainForm implements it.

#include <vector>

class QWidget;
struct AppContext;

class MainWindowLink {
 public:
  virtual ~MainWindowLink() = default;

  // The main window itself, for what every window can do (enable, raise, font, native
  // window handle).
  virtual QWidget* widget() = 0;
  // Applies the task-bar and tray rule; dialogs call it whenever they are shown or hidden.
  virtual void MakeVisibles() = 0;
  // Loads the settings file and puts the values onto the main window and into every dialog
  // bound to the settings, so none keeps showing a value the settings no longer hold.
  virtual void ReadINIs() = 0;
  // Saves every setting; a failure has shown its own box.
  virtual void WriteINIs() = 0;
  // Puts the font settings onto the main window.
  virtual void applyFont() = 0;
  // Draws the menus in the menu style `style` (the configuration dialog's choice).
  virtual void setMenuStyle(int style) = 0;
  virtual bool isMinimizedState() const = 0;
  // Lines of the drive list that are selected, in list order (line k is Disks[k + 1]).
  virtual std::vector<int> selectedLines() const = 0;
  // Rebuilds the drive list and Disks when a listed letter stands for another folder now (a
  // drive was mounted or removed before it), so that the letters name the drives listed.
  virtual void refreshIfDrivesMoved() = 0;
  // Shows the main window again from the tray or from minimised ("Zobrazit").
  virtual void Zobrazit1Click() = 0;
  // The automatic refresh's interval in seconds (Timer2), -1 when it has no timer.
  virtual int refreshIntervalSeconds() const = 0;
  // The free-space check's timer (Timer3): its interval and whether it runs.
  virtual void setWatchTimer(int intervalSeconds, bool running) = 0;
};

// The main window of `app`, or null while it has none.
MainWindowLink* MainWindowOf(AppContext& app);

// SetFormPosit: places `dialog` beside `anchor` on the anchor's screen, or against the
// screen's edge where it would not fit.
void SetFormPosit(const QWidget* anchor, QWidget* dialog);
