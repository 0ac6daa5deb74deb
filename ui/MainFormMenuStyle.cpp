// The three looks of the main window's menus ("Menu Style"): standard, an entry under the
// mouse drawn as a sunken button, or as a raised button. They apply to the main menu and the
// window's three pop-up menus; the tray menus keep the desktop's look.

#include <QMenu>
#include <QMenuBar>

#include "config/ConfigRules.h"
#include "ui/TMainForm.h"

namespace {

QString styleSheetFor(config::MenuStyle style) {
  if (style == config::MenuStyle::Standard) return {};
  const char* border = style == config::MenuStyle::Sunken ? "inset" : "outset";
  // Every entry keeps a transparent border of the same width, so that the entries do not
  // move when one of them is drawn as a button.
  return QStringLiteral(
             "QMenuBar::item { padding: 2px 6px; border: 2px solid transparent; }"
             "QMenuBar::item:selected { border: 2px %1 palette(mid); }"
             "QMenu::item { padding: 3px 24px 3px 20px; border: 2px solid transparent; }"
             "QMenu::item:selected { border: 2px %1 palette(mid); }")
      .arg(QLatin1String(border));
}

}  // namespace

void TMainForm::setMenuStyle(int value) {
  const std::optional<config::MenuStyle> style = config::MenuStyleOf(value);
  if (!style) return;
  menuStyle_ = value;
  const QString sheet = styleSheetFor(*style);
  for (QWidget* menu :
       std::initializer_list<QWidget*>{menuBar(), PopupMenu, StatusBarMenu, SpeedBarMenu}) {
    if (menu && menu->styleSheet() != sheet) menu->setStyleSheet(sheet);
  }
}
