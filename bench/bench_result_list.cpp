// Times showing the result window with ROWS found files (default 1,000,000) against sorting
// their paths with std::sort in the same run, and measures the memory the window adds per
// row beyond the found-file table it is handed.
//
//   bench_result_list [ROWS]
//
// The window runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise. The paths
// are sorted from a shuffled copy, so the reference is a real sort and not a pass over rows
// that happen to be in order. Memory is the heap in use (mallinfo2) after the window has
// shown and painted, minus the heap in use with the table built and the window created.
// Prints both times, their ratio and the bytes per row; the exit status is 1 when showing
// took longer than the sort or the window added more than 150 bytes per row.

#include <malloc.h>

#include <QApplication>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

cleaner::FoundFileTable makeTable(std::size_t rows) {
  cleaner::FoundFileTable table;
  table.rows.reserve(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    cleaner::FoundFile row;
    const std::string folder = "dir" + std::to_string(i / 1000);
    row.name = "file" + std::to_string(i) + ".tmp";
    row.directory = "c:\\data\\" + folder + "\\";
    row.size = static_cast<std::int64_t>(i % 100000);
    row.hasDate = true;
    row.date = 45000.0 + static_cast<double>(i % 1000);
    row.realPath = "/srv/data/" + folder + "/" + row.name;
    table.TotalSize += static_cast<long double>(row.size);
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t rows = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  cleaner::FoundFileTable table = makeTable(rows);

  // Reference: sorting the rows' paths.
  std::vector<std::string> paths;
  paths.reserve(rows);
  for (const auto& row : table.rows) paths.push_back(row.realPath);
  std::shuffle(paths.begin(), paths.end(), std::mt19937(95));
  auto start = std::chrono::steady_clock::now();
  std::sort(paths.begin(), paths.end());
  const double sortSeconds = secondsSince(start);
  paths.clear();
  paths.shrink_to_fit();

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
  std::printf("std::sort paths   %.3f s\n", sortSeconds);
  std::printf("show the window   %.3f s\n", showSeconds);
  std::printf("ratio show/sort   %.2f (limit 1.00)\n", ratio);
  std::printf("window memory     %.1f bytes per row beyond the table (limit 150)\n", bytesPerRow);
  return showSeconds <= sortSeconds && bytesPerRow <= 150.0 ? 0 : 1;
}
