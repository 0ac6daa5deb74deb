// The status-bar hover texts: moving the mouse over a control puts its text into the first
// status-bar panel, where it stays until another control replaces it. The drive list shows
// the drive under the mouse; the tool bar's tool tips can be switched off.

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <ctime>

#include "core/DriveInventory.h"
#include "ui/TMainForm.h"

namespace {

const char* const kHoverProperty = "hoverText";

const char* const kToolItemTexts[6] = {
    "Kontrolovat všechny jednotky...",
    "Defragmentovat všechny jednotky...",
    "Provést kontrolu systému...",
    "Hlídání systému...",
    "ZodeRarodev...",
    "Konfigurovat Tarnwick95",
};

}  // namespace

void TMainForm::installHoverTexts() {
  auto hover = [this](QWidget* widget, const char* text) {
    widget->setProperty(kHoverProperty, QString::fromUtf8(text));
    widget->installEventFilter(this);
  };
  hover(RadioButton1, "Zobrazuj informace v bajtech");
  hover(RadioButton2, "Zobrazuj informace v kilobajtech");
  hover(RadioButton3, "Zobrazuj informace v megabajtech");
  hover(RxSpeedButton1, "Kontroluj vybranou jednotku");
  hover(RxSpeedButton2, "Defragmentuj vybranou jednotku");
  hover(RxSpeedButton3, "Spusť okno s obsahem disku");
  hover(RxSpeedButton4, "Zobraz detailní informace");
  hover(RxSpeedButton5, "Obnov veškeré získané informace...");
  for (int i = 0; i < 6; ++i) hover(SpeedBar1->widgetForAction(SpeedItem[i]), kToolItemTexts[i]);

  // Free areas of the window and of the tool bar clear the text; the status bar shows the
  // date; the list follows the mouse line by line.
  Client->setMouseTracking(true);
  Client->installEventFilter(this);
  SpeedBar1->setMouseTracking(true);
  SpeedBar1->installEventFilter(this);
  StatusBar1->installEventFilter(this);
  StatusPanel0->installEventFilter(this);
  StatusPanel1->installEventFilter(this);
  ListBox1->viewport()->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();

  if (type == QEvent::ToolTip && !app_.settings.showSpeedBarHints) {
    for (QAction* item : SpeedItem) {
      if (watched == SpeedBar1->widgetForAction(item)) return true;  // tool tips switched off
    }
  }

  if (type == QEvent::Enter) {
    const QVariant text = watched->property(kHoverProperty);
    if (text.isValid()) setStatusText(text.toString());
    if (watched == StatusBar1 || watched == StatusPanel0 || watched == StatusPanel1) {
      setStatusText(
          QString::fromStdString(app_.platform.environment.shortDateText(std::time(nullptr))));
    }
  }

  if (type == QEvent::MouseMove) {
    auto* move = static_cast<QMouseEvent*>(event);
    const QPoint at = move->position().toPoint();
    if (watched == ListBox1->viewport()) {
      // The list's own tool tip stays off; its hint goes to the status bar instead.
      QListWidgetItem* item = ListBox1->itemAt(at);
      const int line = item ? ListBox1->row(item) : -1;
      setStatusText(QString::fromStdString(core::DriveHint(app_.inventory, line)));
    } else if ((watched == Client || watched == SpeedBar1) &&
               static_cast<QWidget*>(watched)->childAt(at) == nullptr) {
      setStatusText(QString());
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::setStatusText(const QString& text) { StatusPanel0->setText(text); }

QString TMainForm::statusText() const { return StatusPanel0->text(); }
