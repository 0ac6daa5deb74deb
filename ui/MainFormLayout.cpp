// The main window's controls and their places: the client area is 276 by 278 pixels below
// the menu bar, with the controls at fixed positions so that hiding the tool bar or the
// status bar changes the window height by exactly 25 and 22 pixels.

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "ui/FlatButtonStyle.h"
#include "ui/MenuBarFit.h"
#include "ui/TMainForm.h"
#include "ui/TextFit.h"

namespace {

constexpr int kClientWidth = 276;
constexpr int kStatusBarHeight = 19;
// The list's right edge as made: extra width opens there, so the list takes it.
constexpr int kListRight = 151;

struct ToolItem {
  const char* themeIcon;
  QStyle::StandardPixmap fallback;
  const char* tooltip;
};

// Tool-bar buttons 1 to 6 in their sections "Operace" (1-3), "Nástroje" (4-5), "Konfigurace" (6).
const ToolItem kToolItems[6] = {
    {"drive-harddisk", QStyle::SP_DriveHDIcon, "Kontrola všech jednotek"},
    {"view-list-details", QStyle::SP_FileDialogDetailedView, "Defragmentace všech jednotek"},
    {"dialog-ok-apply", QStyle::SP_DialogApplyButton, "Provést kontrolu systému"},
    {"computer", QStyle::SP_ComputerIcon, "Hlídání systému (RodozaRevuzov)"},
    {"user-trash", QStyle::SP_TrashIcon, "Čištění disků (ZodeRarodev)"},
    {"preferences-system", QStyle::SP_FileDialogContentsView, "Konfigurovat Tarnwick"},
};

QPushButton* bigButton(QWidget* parent, const char* caption, int x, int y, int w, int h) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setGeometry(x, y, w, h);
  button->setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus from the list
  return button;
}

}  // namespace

void TMainForm::buildWidgets() {
  Client = new QWidget(this);
  Client->setObjectName("Client");
  setCentralWidget(Client);

  SpeedBar1 = new QToolBar(Client);
  SpeedBar1->setObjectName("SpeedBar1");
  SpeedBar1->setGeometry(0, 2, kClientWidth, 28);
  SpeedBar1->setIconSize(QSize(18, 18));
  SpeedBar1->setMovable(false);
  SpeedBar1->setFloatable(false);
  for (int i = 0; i < 6; ++i) {
    if (i == 3 || i == 5) SpeedBar1->addSeparator();  // the gap between two sections
    const ToolItem& item = kToolItems[i];
    QIcon icon = QIcon::fromTheme(item.themeIcon, style()->standardIcon(item.fallback));
    SpeedItem[i] = SpeedBar1->addAction(icon, QString());
    SpeedItem[i]->setToolTip(QString::fromUtf8(item.tooltip));
    SpeedBar1->widgetForAction(SpeedItem[i])->setFixedSize(24, 24);
  }

  Bevel2 = new QFrame(Client);
  Bevel2->setFrameShape(QFrame::HLine);
  Bevel2->setFrameShadow(QFrame::Sunken);
  Bevel2->setGeometry(0, 30, kClientWidth, 2);

  ListBox1 = new QListWidget(Client);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setGeometry(10, 48, 141, 158);
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBox1->setMouseTracking(true);

  Label1 = new QLabel(QString::fromUtf8("Disky a &jejich volné místo:"), Client);
  Label1->setBuddy(ListBox1);
  // Its height and width at the classic font; a larger one takes the free room beside it.
  Label1->setGeometry(9, 33, 138, 14);

  RxSpeedButton1 = bigButton(Client, "Kontrolovat", 163, 47, 104, 25);
  RxSpeedButton2 = bigButton(Client, "Defragmentovat", 164, 80, 103, 25);
  RxSpeedButton3 = bigButton(Client, "Procházet", 163, 113, 104, 25);
  RxSpeedButton4 = bigButton(Client, "Detailní informace", 163, 146, 104, 25);
  RxSpeedButton5 = bigButton(Client, "Obnovit informace", 163, 181, 104, 25);
  // Flat, the buttons still show a frame under the pointer.
  auto* flatStyle = new FlatButtonStyle;
  flatStyle->setParent(this);
  for (QPushButton* b :
       {RxSpeedButton1, RxSpeedButton2, RxSpeedButton3, RxSpeedButton4, RxSpeedButton5}) {
    b->setStyle(flatStyle);
    b->setAttribute(Qt::WA_Hover);
  }

  GroupBox1 = new QGroupBox(QString::fromUtf8(" Velikost zobrazovat v "), Client);
  // 12 pixels wider than the classic frame so that the desktop fonts of today fit the four
  // captions; the frame still ends 8 pixels before the window's right edge.
  GroupBox1->setGeometry(8, 209, 260, 41);
  RadioButton1 = new QRadioButton("&Bajtech", GroupBox1);
  RadioButton2 = new QRadioButton("&kBajtech", GroupBox1);
  RadioButton3 = new QRadioButton("&MBajtech", GroupBox1);
  CheckBox1 = new QCheckBox("%", GroupBox1);
  RadioButton3->setChecked(true);
  // The four choices share the frame evenly, so a larger desktop font squeezes them
  // rather than letting them overlap.
  GroupBox1->setStyleSheet("QRadioButton, QCheckBox { spacing: 2px; }");
  auto* row = new QHBoxLayout(GroupBox1);
  row->setContentsMargins(6, 0, 4, 2);
  row->setSpacing(2);
  row->addWidget(RadioButton1);
  row->addWidget(RadioButton2);
  row->addWidget(RadioButton3);
  row->addWidget(CheckBox1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setFixedHeight(kStatusBarHeight);
  StatusBar1->layout()->setContentsMargins(0, 0, 0, 0);
  // Panel 0 is 225 pixels wide and panel 1, the clock, 50; with a desktop font too large for
  // the clock in 50 pixels, the clock keeps its width and panel 0 gives way.
  StatusPanel0 = new QLabel(StatusBar1);
  StatusPanel0->setMaximumWidth(225);
  StatusPanel0->setMinimumWidth(50);
  StatusPanel1 = new QLabel(StatusBar1);
  StatusPanel1->setMinimumWidth(50);
  StatusPanel1->setAlignment(Qt::AlignCenter);
  StatusBar1->addWidget(StatusPanel0, 1);
  StatusBar1->addWidget(StatusPanel1, 0);
  setStatusBar(StatusBar1);

  setClientHeight(clientHeight_);
}

void TMainForm::setClientHeight(int height) {
  clientHeight_ = height;
  // The status bar is as high as its texts need, at least as made.
  const bool statusShown = !StatusBar1->isHidden();
  StatusBar1->setFixedHeight(std::max(kStatusBarHeight, StatusPanel1->fontMetrics().height() + 6));
  // The classic layout, grown where the font needs more room for a text, and wider where
  // the fonts need it for every menu title to show: Qt's menu bar hides the titles that do
  // not fit behind an overflow button instead of wrapping them. Width that only the menu bar
  // needs goes to the list (the line after it), so no empty strip is left.
  const QSize madeClient(kClientWidth, clientHeight_ - (statusShown ? kStatusBarHeight : 0));
  const QSize client =
      FitToTexts(Client, madeClient, QSize(MenuBarWidthForAllTitles(menuBar()), 0), kListRight);
  int menuHeight = 0;
  if (menuBar()->isVisibleTo(this) || !isVisible()) {
    menuHeight = menuBar()->heightForWidth(client.width());
    if (menuHeight <= 0) menuHeight = menuBar()->sizeHint().height();
  }
  setFixedSize(client.width(),
               menuHeight + client.height() + (statusShown ? StatusBar1->height() : 0));
}

void TMainForm::setStatusBarShown(bool shown) {
  app_.settings.showStatusBar = shown;
  HideInf->setChecked(shown);
  if (StatusBar1->isHidden() != shown) return;
  StatusBar1->setVisible(shown);
  setClientHeight(clientHeight_ + (shown ? 22 : -22));
}

void TMainForm::setSpeedBarShown(bool shown) {
  app_.settings.showSpeedBar = shown;
  HideSpeedBarMM->setChecked(shown);
  HideSpeedBarM->setChecked(shown);
  const bool visible = !SpeedBar1->isHidden();
  if (visible == shown) return;
  SpeedBar1->setVisible(shown);
  Bevel2->setVisible(shown);
  const int shift = shown ? 25 : -25;
  for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(ListBox1),
                     static_cast<QWidget*>(RxSpeedButton1), static_cast<QWidget*>(RxSpeedButton2),
                     static_cast<QWidget*>(RxSpeedButton3), static_cast<QWidget*>(RxSpeedButton4),
                     static_cast<QWidget*>(RxSpeedButton5), static_cast<QWidget*>(GroupBox1)}) {
    MoveMadePlace(w, 0, shift);
  }
  setClientHeight(clientHeight_ + shift);
}

void TMainForm::setButtonsFlat(bool flat) {
  app_.settings.flatButtons = flat;
  FlatButtonsM->setChecked(flat);
  for (QPushButton* b :
       {RxSpeedButton1, RxSpeedButton2, RxSpeedButton3, RxSpeedButton4, RxSpeedButton5}) {
    b->setFlat(flat);
  }
}

void TMainForm::setSpeedBarFlat(bool flat) {
  app_.settings.flatSpeedBarButtons = flat;
  FlatSpeedButtonsM->setChecked(flat);
  for (QAction* item : SpeedItem) {
    if (auto* button = qobject_cast<QToolButton*>(SpeedBar1->widgetForAction(item))) {
      button->setAutoRaise(flat);
    }
  }
}

void TMainForm::setSpeedBarHints(bool shown) {
  // The tool tips are swallowed in eventFilter while this is off.
  app_.settings.showSpeedBarHints = shown;
  ShowSpeedHintsM->setChecked(shown);
}
