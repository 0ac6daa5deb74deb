#pragma once
// The progress box of the ZodeRarodev searches and of the delete and move runs: a tool window
// without a close box, centred on the screen, with a caption, two centred lines, a busy
// indicator, a progress bar and the abort button "Přerušit". The abort button only sets
// AppContext::abortRequested (after a confirmation); the running loop polls that flag.

#include <QDialog>
#include <string>

#include "cleaner/ProgressView.h"
#include "ui/AppContext.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TInfoBox : public QDialog, public cleaner::ProgressView {
  Q_OBJECT

 public:
  explicit TInfoBox(AppContext& app, QWidget* parent = nullptr);

  void setCaption(const std::string& text) override;
  void setLabel1(const std::string& text) override;
  void setLabel2(const std::string& text) override;
  void setLabel2Visible(bool visible) override;
  void setProgressVisible(bool visible) override;
  void setProgressMaximum(int maximum) override;
  void setProgressPosition(int position) override;
  // Moves the bar one step on, never past its maximum.
  void stepProgress();
  void setAbortEnabled(bool enabled) override;
  void setAnimationVisible(bool visible) override;
  void showBox() override;
  void hideBox() override;

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Animate1 = nullptr;      // a simple busy indicator, turning while the box is visible
  QPushButton* Button1 = nullptr;  // "Přerušit"
  QProgressBar* Progress = nullptr;

 public slots:
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void turnAnimation();

  AppContext& app_;
  QTimer* animationTimer_ = nullptr;
  int animationStep_ = 0;
};
