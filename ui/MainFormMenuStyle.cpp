// The three looks of the main window's menus ("Menu Style"): standard, or the entry under
// the mouse drawn as a sunken or as a raised button. They apply to the main menu and the
// window's three pop-up menus with all their submenus; the tray menus keep the desktop's
// look. The look is drawn over the desktop style's own entry, so no entry changes its size
// and the window keeps its width.

#include <qdrawutil.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

#include "config/ConfigRules.h"
#include "ui/TMainForm.h"

namespace {

class MenuButtonStyle : public QProxyStyle {
 public:
  MenuButtonStyle(bool sunken, QObject* owner) : sunken_(sunken) { setParent(owner); }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    const bool entry = element == CE_MenuBarItem || element == CE_MenuItem;
    if (!entry || !(option->state & State_Selected) || !(option->state & State_Enabled)) return;
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
      if (item->menuItemType == QStyleOptionMenuItem::Separator) return;
    }
    qDrawShadePanel(painter, option->rect, option->palette, sunken_, 1);
  }

 private:
  bool sunken_;
};

// The menu and every submenu below it.
void collectMenus(QWidget* top, std::vector<QWidget*>& menus) {
  if (!top) return;
  menus.push_back(top);
  for (QMenu* menu : top->findChildren<QMenu*>()) menus.push_back(menu);
}

}  // namespace

void TMainForm::setMenuStyle(int value) {
  const std::optional<config::MenuStyle> look = config::MenuStyleOf(value);
  if (!look) return;
  menuStyle_ = value;
  QStyle* style = nullptr;  // the application's own
  if (*look != config::MenuStyle::Standard) {
    const bool sunken = *look == config::MenuStyle::Sunken;
    QStyle*& made = sunken ? sunkenMenuStyle_ : raisedMenuStyle_;
    if (!made) made = new MenuButtonStyle(sunken, this);
    style = made;
  }
  std::vector<QWidget*> menus;
  for (QWidget* top :
       std::initializer_list<QWidget*>{menuBar(), PopupMenu, StatusBarMenu, SpeedBarMenu})
    collectMenus(top, menus);
  for (QWidget* menu : menus) menu->setStyle(style ? style : QApplication::style());
}
