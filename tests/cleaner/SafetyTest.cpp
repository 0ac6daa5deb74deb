// Randomized delete and move runs over real trees: whatever is selected, exactly the selected
// files go (or arrive byte for byte), everything else stays as it was, links are acted on as
// links, and a selected file that turned into a directory is reported and left alone.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "WorkerFixture.h"
#include "cleaner/FileWorkers.h"
#include "cleaner/ResultSelection.h"

using namespace cleaner;
using workertest::readAll;
using workertest::writeAll;
namespace fs = std::filesystem;

namespace {

// The link kinds differ in where the target lies: a file outside the tree, an earlier entry inside
// it, a path that does not exist, or the folder d1.
enum class Kind { File, ReadOnlyFile, LinkOutside, LinkInside, BrokenLink, LinkToDir };

struct Entry {
  Kind kind;
  std::string content;     // files
  std::string linkTarget;  // links
};

// What the test remembers of one path of the tree.
struct Snapshot {
  fs::file_type type = fs::file_type::not_found;
  std::string content;
  std::string linkTarget;
  fs::perms perms = fs::perms::none;
};

// symlink_status does not follow links, so a link is recorded with its target text only. Only
// regular files get content and permissions. A missing path stays not_found with empty fields.
Snapshot snap(const fs::path& path) {
  Snapshot s;
  s.type = fs::symlink_status(path).type();
  if (s.type == fs::file_type::symlink) s.linkTarget = fs::read_symlink(path).string();
  if (s.type == fs::file_type::regular) {
    s.content = readAll(path);
    s.perms = fs::symlink_status(path).permissions();
  }
  return s;
}

bool same(const Snapshot& a, const Snapshot& b) {
  return a.type == b.type && a.content == b.content && a.linkTarget == b.linkTarget &&
         a.perms == b.perms;
}

class SafetyTest : public workertest::WorkerTest {
 protected:
  // Between 0 and 199 bytes of any value, NUL included, so some files are empty.
  std::string randomContent(std::mt19937& rng) {
    std::string text(rng() % 200, '\0');
    for (char& c : text) c = static_cast<char>(rng() % 256);
    return text;
  }

  // Builds the tree and returns the entries (relative path -> entry) in creation order.
  std::map<std::string, Entry> build(std::mt19937& rng) {
    const std::vector<std::string> dirs = {"",    "d1/",         "d1/Sub Dir/",
                                           "d2/", "d2/deep/er/", "Čistý/"};
    const std::vector<std::string> names = {"a.tmp", "B.BAK",   "čti mě.txt",
                                            "x",     ".hidden", "Readme.TXT"};
    std::map<std::string, Entry> entries;
    for (const auto& dir : dirs) {
      // Every folder is created even when all its names are skipped. The empty relative path
      // stands for the tree root.
      tree.folder(dir.empty() ? "." : dir);
      for (const auto& name : names) {
        if (rng() % 3 == 0) continue;
        const std::string rel = dir + name;
        Entry e{};
        // Out of 20 rolls: 10 give a plain file, 2 a read-only file, 3 a link outside, 2 a link
        // inside, 1 a broken link, and 2 a link to a directory.
        const unsigned roll = rng() % 20;
        e.kind = roll < 10   ? Kind::File
                 : roll < 12 ? Kind::ReadOnlyFile
                 : roll < 15 ? Kind::LinkOutside
                 : roll < 17 ? Kind::LinkInside
                 : roll < 18 ? Kind::BrokenLink
                             : Kind::LinkToDir;
        // A link inside needs an existing entry to point to. With none yet, the entry becomes a
        // plain file.
        if (e.kind == Kind::LinkInside && entries.empty()) e.kind = Kind::File;
        switch (e.kind) {
          case Kind::File:
          case Kind::ReadOnlyFile:
            e.content = randomContent(rng);
            writeAll(tree.path(rel), e.content);
            if (e.kind == Kind::ReadOnlyFile) tree.setReadOnly(rel);
            break;
          case Kind::LinkOutside: {
            // entries.size() grows with every entry, so each outside target gets its own name.
            fs::path target = outside.path("t" + std::to_string(entries.size()));
            writeAll(target, randomContent(rng));
            e.linkTarget = target.string();
            break;
          }
          case Kind::LinkInside:
            // Any entry already in the map may be chosen, including another link, so chains of
            // links occur.
            e.linkTarget =
                tree.path(std::next(entries.begin(), static_cast<long>(rng() % entries.size()))
                              ->first)
                    .string();
            break;
          case Kind::BrokenLink:
            e.linkTarget = outside.path("missing").string();
            break;
          case Kind::LinkToDir:
            e.linkTarget = tree.path("d1").string();
            break;
        }
        // Only the link kinds set linkTarget, so only they get a symlink. The files were written
        // above.
        if (!e.linkTarget.empty()) fs::create_symlink(e.linkTarget, tree.path(rel));
        entries[rel] = e;
      }
    }
    return entries;
  }

  std::map<std::string, Snapshot> snapshotAll(const fs::path& root) {
    std::map<std::string, Snapshot> all;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it)
      all[fs::relative(it->path(), root).string()] = snap(it->path());
    return all;
  }

  testsupport::TempTree outside;
};

TEST_F(SafetyTest, RandomSelectionsDeleteOrMoveExactlyWhatWasSelected) {
  // Each seed fixes the whole round, from the tree to the selection and the settings, so a failure
  // can be replayed from the traced seed.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // A fresh tree per round: clear the previous one.
    for (const auto& entry : fs::directory_iterator(tree.root())) fs::remove_all(entry.path());
    for (const auto& entry : fs::directory_iterator(outside.root())) fs::remove_all(entry.path());
    fake.boxes.shown.clear();
    windows.failureLists.clear();

    std::mt19937 rng(seed);
    std::map<std::string, Entry> entries = build(rng);
    const auto outsideBefore = snapshotAll(outside.root());
    std::map<std::string, Snapshot> before;
    // The snapshots include links to directories. These never become rows, but they must still be
    // unchanged at the end.
    for (const auto& [rel, e] : entries) before[rel] = snap(tree.path(rel));

    // The rows a search would list: files and links, never links to directories.
    FoundFileTable table;
    std::vector<bool> selected;
    std::vector<std::string> rowPaths;
    for (const auto& [rel, e] : entries) {
      // A search would not list a link to a directory, so it gets no row.
      if (e.kind == Kind::LinkToDir) continue;
      workertest::AddRowFor(table, tree, rel);
      rowPaths.push_back(rel);
      selected.push_back(rng() % 2 == 0);
    }
    // Some selected files turn into directories after the search.
    std::set<std::string> becameDir;
    for (std::size_t i = 0; i < rowPaths.size(); ++i) {
      // About one in eight selected rows is replaced by a folder holding inner. Its snapshot is
      // retaken, so the folder must stay exactly as made.
      if (!selected[i] || rng() % 8 != 0) continue;
      fs::remove(tree.path(rowPaths[i]));
      writeAll(tree.path(rowPaths[i] + "/inner"), "inner");
      becameDir.insert(rowPaths[i]);
      before[rowPaths[i]] = snap(tree.path(rowPaths[i]));
    }

    const bool moving = rng() % 2 == 0;
    settings.destroyReadOnlyAttribute = rng() % 2 == 0;
    settings.skipUndeletableFiles = rng() % 2 == 0;

    // The expected outcome, worked out in run order (the order of the rows).
    std::set<std::string> expectGone, expectFailed;
    std::map<std::string, std::string> expectMoved;  // target name -> source
    for (std::size_t i = 0; i < rowPaths.size(); ++i) {
      if (!selected[i]) continue;
      const std::string& rel = rowPaths[i];
      const Entry& e = entries[rel];
      const std::string name = fs::path(rel).filename().string();
      // A move sends everything into one folder, so a second selected row with a file name already
      // moved fails. For example, d1/a.tmp goes first and d2/a.tmp then fails.
      // skipUndeletableFiles does not change these expectations.
      bool fails = becameDir.count(rel) > 0 ||
                   (e.kind == Kind::ReadOnlyFile && !settings.destroyReadOnlyAttribute) ||
                   (moving && expectMoved.count(name) > 0);
      if (fails) {
        // Failures are reported by display path, which is lower-cased and drive-lettered.
        expectFailed.insert(DisplayPath(table, table.rows[i]));
        continue;
      }
      expectGone.insert(rel);
      if (moving) expectMoved[name] = rel;
    }

    ResultAction action = moving ? MoveSelected(context, table, selected, "C:\\Přesunuté\\")
                                 : DeleteSelected(context, table, selected, {});
    // The action may skip running only when nothing was selected.
    ASSERT_TRUE(action.ran ||
                std::none_of(selected.begin(), selected.end(), [](bool b) { return b; }));

    std::set<std::string> failed(action.run.failures.begin(), action.run.failures.end());
    EXPECT_EQ(failed, expectFailed);
    for (const auto& [rel, snapshot] : before) {
      if (expectGone.count(rel)) {
        EXPECT_EQ(fs::symlink_status(tree.path(rel)).type(), fs::file_type::not_found) << rel;
        continue;
      }
      Snapshot now = snap(tree.path(rel));
      // A read-only file whose protection was taken away but that then failed (name taken)
      // may have lost only its read-only bit.
      if (entries[rel].kind == Kind::ReadOnlyFile && settings.destroyReadOnlyAttribute)
        now.perms = snapshot.perms;
      EXPECT_TRUE(same(now, snapshot)) << rel;
    }
    for (const auto& rel : becameDir) EXPECT_EQ(readAll(tree.path(rel + "/inner")), "inner");

    if (moving && action.ran) {
      std::set<std::string> arrived;
      for (const auto& entry : fs::directory_iterator(tree.path("Přesunuté")))
        arrived.insert(entry.path().filename().string());
      std::set<std::string> expectedNames;
      for (const auto& [name, source] : expectMoved) {
        expectedNames.insert(name);
        Snapshot moved = snap(tree.path("Přesunuté/" + name));
        Snapshot original = before[source];
        if (entries[source].kind == Kind::ReadOnlyFile) moved.perms = original.perms;
        // A moved link must keep its target text, and a moved file its exact bytes. Only the
        // permissions of read-only files are exempt.
        EXPECT_TRUE(same(moved, original)) << name;
      }
      // The target holds exactly the expected names, with no extra or partial files.
      EXPECT_EQ(arrived, expectedNames);  // nothing else, no half copies
    }
    // Nothing outside the tree changed, link targets included.
    const auto outsideAfter = snapshotAll(outside.root());
    // The outside tree, which holds the targets of the links, must keep every path with its
    // content.
    ASSERT_EQ(outsideAfter.size(), outsideBefore.size());
    for (const auto& [rel, snapshot] : outsideBefore)
      EXPECT_TRUE(same(outsideAfter.at(rel), snapshot)) << rel;
  }
}

}  // namespace
