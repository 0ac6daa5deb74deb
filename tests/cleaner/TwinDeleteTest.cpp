// Deleting twin rows: a selection that holds every copy of a file is asked about once more
// before anything is deleted; moving never asks it.

#include <gtest/gtest.h>

#include "WorkerFixture.h"
#include "cleaner/FileWorkers.h"
#include "cleaner/GroupSelection.h"

using namespace cleaner;
using namespace platform;
using workertest::WorkerTest;

namespace {

// The extra question's exact text. questions() compares each shown box against it verbatim, so any
// change to the wording must be made here as well.
const char* const kQuestion =
    "Výběr obsahuje všechny kopie některých souborů. Po smazání by nezůstala žádná kopie. "
    "Přejete si i přes to pokračovat ?";

class TwinDeleteTest : public WorkerTest {
 protected:
  // Four twin rows, groups 1, 1, 2, 2 (or no groups at all).
  FoundFileTable twins(bool grouped = true) {
    // Two folders each hold x.txt and y.txt, so the first two rows share one name and the last two
    // share another.
    const std::vector<std::string> files = {"a/x.txt", "b/x.txt", "a/y.txt", "b/y.txt"};
    for (const auto& f : files) tree.file(f, 1);
    FoundFileTable table = tableOf(files);
    // With i / 2 + 1, rows 0 to 3 get groups 1, 1, 2, 2; 0 marks a row with no group.
    for (std::size_t i = 0; i < table.rows.size(); ++i)
      table.rows[i].group = grouped ? static_cast<int>(i / 2 + 1) : 0;
    return table;
  }
  // Counts matches instead of testing for one, so a question asked twice reads as 2 and fails the
  // checks.
  int questions() {
    return static_cast<int>(std::count_if(fake.boxes.shown.begin(), fake.boxes.shown.end(),
                                          [](const auto& b) { return b.text == kQuestion; }));
  }
};

TEST_F(TwinDeleteTest, WholeGroupSelectedAsksOnceAndNoDeletesNothing) {
  struct Case {
    const char* what;
    bool grouped;
    std::vector<bool> selected;
    int answer;  // to the extra question
    bool asked;
    bool deleted;
  };
  const Case cases[] = {
      {"one copy of each group", true, {true, false, false, true}, IDYES, false, true},
      {"all copies of group 1, answered No", true, {true, true, false, false}, IDNO, true, false},
      {"all copies of both groups, answered Yes",
       true,
       {true, true, true, true},
       IDYES,
       true,
       true},
      {"rows without groups", false, {true, true, true, true}, IDYES, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FoundFileTable table = twins(c.grouped);
    std::vector<bool> selected = c.selected;
    fake.boxes.shown.clear();
    // Answers are used in order: IDYES for the first box, c.answer for the second, which the
    // checks below take to be the extra question.
    fake.boxes.answers = {IDYES, c.answer};
    const ResultAction action = DeleteSelected(context, table, selected, {});
    EXPECT_EQ(questions(), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_EQ(fake.boxes.shown[1].caption, "Potvrzení");
      EXPECT_EQ(fake.boxes.shown[1].style, unsigned(MB_YESNO | MB_ICONQUESTION));
    }
    EXPECT_EQ(action.ran, c.deleted);
    EXPECT_EQ(exists("a/x.txt"), !(c.deleted && c.selected[0]));
    // Deleted rows leave the table. For example, one copy of each group selected gives 4 - 2 = 2
    // rows left; answering No keeps all 4.
    EXPECT_EQ(table.rows.size(), c.deleted ? 4u - static_cast<std::size_t>(std::count(
                                                      c.selected.begin(), c.selected.end(), true))
                                           : 4u);
  }
}

// What is left of a group after an earlier delete is the whole group now.
TEST_F(TwinDeleteTest, RemainingRowsOfAGroupCount) {
  FoundFileTable table = twins();
  // After dropping row 0 the groups are 1, 2, 2, so selecting the lone row of group 1 holds its
  // whole group.
  table.rows.erase(table.rows.begin());
  EXPECT_TRUE(SelectionHoldsWholeGroup(table, {true, false, false}));
  // A selection shorter than the table, or an empty one, holds no whole group here.
  EXPECT_FALSE(SelectionHoldsWholeGroup(table, {false, true}));
  EXPECT_FALSE(SelectionHoldsWholeGroup(table, {}));
}

TEST_F(TwinDeleteTest, MovingAllCopiesAsksNothingMore) {
  FoundFileTable table = twins();
  std::vector<bool> selected(4, true);
  // All four rows are selected, so both groups are held whole, yet no question is counted.
  const ResultAction action =
      MoveSelected(context, table, selected, tree.path("target").string() + "/");
  EXPECT_TRUE(action.ran);
  EXPECT_EQ(questions(), 0);
}

}  // namespace
