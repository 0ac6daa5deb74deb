/*
 * Turns a Win32 MessageBox style into a modal Qt box, and the button pressed back into a Win32
 * answer. layoutOf decodes the style into a Layout. messageBox builds the box from that Layout
 * with its own Czech-captioned push buttons. answerOf maps the click, or the lack of one, back to
 * an answer, and standardOf inverts answerOf to find the button Esc should press. The button
 * order, the default and the Esc button all come from the one Layout, so they always agree.
 */
#include "ui/QtMessageBoxes.h"

#include <QAbstractButton>
#include <QPushButton>

#include "ui/WindowRegistry.h"

using namespace platform;

QtMessageBoxes::Layout QtMessageBoxes::layoutOf(unsigned style) {
  using B = QMessageBox::StandardButton;
  Layout layout;
  // The low four bits pick the button set; any value not listed, unknown ones included, gives a
  // lone OK.
  switch (style & 0xF) {
    case MB_OKCANCEL:
      layout.buttons = {B::Ok, B::Cancel};
      break;
    case MB_ABORTRETRYIGNORE:
      layout.buttons = {B::Abort, B::Retry, B::Ignore};
      break;
    case MB_YESNOCANCEL:
      layout.buttons = {B::Yes, B::No, B::Cancel};
      break;
    case MB_YESNO:
      layout.buttons = {B::Yes, B::No};
      break;
    case MB_RETRYCANCEL:
      layout.buttons = {B::Retry, B::Cancel};
      break;
    default:
      layout.buttons = {B::Ok};
      break;
  }
  // Bits 4 to 7 pick the icon; any value not listed gives no icon.
  switch (style & 0xF0) {
    case MB_ICONSTOP:
      layout.icon = QMessageBox::Critical;
      break;
    case MB_ICONQUESTION:
      layout.icon = QMessageBox::Question;
      break;
    case MB_ICONWARNING:
      layout.icon = QMessageBox::Warning;
      break;
    case MB_ICONINFORMATION:
      layout.icon = QMessageBox::Information;
      break;
    default:
      layout.icon = QMessageBox::NoIcon;
      break;
  }
  // A default-button number beyond the box's buttons falls back to the first, as Win32 does.
  const int index = static_cast<int>((style >> 8) & 0x3);
  // Example: MB_YESNO with default bits 2 gives index 2, which is past the two buttons, so Yes
  // becomes the default.
  layout.defaultButton = layout.buttons.value(index < layout.buttons.size() ? index : 0);
  return layout;
}

int QtMessageBoxes::answerOf(QMessageBox::StandardButton pressed, const Layout& layout) {
  using B = QMessageBox::StandardButton;
  switch (pressed) {
    case B::Ok:
      return IDOK;
    case B::Cancel:
      return IDCANCEL;
    case B::Abort:
      return IDABORT;
    case B::Retry:
      return IDRETRY;
    case B::Ignore:
      return IDIGNORE;
    case B::Yes:
      return IDYES;
    case B::No:
      return IDNO;
    default:
      break;
  }
  // No button was pressed, so the first of Cancel, No and Abort that the box has is taken, else
  // OK. Abort/Retry/Ignore gives IDABORT and Yes/No gives IDNO.
  if (layout.buttons.contains(B::Cancel)) return IDCANCEL;
  if (layout.buttons.contains(B::No)) return IDNO;
  if (layout.buttons.contains(B::Abort)) return IDABORT;
  return IDOK;
}

namespace {

// The button that gives this Win32 answer.
QMessageBox::StandardButton standardOf(int answer) {
  using B = QMessageBox::StandardButton;
  // Any answer not listed, IDOK included, maps to Ok. So for each layout that layoutOf gives, the
  // fallback answer maps back to one of that layout's own buttons.
  switch (answer) {
    case IDCANCEL:
      return B::Cancel;
    case IDABORT:
      return B::Abort;
    case IDRETRY:
      return B::Retry;
    case IDIGNORE:
      return B::Ignore;
    case IDYES:
      return B::Yes;
    case IDNO:
      return B::No;
    default:
      return B::Ok;
  }
}

}  // namespace

QString QtMessageBoxes::captionOf(QMessageBox::StandardButton button) {
  using B = QMessageBox::StandardButton;
  // Ok and Cancel get no access key, and any other button gets an empty caption.
  switch (button) {
    case B::Ok:
      return QStringLiteral("OK");
    case B::Cancel:
      return QStringLiteral("Storno");
    case B::Abort:
      return QStringLiteral("&Přerušit");
    case B::Retry:
      return QStringLiteral("&Opakovat");
    case B::Ignore:
      return QStringLiteral("&Ignorovat");
    case B::Yes:
      return QStringLiteral("&Ano");
    case B::No:
      return QStringLiteral("&Ne");
    default:
      return QString();
  }
}

int QtMessageBoxes::messageBox(const std::string& owner, const std::string& text,
                               const std::string& caption, unsigned style) {
  const Layout layout = layoutOf(style);
  // The registry may still be unset while the windows are being created; until then no box has a
  // parent.
  QWidget* parent = registry_ ? registry_->find(owner) : nullptr;
  if (parent && !parent->isVisible()) parent = nullptr;

  QMessageBox box(layout.icon, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::NoButton, parent);
  // The desktop style sorts buttons by their roles (it would put "Přerušit" last); buttons of
  // one role keep the order they were added in, so all of them share one role and come in
  // the platform's order. Default and Esc are then given by hand: Esc answers as closing
  // the box does.
  const QMessageBox::StandardButton escape = standardOf(answerOf(QMessageBox::NoButton, layout));
  QList<QPushButton*> buttons;
  for (QMessageBox::StandardButton button : layout.buttons) {
    // The buttons are children of box, so they are destroyed with it when this call returns.
    auto* pushButton = new QPushButton(captionOf(button), &box);
    box.addButton(pushButton, QMessageBox::ActionRole);
    buttons.append(pushButton);
    if (button == layout.defaultButton) box.setDefaultButton(pushButton);
    if (button == escape) box.setEscapeButton(pushButton);
  }
  box.exec();
  // If none of these buttons was clicked, indexOf gives -1. That maps to NoButton and so to the
  // cautious answer.
  const qsizetype pressed = buttons.indexOf(box.clickedButton());
  // Positions in buttons match layout.buttons, because both were filled in the same loop.
  return answerOf(pressed < 0 ? QMessageBox::NoButton : layout.buttons.at(pressed), layout);
}
