#include "ui/TMainForm.h"

#include <QCloseEvent>
#include <QEvent>
#include <QListWidget>

// Placeholder main window; the real one replaces this file.
TMainForm::TMainForm(AppContext& app, QWidget* parent) : QMainWindow(parent), app_(app) {
  setWindowTitle("Finwold's Tarnwick95 v4.23");
  ListBox1 = new QListWidget(this);
  setCentralWidget(ListBox1);
}
TMainForm::~TMainForm() = default;
std::vector<int> TMainForm::selectedLines() const { return {}; }
int TMainForm::currentLine() const { return -1; }
void TMainForm::finishStartUp(int, const QString&) {}
void TMainForm::CheckFreeSpaces(bool) {}
void TMainForm::ReadINIs() {}
void TMainForm::WriteINIs() {}
void TMainForm::MakeVisibles() {}
void TMainForm::minimizeApplication() {}
void TMainForm::changeEvent(QEvent* e) { QMainWindow::changeEvent(e); }
void TMainForm::closeEvent(QCloseEvent* e) { QMainWindow::closeEvent(e); }
void TMainForm::showEvent(QShowEvent* e) { QMainWindow::showEvent(e); }
bool TMainForm::eventFilter(QObject* o, QEvent* e) { return QMainWindow::eventFilter(o, e); }
void TMainForm::buildWidgets() {}
void TMainForm::buildMenus() {}
void TMainForm::buildTray() {}
void TMainForm::FormShow() {}
void TMainForm::FormClose() {}
void TMainForm::AppEvents1Minimize() {}
void TMainForm::AppEvents1Restore() {}
void TMainForm::Zobrazit1Click() {}
void TMainForm::CloseQuarlClick() {}
void TMainForm::Konec1Click() {}
void TMainForm::AutoRefreshClick() {}
void TMainForm::Timer1Timer() {}
void TMainForm::Timer2Timer() {}
void TMainForm::ToolbarButton975Click() {}
void TMainForm::RadioButton1Click() {}
void TMainForm::CheckBox1Click() {}
void TMainForm::ToolbarButton974Click() {}
void TMainForm::SelectLocalClick() {}
void TMainForm::SelectNetworkClick() {}
void TMainForm::SelectCdRomClick() {}
void TMainForm::SelectRemovableClick() {}
void TMainForm::InvertSelectionClick() {}
void TMainForm::SelectAllClick() {}
void TMainForm::ClearSelectionClick() {}
void TMainForm::AlwaysOnTopClick() {}
void TMainForm::StatusBarClick() {}
void TMainForm::HideStatusBarClick() {}
void TMainForm::SpeedBarClick() {}
void TMainForm::FlatButtonsClick() {}
void TMainForm::FlatSpeedButtonsClick() {}
void TMainForm::SpeedHintsClick() {}
void TMainForm::ConfigureClick() {}
void TMainForm::AboutClick() {}
void TMainForm::HelpContentsClick() {}
void TMainForm::HelpOnHelpClick() {}
