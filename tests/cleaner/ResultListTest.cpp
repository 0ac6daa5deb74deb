// The result list's own commands without a window: selection by twin group, sorting by a
// column, and the list written as CSV or JSON (read back by Python's csv module).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cleaner/GroupSelection.h"
#include "cleaner/ListExport.h"
#include "cleaner/ResultOrder.h"
#include "cleaner/RowCsv.h"
#include "cleaner/RowOutput.h"
#include "support/TempTree.h"

using namespace cleaner;

namespace {

// One hand-made row: its group (0: none), date (none: no date), size and name.
struct WantedRow {
  // 0 is no group: in the selection cases such rows are never selected.
  int group;
  // Left empty, the row gets hasDate false and a date of 0; going up, such rows sort before every
  // dated row.
  std::optional<double> date;
  std::int64_t size = 0;
  std::string name = "x";
  std::string folder = "dir";
};

// The display folder becomes "c:\<folder>\" and the real one "/drive/<folder>", which is what the
// CSV tests expect in their directory and path columns.
FoundFileTable tableOf(const std::vector<WantedRow>& rows) {
  FoundFileTable table;
  FoundRowMaker maker(table);
  for (const WantedRow& wanted : rows) {
    FoundFile& row =
        maker.add("c:\\" + wanted.folder + "\\", "/drive/" + wanted.folder, wanted.name);
    row.group = wanted.group;
    row.hasDate = wanted.date.has_value();
    row.date = wanted.date.value_or(0);
    row.size = wanted.size;
  }
  return table;
}

// A string of '1' and '0' lets a whole selection compare in one EXPECT_EQ and print readably on
// failure.
std::string flagsText(const std::vector<bool>& flags) {
  std::string text;
  for (bool flag : flags) text += flag ? '1' : '0';
  return text;
}

TEST(GroupSelectionTest, EveryGroupKeepsOneRowWhateverTheDates) {
  struct Case {
    const char* what;
    std::vector<WantedRow> rows;
    const char* newest;  // expected flags for "all but the newest", "oldest", "first"
    const char* oldest;
    const char* first;
  };
  // Worked case, plain group with dates 10, 30, 20: keeping the newest leaves row 1 unselected
  // (101), while keeping the oldest or the first leaves row 0 (011). Groups of one row and rows of
  // group 0 are never selected.
  const Case cases[] = {
      {"plain group", {{1, 10.0}, {1, 30.0}, {1, 20.0}}, "101", "011", "011"},
      {"tie on the newest keeps the first of them",
       {{1, 30.0}, {1, 10.0}, {1, 30.0}},
       "011",
       "101",
       "011"},
      {"all rows tie", {{1, 5.0}, {1, 5.0}, {1, 5.0}}, "011", "011", "011"},
      {"single-row groups and rows without a group",
       {{0, 1.0}, {1, 2.0}, {2, 3.0}, {2, 4.0}, {0, 9.0}},
       "00100",
       "00010",
       "00010"},
      {"a row without a date is the oldest", {{1, std::nullopt}, {1, 1.0}}, "10", "01", "01"},
      {"groups apart in the list",
       {{1, 1.0}, {2, 1.0}, {1, 2.0}, {2, 0.5}},
       "1001",
       "0110",
       "0011"},
  };
  for (const Case& c : cases) {
    const FoundFileTable table = tableOf(c.rows);
    const std::pair<GroupKeep, const char*> keeps[] = {
        {GroupKeep::Newest, c.newest}, {GroupKeep::Oldest, c.oldest}, {GroupKeep::First, c.first}};
    for (const auto& [keep, expected] : keeps) {
      const std::vector<bool> selected = SelectAllButOnePerGroup(table, keep);
      SCOPED_TRACE(std::string(c.what) + " / keep " + std::to_string(static_cast<int>(keep)));
      // Whatever is kept, no group may end up wholly selected.
      EXPECT_FALSE(SelectionHoldsWholeGroup(table, selected));
      EXPECT_EQ(flagsText(selected), expected);
    }
  }
}

std::vector<std::uint32_t> orderOf(const FoundFileTable& table, SortColumn column,
                                   bool descending) {
  return ResultSortOrder(table, column, descending);
}

using Order = std::vector<std::uint32_t>;

// Twin groups in the twin search's order; names of one group differ in case only where a
// search that ignores case would group them.
FoundFileTable twinTable() {
  // Sizes 30, 10, 20 in group 1, 5 and 50 in group 2, and 20 and 1 in group 3; the names are b, B,
  // a / c, c / a, z.
  return tableOf({{1, 1.0, 30, "b"},
                  {1, 1.0, 10, "B"},
                  {1, 1.0, 20, "a"},
                  {2, 1.0, 5, "c"},
                  {2, 1.0, 50, "c"},
                  {3, 1.0, 20, "a"},
                  {3, 1.0, 1, "z"}});
}

TEST(ResultOrderTest, TwinGroupsStayTogetherInBothDirections) {
  const FoundFileTable table = twinTable();
  // Size: groups by their least size going up (3: 1, 2: 5, 1: 10), by their largest going down.
  EXPECT_EQ(orderOf(table, SortColumn::Size, false), (Order{6, 5, 3, 4, 1, 2, 0}));
  // Going down, groups order by their largest size: group 2 (50) gives rows 4, 3, group 1 (30)
  // gives 0, 2, 1, and group 3 (20) gives 5, 6.
  EXPECT_EQ(orderOf(table, SortColumn::Size, true), (Order{4, 3, 0, 2, 1, 5, 6}));
  // Name, case aside: groups 1 and 3 both begin with "a" and keep their order; "b" and "B"
  // are equal and keep theirs, both ways.
  EXPECT_EQ(orderOf(table, SortColumn::Name, false), (Order{2, 0, 1, 5, 6, 3, 4}));
  // Group 3 leads with z, then group 2 with c, then group 1, where b and B compare equal and stay
  // as rows 0, 1 before a.
  EXPECT_EQ(orderOf(table, SortColumn::Name, true), (Order{6, 5, 3, 4, 0, 1, 2}));
  EXPECT_EQ(orderOf(table, SortColumn::Group, true), (Order{5, 6, 3, 4, 0, 1, 2}));
}

TEST(ResultOrderTest, PlainRowsSortStablyByEachColumn) {
  // Dates 2.0, none, 1.0, none; sizes 5, 3, 5, 3; folders b, A, a, c. Equal values must keep their
  // indices to pass.
  const FoundFileTable table = tableOf({{0, 2.0, 5, "n", "b"},
                                        {0, std::nullopt, 3, "n", "A"},
                                        {0, 1.0, 5, "n", "a"},
                                        {0, std::nullopt, 3, "n", "c"}});
  struct Case {
    SortColumn column;
    Order up, down;
  };
  // Folders compare case aside, so A and a tie and keep rows 1, 2 in both directions; that is why
  // descending gives 3, 0, 1, 2 rather than the reversed list.
  const Case cases[] = {
      {SortColumn::Size, {1, 3, 0, 2}, {0, 2, 1, 3}},
      {SortColumn::Directory, {1, 2, 0, 3}, {3, 0, 1, 2}},
      {SortColumn::Date, {1, 3, 2, 0}, {0, 2, 1, 3}},  // no date before every date
      {SortColumn::Name, {0, 1, 2, 3}, {0, 1, 2, 3}},  // all equal: nothing moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.column));
    EXPECT_EQ(orderOf(table, c.column, false), c.up);
    EXPECT_EQ(orderOf(table, c.column, true), c.down);
  }
}

TEST(ResultOrderTest, SelectionAndFocusFollowTheirRows) {
  FoundFileTable table =
      tableOf({{0, 1.0, 5, "r0"}, {0, 1.0, 3, "r1"}, {0, 1.0, 5, "r2"}, {0, 1.0, 3, "r3"}});
  std::vector<bool> selected = {true, false, false, true};
  int focused = 2;
  // Sizes 5, 3, 5, 3 sort to r1, r3, r0, r2. The selected r0 and r3 land at 2 and 1, and the
  // focused r2 moves from 2 to 3.
  SortResultRows(table, SortColumn::Size, false, selected, focused);
  std::vector<std::string> names;
  for (const FoundFile& row : table.rows) names.push_back(NameOf(table, row));
  EXPECT_EQ(names, (std::vector<std::string>{"r1", "r3", "r0", "r2"}));
  EXPECT_EQ(flagsText(selected), "0110");
  EXPECT_EQ(focused, 3);

  // A short selection counts its missing flags as unselected; no focus stays none.
  selected = {true};
  focused = -1;
  // Only the current first row, r1, is selected; names sorted down give r3, r2, r1, r0, so that
  // flag ends at index 2.
  SortResultRows(table, SortColumn::Name, true, selected, focused);
  EXPECT_EQ(flagsText(selected), "0010");
  EXPECT_EQ(focused, -1);
}

// Binary mode keeps CRLF line ends and non-UTF-8 bytes exactly as written.
std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  // Two lowercase digits per byte, high half first; reading through unsigned char keeps bytes such
  // as 0xff from indexing with a negative value.
  for (unsigned char c : bytes) text += {digits[c >> 4], digits[c & 15]};
  return text;
}

// Python's csv reader over `file`, decoding as the user's tools would (UTF-8, bytes that are
// not UTF-8 kept as surrogate escapes): one line per record, its fields' bytes in hex.
std::optional<std::string> pythonReads(const std::filesystem::path& file) {
  // The file goes in as argv[1] and stderr joins stdout, so a Python error shows up in the output.
  const std::string command =
      "python3 -c 'import csv, sys\n"
      "with open(sys.argv[1], newline=\"\", encoding=\"utf-8\", errors=\"surrogateescape\") as f:\n"
      "    for row in csv.reader(f):\n"
      "        print(\" \".join(x.encode(\"utf-8\", \"surrogateescape\").hex() for x in row))\n' "
      "'" +
      file.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[4096];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
    out.append(buffer, got);
  // A non-zero exit, such as a parse error, gives no result, so the caller's ASSERT fails instead
  // of comparing error text.
  if (::pclose(pipe) != 0) return std::nullopt;
  return out;
}

TEST(RowListTest, CsvOfAnAwkwardNameReadsBackTheSameInPython) {
  if (std::system("python3 -c pass >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  // A comma, a blank, quotes, a newline, two bytes that are not UTF-8 and a carriage return: each
  // must survive quoting and reading back.
  const std::string awkward = "a,b \"c\"\nd\xff\xfe\r.txt";
  // Both rows carry group 2, and the expected header ends in a group column that the next test's
  // ungrouped rows do not have; the folder name holds a comma too.
  FoundFileTable table = tableOf({{2, 45000.5, 1234, awkward, "d,ir"}, {2, std::nullopt, 0, "ok"}});
  testsupport::TempTree tree;
  const std::filesystem::path file = tree.path("list.csv");
  std::string refusal;
  ASSERT_TRUE(SaveRowList(table, file.string(), ListFormat::Csv, refusal)) << refusal;

  const std::optional<std::string> read = pythonReads(file);
  ASSERT_TRUE(read.has_value());
  auto record = [](const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) line += (line.empty() ? "" : " ") + hex(field);
    return line + "\n";
  };
  EXPECT_EQ(*read, record({"name", "directory", "size", "date", "path", "group"}) +
                       record({awkward, "c:\\d,ir\\", "1234", DateText(45000.5),
                               "/drive/d,ir/" + awkward, "2"}) +
                       record({"ok", "c:\\dir\\", "0", "", "/drive/dir/ok", "2"}));
}

TEST(RowListTest, CsvQuotesOnlyWhereNeededAndTheTerminalFormShowsNoControlByte) {
  const FoundFileTable table =
      tableOf({{0, std::nullopt, 7, "plain"}, {0, std::nullopt, 8, "a\"\n\x1b"}});
  std::ostringstream file, terminal;
  WriteCsv(file, table);
  WriteCsv(terminal, table, true);
  // Only fields holding a quote or a newline are quoted, with the quote doubled; records end in
  // CRLF, while the newline inside the name stays a bare LF.
  EXPECT_EQ(file.str(),
            "name,directory,size,date,path\r\n"
            "plain,c:\\dir\\,7,,/drive/dir/plain\r\n"
            "\"a\"\"\n\x1b\",c:\\dir\\,8,,\"/drive/dir/a\"\"\n\x1b\"\r\n");
  // With the terminal flag, the newline and the escape byte each become '?', while the quoting and
  // the doubled quote stay.
  EXPECT_EQ(terminal.str(),
            "name,directory,size,date,path\r\n"
            "plain,c:\\dir\\,7,,/drive/dir/plain\r\n"
            "\"a\"\"??\",c:\\dir\\,8,,\"/drive/dir/a\"\"??\"\r\n");
}

TEST(RowListTest, SavedListIsWhatTheCommandLinePrintsAndOnlyTheUsersToRead) {
  const FoundFileTable table = twinTable();
  testsupport::TempTree tree;
  const std::pair<ListFormat, std::string> formats[] = {{ListFormat::Json,
                                                         [&] {
                                                           std::ostringstream o;
                                                           WriteJson(o, table);
                                                           return o.str();
                                                         }()},
                                                        {ListFormat::Csv, [&] {
                                                           std::ostringstream o;
                                                           WriteCsv(o, table);
                                                           return o.str();
                                                         }()}};
  for (const auto& [format, expected] : formats) {
    const std::filesystem::path file = tree.path("list");
    std::string refusal;
    ASSERT_TRUE(SaveRowList(table, file.string(), format, refusal)) << refusal;
    EXPECT_EQ(readBytes(file), expected);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // All mode bits, setuid, setgid and sticky included, must be exactly owner read and write.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
  }
  // The extension picks the format, case aside; a name without one keeps the given default.
  EXPECT_EQ(ListFormatFor("/a/b.JSON", ListFormat::Csv), ListFormat::Json);
  EXPECT_EQ(ListFormatFor("/a/b.csv", ListFormat::Json), ListFormat::Csv);
  EXPECT_EQ(ListFormatFor("/a/json", ListFormat::Json), ListFormat::Json);
}

// Another user's file or symbolic link at the target, or a folder others may write, is
// refused; nothing is written through it and it stays as it was.
TEST(RowListTest, SaveRefusesWhatAnotherUserPutInTheWay) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
  constexpr uid_t kOther = 4242;
  const FoundFileTable table = twinTable();
  testsupport::TempTree tree;
  const auto victim = tree.file("victim.txt");
  std::ofstream(victim) << "theirs";

  const auto link = tree.symlink("link.csv", victim);
  ASSERT_EQ(::lchown(link.c_str(), kOther, kOther), 0);
  const auto theirs = tree.file("theirs.csv");
  std::ofstream(theirs) << "theirs";
  ASSERT_EQ(::chown(theirs.c_str(), kOther, kOther), 0);
  const auto open = tree.folder("open");
  // 01777 lets any user write in the folder (sticky bit set), which must still be refused as a
  // folder others may write.
  ASSERT_EQ(::chmod(open.c_str(), 01777), 0);

  for (const auto& target : {link, theirs, open / "list.csv"}) {
    SCOPED_TRACE(target.string());
    std::string refusal;
    EXPECT_FALSE(SaveRowList(table, target.string(), ListFormat::Csv, refusal));
    EXPECT_FALSE(refusal.empty());
  }
  // A refusal must leave every target as it was: the link's target keeps its text, the link stays
  // a link, and nothing appears in the open folder.
  EXPECT_EQ(readBytes(victim), "theirs");
  EXPECT_EQ(readBytes(theirs), "theirs");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_FALSE(std::filesystem::exists(open / "list.csv"));
}

}  // namespace
