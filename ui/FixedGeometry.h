#pragma once
// Controls of the dialogs that keep their form's fixed pixel layout (ZodeRarodev, the group
// editor): each made with its caption inside its parent, at its place and size, in one call.

#include <QPushButton>
#include <QString>

class QWidget;

// A new `Control` (frame, label, check box, radio or push button) with `caption` (UTF-8)
// inside `parent`, at x, y with the given width and height; `parent` owns it.
template <class Control>
Control* Placed(const char* caption, QWidget* parent, int x, int y, int width, int height) {
  auto* control = new Control(QString::fromUtf8(caption), parent);
  control->setGeometry(x, y, width, height);
  return control;
}

// A push button that Enter presses only when it is the dialog's default button.
inline QPushButton* PlacedButton(const char* caption, QWidget* parent, int x, int y, int width,
                                 int height) {
  QPushButton* button = Placed<QPushButton>(caption, parent, x, y, width, height);
  button->setAutoDefault(false);
  return button;
}
