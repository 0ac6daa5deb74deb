#pragma once
// The about box: program name, version and icon, with an OK button. Modal; the main window
// places it beside itself before showing it.

#include <QDialog>

struct AppContext;

class TAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TAbout(AppContext& app, QWidget* parent = nullptr);
};
