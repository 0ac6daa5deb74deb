// The result window's list commands: selection by twin group through its menus and
// shortcuts, sorting by a click on a column heading, and "Uložit seznam…".

#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <filesystem>
#include <iterator>

#include "CleanWindowsTest.h"
#include "cleaner/GroupSelection.h"
#include "cleaner/RowCsv.h"
#include "cleaner/RowOutput.h"
#include "support/TempTree.h"

namespace {

namespace fs = std::filesystem;
using cleantest::CleanWindows;

class ResultListWindow : public CleanWindows {
 protected:
  // A file below drive C: changed `age` days ago.
  void fileAged(const std::string& relative, int age) {
    const fs::path path = file(relative, 4);
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * age));
  }
  // The twin search by name and length over drive C:.
  void searchTwins() {
    app->settings.autoSelectFixed = true;
    diskClean->show();
    diskClean->PageControl1->setCurrentIndex(2);
    cleantest::ClickBox(diskClean->CheckBox13);  // "Délku souboru": no question
    QTest::mouseClick(diskClean->StartDuplicates, Qt::LeftButton);
  }
  // Hand-made twin rows: group, size and name each.
  void showTwins(const std::vector<std::tuple<int, std::int64_t, std::string>>& rows) {
    cleaner::FoundFileTable table;
    cleaner::FoundRowMaker maker(table);
    for (const auto& [group, size, name] : rows) {
      cleaner::FoundFile& row = maker.add("c:\\", driveC, name);
      row.group = group;
      row.size = size;
    }
    cleanResult->showResults(table, false);
  }
  std::string flags() const {
    std::string text;
    for (bool flag : cleanResult->selectionFlags()) text += flag ? '1' : '0';
    return text;
  }
  std::string columnText(int c) const {
    std::string text;
    for (int i = 0; i < resultRows(); ++i) text += resultText(i, c).toStdString() + " ";
    return text;
  }
  std::string shading() const {
    std::string text;
    for (int i = 0; i < resultRows(); ++i)
      text += cleanResult->ListView1->model()->index(i, 0).data(Qt::BackgroundRole).isValid() ? '#'
                                                                                              : '.';
    return text;
  }
  void clickHeading(int section) {
    QHeaderView* heading = cleanResult->ListView1->header();
    const QPoint at(heading->sectionViewportPosition(section) + heading->sectionSize(section) / 2,
                    heading->height() / 2);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, at);
  }
  // The window's shortcuts work while it is the active window.
  void activate() {
    cleanResult->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cleanResult.get()));
  }
  int wholeGroupQuestions() const {
    return static_cast<int>(
        std::count_if(fake.boxes.shown.begin(), fake.boxes.shown.end(),
                      [](const auto& box) { return box.text == cleaner::kWholeGroupQuestion; }));
  }
};

TEST_F(ResultListWindow, GroupSelectionLeavesOneCopyOfEachGroupAndDeletesWithoutTheWarning) {
  fileAged("a/x.txt", 3);
  fileAged("b/x.txt", 1);
  fileAged("c/x.txt", 2);
  fileAged("a/y.txt", 1);
  fileAged("b/y.txt", 5);
  searchTwins();
  ASSERT_TRUE(cleanResult->isVisible());
  ASSERT_EQ(columnText(1), "C:\\a\\ C:\\b\\ C:\\c\\ C:\\a\\ C:\\b\\ ");
  for (QAction* action : cleanResult->GroupSelectActions) EXPECT_TRUE(action->isEnabled());

  // Through the shortcuts: Ctrl+N keeps the newest, Ctrl+R the oldest, Ctrl+P the first.
  activate();
  const std::pair<Qt::Key, const char*> cases[] = {
      {Qt::Key_N, "10101"}, {Qt::Key_R, "01110"}, {Qt::Key_P, "01101"}};
  for (const auto& [key, expected] : cases) {
    QTest::keyClick(cleanResult->ListView1, key, Qt::ControlModifier);
    EXPECT_EQ(flags(), expected);
  }
  // The same commands in "Výběr".
  const QList<QAction*> menu = cleanResult->SelectMenu->actions();
  menu[menu.size() - 3]->trigger();
  EXPECT_EQ(flags(), "10101");
  EXPECT_EQ(cleanResult->StatusPanel[1]->text(), QStringLiteral("Vybraných 3: 12 B"));

  fake.boxes.shown.clear();
  cleanResult->Button3Click();  // answered Yes
  EXPECT_EQ(wholeGroupQuestions(), 0);
  EXPECT_TRUE(fs::exists(driveC + "/b/x.txt"));
  EXPECT_FALSE(fs::exists(driveC + "/a/x.txt"));
  EXPECT_FALSE(fs::exists(driveC + "/c/x.txt"));
  EXPECT_TRUE(fs::exists(driveC + "/a/y.txt"));
  EXPECT_FALSE(fs::exists(driveC + "/b/y.txt"));
  EXPECT_EQ(resultRows(), 2);

  // A selection made by hand that holds a whole group still asks.
  cleanResult->SelectAllClick();
  fake.boxes.answers = {platform::IDYES, platform::IDNO};
  cleanResult->Button3Click();
  EXPECT_EQ(wholeGroupQuestions(), 1);
  EXPECT_TRUE(fs::exists(driveC + "/b/x.txt"));

  // Rows without groups: nothing to select by group.
  cleanResult->hide();
  diskClean->hide();
  file("x.bak");
  diskClean->show();
  diskClean->Button6Click();
  ASSERT_TRUE(cleanResult->isVisible());
  for (QAction* action : cleanResult->GroupSelectActions) EXPECT_FALSE(action->isEnabled());
}

TEST_F(ResultListWindow, HeadingClickSortsBothWaysKeepingGroupsSelectionAndShading) {
  showTwins({{1, 30, "b1"}, {1, 10, "b2"}, {2, 5, "c1"}, {2, 50, "c2"}, {3, 1, "a1"}});
  EXPECT_EQ(shading(), "..##.");
  selectResultRow(1);  // b2
  focusResultRow(3);   // c2

  clickHeading(2);  // size, from the least up: groups by their least size
  EXPECT_EQ(columnText(0), "a1 c1 c2 b2 b1 ");
  EXPECT_EQ(columnText(4), "3 2 2 1 1 ");
  EXPECT_EQ(shading(), ".##..");
  EXPECT_EQ(flags(), "00010");
  EXPECT_EQ(cleanResult->focusedRow(), 2);
  EXPECT_TRUE(cleanResult->ListView1->header()->isSortIndicatorShown());

  clickHeading(2);  // again: the other way, groups by their largest size
  EXPECT_EQ(columnText(0), "c2 c1 b1 b2 a1 ");
  EXPECT_EQ(shading(), "..##.");
  EXPECT_EQ(flags(), "00010");
  EXPECT_EQ(cleanResult->focusedRow(), 0);

  clickHeading(0);  // another column starts from the least again
  EXPECT_EQ(columnText(0), "a1 b1 b2 c1 c2 ");

  // A new search shows its own order and no sort mark.
  showTwins({{1, 2, "z"}, {1, 1, "y"}});
  EXPECT_EQ(columnText(0), "z y ");
  EXPECT_FALSE(cleanResult->ListView1->header()->isSortIndicatorShown());
}

TEST_F(ResultListWindow, SaveListWritesTheRowsAsShownAndReportsARefusal) {
  showTwins({{1, 30, "b,1"}, {1, 10, "b\"2"}, {2, 5, "c1"}, {2, 50, "c2"}});
  clickHeading(2);
  testsupport::TempTree out;
  cleaner::ListFormat format = cleaner::ListFormat::Csv;
  fs::path target = out.path("seznam");
  cleanResult->chooseListFile = [&] {
    return TCleanResult::ListFileChoice{QString::fromStdString(target.string()), format};
  };
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto written = [&](auto write) {
    std::ostringstream text;
    write(text, cleanResult->table());
    return text.str();
  };

  activate();
  QTest::keyClick(cleanResult->ListView1, Qt::Key_S, Qt::ControlModifier);
  const std::string csv = read(target);
  EXPECT_EQ(csv, written([](std::ostream& o, const auto& t) { cleaner::WriteCsv(o, t); }));
  EXPECT_EQ(csv.find("c1"), csv.find("\r\n") + 2) << "the shown order: c1 first";

  format = cleaner::ListFormat::Json;
  cleanResult->SaveListAction->trigger();
  EXPECT_EQ(read(target),
            written([](std::ostream& o, const auto& t) { cleaner::WriteJson(o, t); }));

  // A folder that others may write: refused in an error box, nothing written.
  const fs::path open = out.folder("open");
  fs::permissions(open, fs::perms::all);
  target = open / "seznam.csv";
  fake.boxes.shown.clear();
  cleanResult->SaveListAction->trigger();
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].caption, "Chyba");
  EXPECT_EQ(fake.boxes.shown[0].text,
            "Do složky " + open.string() + " mohou zapisovat i jiní uživatelé.");
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
