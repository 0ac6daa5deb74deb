/*
 * Adds up the width a menu bar needs to show all its visible titles side by side. The sum uses the
 * bar's own style metrics and font, so it follows any change of style or font.
 */
#include "ui/MenuBarFit.h"

#include <QAction>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionMenuItem>

int MenuBarWidthForAllTitles(const QMenuBar* bar) {
  QStyle* style = bar->style();
  const int frame = style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, bar);
  const int margin = style->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, bar);
  const int spacing = style->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, bar);
  // Measured as the bar measures its titles when it lays them out.
  int width = 2 * (frame + margin) + spacing;
  for (QAction* action : bar->actions()) {
    // Hidden titles take no place in the bar, so they add neither width nor spacing.
    if (!action->isVisible()) continue;
    QStyleOptionMenuItem option;
    option.initFrom(bar);
    option.menuItemType =
        action->isSeparator() ? QStyleOptionMenuItem::Separator : QStyleOptionMenuItem::Normal;
    option.text = action->text();
    option.fontMetrics = bar->fontMetrics();
    // With Qt::TextShowMnemonic, the '&' that marks a shortcut letter is not counted in the
    // title's width.
    const QSize text =
        style
            ->itemTextRect(bar->fontMetrics(), QRect(), Qt::TextShowMnemonic, false, action->text())
            .size();
    width += style->sizeFromContents(QStyle::CT_MenuBarItem, &option, text, bar).width() + spacing;
  }
  return width;
}
