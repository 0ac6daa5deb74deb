#pragma once
// ZodeRarodev's command on the main window, beside the dialog: opening it. The main window
// owns one and connects its menu, tray and tool-bar entries to it once.

#include <QObject>

struct AppContext;

class DiskCleanController : public QObject {
  Q_OBJECT

 public:
  explicit DiskCleanController(AppContext& app, QObject* parent = nullptr);

 public slots:
  // Opens ZodeRarodev modally, when it exists. A search hides the dialog, which ends this
  // call; the search has by then shown its result window or given the main window back.
  void openDialog();

 private:
  AppContext& app_;
};
