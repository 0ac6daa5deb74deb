#pragma once
// What both watcher windows do when they are shown: take the main window's font ("Using
// Font", "Using Font Size"), place themselves beside the main window by SetFormPosit, and
// stay above it as its dialogs. They are not Qt children of the main window, so disabling
// the main window (the setup window does) leaves them usable.

class QWidget;
struct AppContext;

void PrepareWatchDialog(AppContext& app, QWidget& dialog);
