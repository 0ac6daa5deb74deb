// Times showing the result window with ROWS found files (default 1,000,000) against sorting
// their paths with std::sort in the same run, and measures the memory the window adds per
// row beyond the found-file table it is handed; then times a click on each column heading.
//
//   bench_result_list [ROWS] [both|show|sort]
//
// "show" only builds the table and shows the window, "sort" only sorts the paths, so that
// the peak memory of each (e.g. by /usr/bin/time) is measured apart; "both" (the default)
// does both in one process.
// The window runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise. The paths
// are sorted from a shuffled copy, so the reference is a real sort and not a pass over rows
// that happen to be in order. Memory is the heap in use (mallinfo2) after the window has
// shown and painted, minus the heap in use with the table built and the window created.
// Prints both times, their ratio and the bytes per row; the exit status is 1 when showing
// took longer than the sort or the window added more than 150 bytes per row.

#include <malloc.h>
#include <sys/stat.h>

#include <QApplication>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "ui/AppContext.h"
#include "ui/TCleanResult.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Bytes in use from the heap, large blocks (which the allocator maps on their own) included.
std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The rows a search of a folder tree "c:\\data\\dirN\\" (native "/srv/data/dirN") with
// 1,000 files per folder would find, with sizes and dates.
cleaner::FoundFileTable makeTable(std::size_t rows) {
  cleaner::FoundFileTable table;
  auto tree = std::make_shared<cleaner::DirList>();
  const std::uint32_t root = tree->addRoot("C:\\data\\", "/srv/data", {1, 1});
  for (std::size_t d = 0; d * 1000 < rows; ++d)
    tree->addChild(root, "dir" + std::to_string(d), {1, 2 + d});
  const std::uint8_t treeIndex = table.addTree(tree);
  table.rows.reserve(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    cleaner::EntryFacts facts;
    facts.type = S_IFREG;
    facts.identity = {1, 1000000 + i};
    facts.size = static_cast<std::int64_t>(i % 100000);
    const std::string name = "file" + std::to_string(i) + ".tmp";
    cleaner::FoundFile row =
        table.makeRow(treeIndex, static_cast<std::uint32_t>(1 + i / 1000), name, facts);
    row.date = 45000.0 + static_cast<double>(i % 1000);
    table.TotalSize += static_cast<long double>(row.size);
    table.rows.push_back(row);
  }
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t rows = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const std::string mode = argc > 2 ? argv[2] : "both";
  const bool sorting = mode != "show", showing = mode != "sort";
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  cleaner::FoundFileTable table = makeTable(rows);

  // Reference: sorting the rows' paths.
  double sortSeconds = 0;
  auto start = std::chrono::steady_clock::now();
  if (sorting) {
    std::vector<std::string> paths;
    paths.reserve(rows);
    for (const auto& row : table.rows) paths.push_back(cleaner::NativePath(table, row));
    std::shuffle(paths.begin(), paths.end(), std::mt19937(95));
    start = std::chrono::steady_clock::now();
    std::sort(paths.begin(), paths.end());
    sortSeconds = secondsSince(start);
  }
  if (!showing) {
    std::printf("rows              %zu\n", rows);
    std::printf("std::sort paths   %.3f s\n", sortSeconds);
    return 0;
  }

  platform::fake::FakePlatform fake;
  AppContext app(fake.services());
  TCleanResult window(app);
  application.processEvents();
  malloc_trim(0);
  const std::size_t heapBefore = heapInUse();

  start = std::chrono::steady_clock::now();
  window.showResults(std::move(table), true);
  // The list lays its rows out on a zero timer after showing: scrolling to the last row makes
  // it do so now, so the time and the memory include the layout of every row and a paint.
  application.processEvents();
  window.ListView1->scrollToBottom();
  window.ListView1->viewport()->repaint();
  application.processEvents();
  const double showSeconds = secondsSince(start);
  const std::size_t heapAfter = heapInUse();

  const double bytesPerRow =
      rows == 0 ? 0.0
                : (static_cast<double>(heapAfter) - static_cast<double>(heapBefore)) /
                      static_cast<double>(rows);
  const double ratio = sortSeconds > 0 ? showSeconds / sortSeconds : 0.0;
  std::printf("rows              %zu (shown: %d)\n", rows, window.ListView1->model()->rowCount());
  if (sorting) std::printf("std::sort paths   %.3f s\n", sortSeconds);
  std::printf("show the window   %.3f s\n", showSeconds);
  if (sorting) std::printf("ratio show/sort   %.2f (limit 1.00)\n", ratio);
  std::printf("window memory     %.1f bytes per row beyond the table (limit 150)\n", bytesPerRow);

  // A click on each heading, the list's rows in the order the click before left them, with
  // the first row selected (the selection follows its row).
  window.ListView1->selectionModel()->select(
      window.ListView1->model()->index(0, 0),
      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  static const char* const kHeadings[4] = {"name", "folder", "size", "date"};
  for (int column : {2, 0, 3, 1, 1}) {
    start = std::chrono::steady_clock::now();
    window.SortByColumn(column);
    application.processEvents();
    const double seconds = secondsSince(start);
    std::printf("sort by %-9s %.3f s", kHeadings[column], seconds);
    if (sorting) std::printf(" (%.2f of std::sort paths)", seconds / sortSeconds);
    std::printf("\n");
  }
  return (!sorting || showSeconds <= sortSeconds) && bytesPerRow <= 150.0 ? 0 : 1;
}
