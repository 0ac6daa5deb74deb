#pragma once
// The look of the main window's flat buttons: like the classic flat speed buttons, a flat
// button shows no frame at rest and a raised frame while the pointer is over it (sunken
// while pressed), so the user still sees where the button is. Qt's own styles draw nothing
// at all for a flat push button under the pointer. Everything else is drawn by the
// application's style. A button using it needs Qt::WA_Hover, so that entering and leaving
// repaint it.

#include <QProxyStyle>

class FlatButtonStyle : public QProxyStyle {
 public:
  // Draws over the application's current style; the object follows it when that changes.
  FlatButtonStyle();

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
};
