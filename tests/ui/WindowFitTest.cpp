// Every window of the program, at the font sizes the configuration dialog offers, shows each
// text it sets in full: every label, button, check box and radio button is at least its size
// hint and lies inside the controls around it, every tab of a page control shows in full, no
// list needs a horizontal scroll bar for its lines, and every column of the result list is as
// wide as its heading and its texts and lies in sight. A window with pages keeps one size on
// all of them. The font is DejaVu Sans (fonts-dejavu-core), so that the widths measured do not
// depend on the machine's fonts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cleaner/KeepList.h"
#include "support/ProgramFixture.h"
#include "ui/AppContext.h"
#include "ui/MainFormEntry.h"
#include "ui/TAbout.h"
#include "ui/TCleanDefine.h"
#include "ui/TCleanResult.h"
#include "ui/TConfig.h"
#include "ui/TDetails.h"
#include "ui/TDiskClean.h"
#include "ui/TExtension.h"
#include "ui/TInfoBox.h"
#include "ui/TListofFiles.h"
#include "ui/TMainForm.h"
#include "ui/TWatchAlert.h"
#include "ui/TWatchSetup.h"

namespace {

// The family of fonts-dejavu-core, added from its file where the platform does not list it.
QString TestFamily() {
  static const QString family = [] {
    const QString name = QStringLiteral("DejaVu Sans");
    if (QFontDatabase::families().contains(name)) return name;
    const int id = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
  }();
  return family;
}

std::string Name(const QWidget* w) {
  std::string name = w->metaObject()->className();
  if (!w->objectName().isEmpty()) name += " " + w->objectName().toStdString();
  if (auto* label = qobject_cast<const QLabel*>(w))
    name += " \"" + label->text().toStdString() + "\"";
  if (auto* button = qobject_cast<const QAbstractButton*>(w))
    name += " \"" + button->text().toStdString() + "\"";
  return name;
}

std::string Size(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

// Every text of `window` that does not show in full, as lines of the report.
class FitCheck {
 public:
  explicit FitCheck(QWidget* window) : window_(window) {}

  void run() {
    for (QWidget* w : window_->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(window_) || w->window() != window_) continue;
      if (auto* label = qobject_cast<QLabel*>(w)) {
        if (!label->text().isEmpty() && !label->wordWrap()) atLeastHint(w);
      } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (!button->text().isEmpty()) atLeastHint(w);
      } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        tabsInFull(tabs);
      } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        linesInFull(list);
      } else if (auto* tree = qobject_cast<QTreeView*>(w)) {
        columnsInFull(tree);
      }
    }
  }

  std::string report() const { return faults_.str(); }

 private:
  void atLeastHint(QWidget* w) {
    QSize hint = w->sizeHint();
    // The style makes a push button with a text at least 80 pixels wide, also where a short
    // text ("...") shows in full in a narrower one: such a button needs its text's width.
    if (auto* button = qobject_cast<QPushButton*>(w)) {
      const int text = button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&'));
      hint.setWidth(std::min(hint.width(), text + 12));
    }
    if (w->width() < hint.width() || w->height() < hint.height())
      faults_ << Name(w) << " is " << Size(w->size()) << ", needs " << Size(hint) << "\n";
    insideAncestors(w);
  }

  // Not cut by a frame, page or panel it stands in.
  void insideAncestors(QWidget* w) {
    for (QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
      const QRect place(w->mapTo(a, QPoint(0, 0)), w->size());
      if (!a->rect().contains(place)) {
        faults_ << Name(w) << " reaches out of " << Name(a) << "\n";
        return;
      }
      if (a == window_) return;
    }
  }

  void tabsInFull(QTabBar* tabs) {
    // Narrower than its hint (every tab at its own hint), the bar shortens or scrolls tabs.
    if (tabs->width() < tabs->sizeHint().width())
      faults_ << "tab row is " << tabs->width() << ", needs " << tabs->sizeHint().width() << "\n";
    for (int i = 0; i < tabs->count(); ++i)
      if (!tabs->rect().contains(tabs->tabRect(i)))
        faults_ << "tab \"" << tabs->tabText(i).toStdString() << "\" is cut\n";
    insideAncestors(tabs);
  }

  void linesInFull(QListWidget* list) {
    if (list->count() == 0) return;
    if (list->sizeHintForColumn(0) > list->viewport()->width())
      faults_ << Name(list) << " cuts its lines: " << list->sizeHintForColumn(0) << " in "
              << list->viewport()->width() << "\n";
    insideAncestors(list);
  }

  void columnsInFull(QTreeView* tree) {
    QHeaderView* header = tree->header();
    for (int c = 0; c < header->count(); ++c) {
      if (header->isSectionHidden(c)) continue;
      int need = header->sectionSizeHint(c);
      for (int row = 0; row < tree->model()->rowCount(); ++row)
        need = std::max(need, tree->sizeHintForIndex(tree->model()->index(row, c)).width());
      const std::string heading =
          tree->model()->headerData(c, Qt::Horizontal).toString().toStdString();
      if (header->sectionSize(c) < need)
        faults_ << "column \"" << heading << "\" is " << header->sectionSize(c) << ", needs "
                << need << "\n";
      if (header->sectionViewportPosition(c) + header->sectionSize(c) > tree->viewport()->width())
        faults_ << "column \"" << heading << "\" lies beyond the list's right edge\n";
    }
  }

  QWidget* window_;
  std::ostringstream faults_;
};

// Checks `window` on each page of its page control (if any); the window keeps one size.
std::string CheckWindow(QWidget* window) {
  std::string report;
  QTabWidget* pages = window->findChild<QTabWidget*>();
  const int count = pages ? pages->count() : 1;
  QSize first;
  for (int i = 0; i < count; ++i) {
    if (pages) pages->setCurrentIndex(i);
    QApplication::processEvents();
    FitCheck check(window);
    check.run();
    const std::string prefix = pages ? "page " + std::to_string(i) + ": " : std::string();
    std::istringstream lines(check.report());
    for (std::string line; std::getline(lines, line);) report += prefix + line + "\n";
    if (i == 0) first = window->size();
    if (window->size() != first)
      report += prefix + "window is " + Size(window->size()) + ", on page 0 " + Size(first) + "\n";
  }
  if (pages) pages->setCurrentIndex(0);
  return report;
}

// Twin rows as the twin search makes them, one with a size of more than a gigabyte.
cleaner::FoundFileTable TwinRows() {
  cleaner::FoundFileTable table;
  const std::pair<const char*, std::int64_t> files[] = {
      {"a.txt", 1}, {"a.txt", 1}, {"big.iso", 3221225472}, {"big.iso", 3221225472}};
  cleaner::FoundRowMaker rows(table);
  int group = 0;
  for (std::size_t i = 0; i < std::size(files); ++i) {
    cleaner::FoundFile& row = rows.add(i % 2 ? "c:\\dir2\\" : "c:\\dir1\\", "", files[i].first);
    row.size = files[i].second;
    row.hasDate = true;
    row.date = 46000.5;
    if (i % 2 == 0) ++group;
    row.group = group;
  }
  return table;
}

struct WindowCase {
  const char* name;
  std::function<QWidget*(AppContext&)> open;  // shows the window, returns it
};

template <class Window>
std::function<QWidget*(AppContext&)> Shown(Window* AppContext::*slot) {
  return [slot](AppContext& app) {
    (app.*slot)->show();
    return static_cast<QWidget*>(app.*slot);
  };
}

const WindowCase kWindows[] = {
    {"main window", [](AppContext& app) { return static_cast<QWidget*>(app.mainForm); }},
    {"details",
     [](AppContext& app) {
       app.details->showForDrive(1, TDetails::DriveInfoPage);
       return static_cast<QWidget*>(app.details);
     }},
    {"watch setup", Shown(&AppContext::watchSetup)},
    {"watch alert", Shown(&AppContext::watchAlert)},
    {"ZodeRarodev", Shown(&AppContext::diskClean)},
    {"group editor", Shown(&AppContext::cleanDefine)},
    {"result window",
     [](AppContext& app) {
       app.cleanResult->showResults(TwinRows(), false);
       return static_cast<QWidget*>(app.cleanResult);
     }},
    {"progress box",
     [](AppContext& app) {
       app.infoBox->setCaption("Hledání souborů");
       app.infoBox->setLabel1("Prohledávám disk C:");
       app.infoBox->setLabel2("C:\\dir1\\");
       app.infoBox->showBox();
       return static_cast<QWidget*>(app.infoBox);
     }},
    {"about", Shown(&AppContext::about)},
    {"configuration", Shown(&AppContext::config)},
    {"configuration with a keep list",
     [](AppContext& app) {
       // Paths of a usual depth on the page "Bezpečnost"; one missing entry shows the result
       // window's fifth panel below.
       app.settings.keepList = cleaner::KeepListText(
           {"/home/anna/Dokumenty/Smlouvy 2024", "/srv/zálohy/databáze/denní", "/nenalezeno"});
       app.config->loadControls();
       app.config->show();
       return static_cast<QWidget*>(app.config);
     }},
    {"result window with a missing keep entry",
     [](AppContext& app) {
       app.cleanResult->showResults(TwinRows(), false, 3);
       return static_cast<QWidget*>(app.cleanResult);
     }},
    {"failure list",
     [](AppContext& app) {
       app.listOfFiles->setFiles({"C:\\dir1\\a.txt"});
       app.listOfFiles->show();
       return static_cast<QWidget*>(app.listOfFiles);
     }},
    {"mask prompt", Shown(&AppContext::extension)},
};

class WindowFit : public testsupport::ProgramFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // A drive with a long line in the lists, one that is not ready, and a network drive.
    platform::fake::FakeDrive h;
    h.kind = platform::DRIVE_REMOVABLE;
    h.ready = false;
    fake.drives.set('H', h);
    platform::fake::FakeDrive n;
    n.kind = platform::DRIVE_REMOTE;
    n.totalBytes = 4e12L;
    n.freeBytes = 3.9e12L;
    n.label = "ARCHIVE";
    fake.drives.set('N', n);
    systemFile("Quarl95v42.ini", "[Config]\nUsing Font=" + TestFamily().toStdString() +
                                     "\nUsing Font Size=" + std::to_string(GetParam()) + "\n");
    entry.start();
    entry.app().mainForm->show();
  }

  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
  }

  ProgramEntry entry{fake.services(), instance, {}};
};

TEST_P(WindowFit, EveryWindowShowsItsTextsInFull) {
  ASSERT_FALSE(TestFamily().isEmpty()) << "fonts-dejavu-core is not installed";
  AppContext& app = entry.app();
  ASSERT_EQ(app.settings.usingFontSize, GetParam());
  for (const WindowCase& window : kWindows) {
    QWidget* shown = window.open(app);
    EXPECT_EQ(CheckWindow(shown), "") << window.name << " at " << GetParam() << " points";
    if (shown != app.mainForm) shown->hide();
  }
}

// At the font the layouts were made for (the smallest, where every made layout fits its
// texts), the windows keep their pixel sizes.
using MadeLayout = WindowFit;
TEST_P(MadeLayout, StaysWhereItsTextsFit) {
  AppContext& app = entry.app();
  EXPECT_EQ(app.mainForm->centralWidget()->width(), 276);
  app.diskClean->show();
  EXPECT_EQ(app.diskClean->width(), 491);
  app.diskClean->hide();
  app.cleanDefine->show();
  EXPECT_EQ(app.cleanDefine->size(), QSize(480, 300));
  app.cleanDefine->hide();
}

INSTANTIATE_TEST_SUITE_P(FontSizes, WindowFit, ::testing::Values(6, 8, 10, 12),
                         [](const auto& info) { return std::to_string(info.param) + "pt"; });
INSTANTIATE_TEST_SUITE_P(SmallestFont, MadeLayout, ::testing::Values(6),
                         [](const auto& info) { return std::to_string(info.param) + "pt"; });

}  // namespace
