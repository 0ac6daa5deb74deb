/*
 * A proxy style that draws a raised one-pixel frame for a flat push button under the pointer, and
 * hands all other drawing to the base style.
 */
#include "ui/FlatButtonStyle.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>

FlatButtonStyle::FlatButtonStyle() : QProxyStyle(QApplication::style()->name()) {}

void FlatButtonStyle::drawControl(ControlElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  // Only the bevel of a flat push button that is neither pressed nor checked counts as being at
  // rest.
  const bool flatAtRest = button && element == CE_PushButtonBevel &&
                          (button->features & QStyleOptionButton::Flat) &&
                          !(option->state & (State_Sunken | State_On));
  // Under the pointer and enabled, the raised panel replaces the base style's bevel, and the call
  // ends there.
  if (flatAtRest && (option->state & State_MouseOver) && (option->state & State_Enabled)) {
    qDrawShadePanel(painter, option->rect, option->palette, false, 1);
    return;
  }
  // Pressed or checked flat buttons, and every other element, are drawn by the base style.
  QProxyStyle::drawControl(element, option, painter, widget);
}
