/*
 * Places top-level windows by their client area, either at a given point or centred on the primary
 * screen.
 */
#include "ui/ClientPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

void PlaceClientAt(QWidget* window, QPoint clientTopLeft) {
  // A window neither resized nor shown has no real size yet; adjustSize gives it its layout's size
  // first, so setGeometry keeps that size.
  if (!window->testAttribute(Qt::WA_Resized) && !window->isVisible()) window->adjustSize();
  window->setGeometry(QRect(clientTopLeft, window->size()));
}

void CentreOnScreen(QWidget* window) {
  // Without a primary screen nothing moves. The offset puts the window's centre on the screen's
  // centre.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    PlaceClientAt(window, screen->geometry().center() - window->rect().center());
}
