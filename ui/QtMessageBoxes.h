#pragma once
// Real modal message boxes for the logic's MessageBox calls. The Win32 style number picks
// the buttons (low four bits), the icon (next four bits) and the default button (bits 8-9);
// the button pressed comes back as its Win32 answer number (IDOK, IDYES, ...). The owner is
// looked up by class name in the window registry; an unknown or hidden owner gives a box
// without a parent. The buttons carry the Czech captions of the platform's own boxes
// ("OK", "Storno", "Přerušit", "Opakovat", "Ignorovat", "Ano", "Ne"), set here because Qt's
// translation words some of them differently, and stand in the platform's order (Přerušit,
// Opakovat, Ignorovat) whatever order the desktop style would give them.

#include <QMessageBox>

#include "platform/MessageBoxes.h"

class WindowRegistry;

class QtMessageBoxes : public platform::MessageBoxes {
 public:
  // The registry may be set later (the windows are created after the platform services).
  void setRegistry(WindowRegistry* registry) { registry_ = registry; }

  int messageBox(const std::string& owner, const std::string& text, const std::string& caption,
                 unsigned style) override;

  // The translation of a style into Qt terms, apart so it can be checked without a box.
  struct Layout {
    QList<QMessageBox::StandardButton> buttons;  // in Win32 order
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  };
  static Layout layoutOf(unsigned style);
  // Win32 answer of a pressed button; `pressed` NoButton (box closed otherwise) gives the
  // most cautious answer the box offers: Cancel, then No, then Abort, then OK.
  static int answerOf(QMessageBox::StandardButton pressed, const Layout& layout);
  // The Czech caption of a standard button, with its access key.
  static QString captionOf(QMessageBox::StandardButton button);

 private:
  WindowRegistry* registry_ = nullptr;
};
