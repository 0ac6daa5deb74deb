/*
 * Implements the progress box that runs drive through the cleaner::ProgressView calls. The widgets
 * sit at fixed pixel places in a 338×90 box, and the setters only write into them, clamping
 * progress values to the bar's range. Showing takes the main window's font, refits the box,
 * centres it and starts a 150 ms timer that turns the four indicator frames; hiding stops the
 * timer. The abort button only sets app_.abortRequested after a confirmation, and neither Esc nor
 * the close command takes the box away while it is visible.
 */
#include "ui/TInfoBox.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "platform/MessageBoxes.h"
#include "ui/MainWindowLink.h"
#include "ui/TextFit.h"

namespace {
const char* const kAnimationFrames[] = {"|", "/", "-", "\\"};
constexpr QSize kMadeSize(338, 90);
}  // namespace

TInfoBox::TInfoBox(AppContext& app, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), app_(app) {
  setObjectName("TInfoBox");
  setFixedSize(kMadeSize);

  Animate1 = new QLabel(this);
  Animate1->setGeometry(8, 8, 24, 24);
  Animate1->setAlignment(Qt::AlignCenter);
  QFont bigger = Animate1->font();
  bigger.setPointSize(bigger.pointSize() + 6);
  bigger.setBold(true);
  Animate1->setFont(bigger);

  Label1 = new QLabel(this);
  Label1->setGeometry(36, 6, 294, 16);
  Label1->setAlignment(Qt::AlignCenter);
  Label2 = new QLabel(this);
  Label2->setGeometry(36, 24, 294, 16);
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setTextFormat(Qt::PlainText);

  Progress = new QProgressBar(this);
  Progress->setGeometry(8, 58, 236, 18);
  // The range ends as 0 to 100; a fresh bar's value is Qt's reset value, minimum minus one, which
  // stepProgress treats as below zero.
  Progress->setRange(0, 0);
  Progress->setMaximum(100);
  Progress->setTextVisible(false);
  // The two lines change while the box shows and are centred or cut in their place.
  FitHeightOnly(Label1);
  FitHeightOnly(Label2);

  Button1 = new QPushButton(QStringLiteral("Přerušit"), this);
  Button1->setGeometry(252, 54, 78, 25);
  connect(Button1, &QPushButton::clicked, this, &TInfoBox::Button1Click);

  animationTimer_ = new QTimer(this);
  animationTimer_->setInterval(150);
  connect(animationTimer_, &QTimer::timeout, this, &TInfoBox::turnAnimation);
  // Shows the first frame "|" at once and leaves animationStep_ at 1, so the label is not empty
  // before the timer's first tick.
  turnAnimation();
}

void TInfoBox::setCaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

void TInfoBox::setLabel1(const std::string& text) { Label1->setText(QString::fromStdString(text)); }

// Long directory paths are cut in the middle so the line keeps its one-line width.
void TInfoBox::setLabel2(const std::string& text) {
  const QString full = QString::fromStdString(text);
  // The label shows the shortened path within its own width; the tool tip keeps the whole path.
  Label2->setText(Label2->fontMetrics().elidedText(full, Qt::ElideMiddle, Label2->width()));
  Label2->setToolTip(full);
}

void TInfoBox::setLabel2Visible(bool visible) { Label2->setVisible(visible); }
void TInfoBox::setProgressVisible(bool visible) { Progress->setVisible(visible); }

void TInfoBox::setProgressMaximum(int maximum) {
  Progress->setMinimum(0);
  // A zero or negative maximum gives the range 0 to 0, which QProgressBar draws as a busy bar.
  Progress->setMaximum(maximum > 0 ? maximum : 0);
}

void TInfoBox::setProgressPosition(int position) {
  // With maximum 50, position 70 shows 50 and -3 shows 0.
  if (position > Progress->maximum()) position = Progress->maximum();
  Progress->setValue(position < 0 ? 0 : position);
}

void TInfoBox::stepProgress() {
  // A fresh bar at -1 goes to 1; a bar at its maximum, or with maximum 0, stays where it is.
  if (Progress->value() < Progress->maximum())
    Progress->setValue(Progress->value() < 0 ? 1 : Progress->value() + 1);
}

void TInfoBox::setAbortEnabled(bool enabled) { Button1->setEnabled(enabled); }
void TInfoBox::setAnimationVisible(bool visible) { Animate1->setVisible(visible); }

void TInfoBox::showBox() {
  show();
  raise();
}

void TInfoBox::hideBox() { hide(); }

void TInfoBox::Button1Click() {
  const int answer = app_.platform.boxes.messageBox(
      "TInfoBox", "Opravdu si přejete přerušit prováděnou akci ?", "Potvrzení...",
      platform::MB_YESNO | platform::MB_ICONQUESTION);
  // Only an explicit No leaves the flag unset; the box itself stops nothing, the running loop has
  // to read the flag.
  if (answer != platform::IDNO) app_.abortRequested = true;
}

void TInfoBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The font is taken before FitToTexts so that the size is worked out for the font in use.
  if (MainWindowOf(app_)) setFont(MainWindowOf(app_)->widget()->font());
  setFixedSize(FitToTexts(this, kMadeSize));
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
  animationTimer_->start();
}

void TInfoBox::hideEvent(QHideEvent* event) {
  animationTimer_->stop();
  QDialog::hideEvent(event);
}

// The user cannot close the box while it is visible; the running operation hides it.
void TInfoBox::closeEvent(QCloseEvent* event) {
  if (isVisible())
    event->ignore();
  else
    QDialog::closeEvent(event);
}

// Esc would close a dialog; the box ignores it.
void TInfoBox::reject() {}

void TInfoBox::turnAnimation() {
  Animate1->setText(QString::fromLatin1(kAnimationFrames[animationStep_]));
  // Cycles 0, 1, 2, 3 and back to 0.
  animationStep_ = (animationStep_ + 1) % 4;
}
