// The main window's commands as a user meets them: every menu with its entries, access keys
// and shortcuts; the window options that must not move the window; a saved position whose
// title bar no screen shows; the floppy commands that cannot start; help that cannot open.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <fstream>

#include "drives/ToolLauncher.h"
#include "platform/fake/FakePlatform.h"
#include "support/QtApplication.h"
#include "ui/AppContext.h"
#include "ui/TMainForm.h"

namespace {

// Fixture with a single fixed drive C: of 4000 MB, 1000 MB of it free; the window is built only in
// start(), so a test can first write files the start-up reads.
class MainFormCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureApplication();
    platform::fake::FakeDrive c;
    c.totalBytes = 4000.0L * 1048576;
    c.freeBytes = 1000.0L * 1048576;
    fake.drives.set('C', c);
  }
  // Call after any settings file is written: the window is made, set as the context's main form,
  // then finishStartUp runs.
  void start() {
    form = std::make_unique<TMainForm>(app);
    app.mainForm = form.get();
    form->finishStartUp(0, QString());
  }

  // Declared before app on purpose: members are built in declaration order, and app is built from
  // fake.services(), so fake must already exist.
  platform::fake::FakePlatform fake;
  AppContext app{fake.services()};
  std::unique_ptr<TMainForm> form;
};

// A menu as lines: "caption [shortcut]", submenus indented, separators as "-".
void describe(const QMenu* menu, const QString& indent, QStringList& lines) {
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      lines << indent + "-";
      continue;
    }
    QString line = indent + action->text();
    // QKeySequence::toString gives the portable form, such as "Ctrl+O", which is what the expected
    // lists spell out.
    if (!action->shortcut().isEmpty()) line += " [" + action->shortcut().toString() + "]";
    lines << line;
    if (action->menu()) describe(action->menu(), indent + "  ", lines);
  }
}

// Menu bar titles stay unindented and their entries start at two spaces, so the result matches the
// flat lists written out in the test.
QStringList describe(const QList<QAction*>& top) {
  QStringList lines;
  for (const QAction* action : top) {
    lines << action->text();
    if (action->menu()) describe(action->menu(), "  ", lines);
  }
  return lines;
}

// Whole lists are compared, so an added, dropped, reordered or renamed entry, a moved access key
// or a changed shortcut all fail this test.
TEST_F(MainFormCommands, MenusHoldEveryEntryWithItsKeys) {
  start();
  const QStringList mainMenu = {
      "&Informace", "  &Obnovit [Ctrl+O]", "  &Detailní informace [Ctrl+I]",
      "  Provést kontrolu systému [Ctrl+C]", "  -", "  &Konec [Alt+X]", "&Disk",
      "  &Kontrolovat vybrané jednotky [Ctrl+K]", "  &Defragmentovat vybrané jednotky [Ctrl+D]",
      "  &Procházet vybrané jednotky [Ctrl+E]", "  -", "  K&ontrolovat všechny místní jednotky",
      "  D&efragmentovat všechny místní jednotky", "  -", "  Spustit Sc&an utilitu bez parametrů",
      "  Spustit Defra&g utilitu bez parametrů", "  Spustit přehrávač &CD", "  -",
      "  Floppy disk &A:", "    &Kontrolovat", "    &Defragmentovat", "    &Procházet",
      "  &Síťové jednotky", "    &Připojit síťovou jednotku [Ctrl+J]",
      "    &Zachytit zásuvku pro tisk [Ctrl+L]", "  Výbě&r", "    Vybrat &místní jednotky [Ctrl+M]",
      "    Vybrat &síťové jednotky [Ctrl+S]",
      // Ctrl+C runs the first entry that has it, the free-space check.
      "    Vybrat jednotky &CD ROM", "    Vybrat &výměnné jednotky [Ctrl+V]", "    -",
      "    &Invertovat výběr", "    Vybrat všech&ny jednotky", "    -", "    &Zrušit výběr",
      "Ná&stroje", "  Hlídání systému", "  Disk Cleaner", "&Nastavení", "  &Vždy navrchu [Ctrl+T]",
      "  Informační lišta [Ctrl+H]", "  &Automatická obnova informací [Ctrl+A]",
      "  Plochá tlačítka [Ctrl+P]", "  SpeedBar [Ctrl+B]", "  -", "  Konfigurovat...", "Nápo&věda",
      "  &Obsah...", "  Jak používat nápovědu...", "  -", "  O &aplikaci..."};
  // The menu bar's expected lines are matched in order against what describe builds from its
  // actions.
  EXPECT_EQ(describe(form->menuBar()->actions()), mainMenu);

  QStringList popup;
  // The context menu is described from an empty indent; none of its entries carries a shortcut.
  describe(form->PopupMenu, "", popup);
  EXPECT_EQ(popup, QStringList({"&Disky",
                                "  &Kontrolovat vybrané",
                                "  &Defragmentovat vybrané",
                                "  &Procházet vybrané",
                                "  -",
                                "  Kontrolovat všechny jednotky",
                                "  D&efragmentovat všechny jednotky",
                                "&Informace",
                                "  &Detailní informace",
                                "  &Obnovit informace",
                                "  &Provést kontrolu systému",
                                "&Výběr",
                                "  Vybrat &místní jednotky",
                                "  Vybrat &síťové jednotky",
                                "  Vybrat jednotky &CD-ROM",
                                "  Vybrat &výměnné jednotky",
                                "  -",
                                "  &Invertovat výběr jednotek",
                                "  Vybrat všech&ny jednotky",
                                "  -",
                                "  &Zrušit výběr jednotek",
                                "&Nástroje",
                                "  &Hlídání systému",
                                "  &ZodeRarodev",
                                "&Spustit",
                                "  Scanovací nástroj (bez parametrů)",
                                "  Defragmentovací nástroj (bez parametrů)",
                                "  Přehrávač CD",
                                "Floppy A:",
                                "  Kontrolovat",
                                "  Defragmentovat",
                                "  Procházet",
                                "-",
                                "&Konfigurovat"}));

  QStringList tray;
  // The menu in QuarlIconMenu is checked the same way; its captions carry no access keys.
  describe(form->QuarlIconMenu, "", tray);
  EXPECT_EQ(tray, QStringList({"Disky",
                               "  Kontroluj všechny jednotky",
                               "  Defragmentuj všechny jednotky",
                               "  -",
                               "  Floppy A:",
                               "    Kontrolovat",
                               "    Defragmentovat",
                               "    Procházet",
                               "Informace",
                               "  Detailní informace",
                               "  Provést kontrolu systému",
                               "Nástroje",
                               "  Hlídání systému",
                               "  ZodeRarodev",
                               "Spustit",
                               "  Scanovací nástroj bez parametrů",
                               "  Defragmentovací nástroj bez parametrů",
                               "  Přehrávač hudebních CD",
                               "-",
                               "Konfigurovat Tarnwick95",
                               "-",
                               "Zobrazit Tarnwick95",
                               "Ukončit Tarnwick95"}));
  // Besides its entries, the menu must have the show entry as its default action.
  EXPECT_EQ(form->QuarlIconMenu->defaultAction()->text(), "Zobrazit Tarnwick95");
}

TEST_F(MainFormCommands, AlwaysOnTopLeavesTheWindowWhereItStands) {
  start();
  form->show();
  // Moves the shown window to a known place so that any shift caused by the two toggles shows up
  // in pos().
  form->move(210, 170);
  // pos() includes the frame, while geometry().topLeft() is the inside's corner; the two differ by
  // the frame's size.
  const QPoint before = form->pos();
  const QPoint inside = form->geometry().topLeft();
  // Toggled twice, on and then off again, so the window ends in its first state and only a move
  // could explain a change in position.
  form->AlwaysOnTopClick();
  form->AlwaysOnTopClick();
  EXPECT_EQ(form->pos(), before);
  // The saved place is the inside's (the frame's is not known at every move).
  EXPECT_EQ(app.settings.xPosit, inside.x());
  EXPECT_EQ(app.settings.yPosit, inside.y());
}

TEST_F(MainFormCommands, SavedTitleBarAboveTheScreenComesBackOnLoad) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // The ini file is written before start() so the start-up loads it; Yposit lies 12 pixels above
  // the top of the available area, which leaves the title bar off the screen.
  std::ofstream(fake.environment.systemDir + "/Quarl95v42.ini")
      << "[Screen]\nXposit=" << area.left() + 150 << "\nYposit=" << area.top() - 12 << "\n";
  start();
  // Only y is brought back: with the area's top at 0, the saved -12 becomes 0, while x keeps the
  // area's left plus 150.
  EXPECT_EQ(form->pos(), QPoint(area.left() + 150, area.top()));
}

// The machine has no drive A: (letters begin at C:): each floppy command says so, and
// none of them starts a tool that would only fail.
TEST_F(MainFormCommands, FloppyCommandsWithoutDriveASaySo) {
  start();
  // Each of the three floppy commands is run once on a machine whose drives begin at C:.
  form->FloppyAScanClick();
  form->FloppyADefragClick();
  form->FloppyAExploreClick();
  // Exactly three boxes are expected, one per command, and each carries the same text and caption.
  ASSERT_EQ(fake.boxes.shown.size(), 3u);
  for (const auto& box : fake.boxes.shown) {
    EXPECT_EQ(box.text, "Jednotka A: v tomto počítači není.");
    EXPECT_EQ(box.caption, "Upozornění");
  }
  // No tool was started by any of the three commands.
  EXPECT_TRUE(fake.programs.starts.empty());
}

}  // namespace
