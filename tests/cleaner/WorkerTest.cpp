/*
 * Runs the delete and move workers end to end on the real temporary tree. DeleteSelected,
 * MoveSelected and MoveElsewhere ask for confirmation, run over the selected rows and drop the
 * handled rows from the table; CleanUp and MoveUp run over a whole table and return a RunOutcome.
 * The fake's queued box answers are used in order, one for each box shown, and every box is
 * recorded with its text, caption and style. Each test then checks the files on disk, the outcome
 * and what the progress box and windows recorded.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "WorkerFixture.h"
#include "cleaner/FileWorkers.h"

using namespace cleaner;
using namespace platform;
using workertest::readAll;
using workertest::WorkerTest;
using workertest::writeAll;
namespace fs = std::filesystem;

namespace {

// The exact error box text for c:\a\locked.txt, compared byte for byte, including the "\r\n"
// separators and the lone "\r".
const char* const kDeleteError =
    "Soubor \r\nc:\\a\\locked.txt\r\nnelze smazat, možná je chráněn proti smazání nebo jej "
    "využívá systém Windows\r\n\rTlačítkem 'Ignorovat' se bude pokračovat na další soubor";

TEST_F(WorkerTest, DeleteSelectedRemovesExactlyTheSelectedFiles) {
  tree.file("a/one.tmp", 10);
  tree.file("a/two.tmp", 20);
  tree.file("a/keep.tmp", 30);
  // The selection below goes by table index, so entries 0 and 2 pick one.tmp and two.tmp and leave
  // keep.tmp.
  FoundFileTable table = tableOf({"a/one.tmp", "a/keep.tmp", "a/two.tmp"});
  std::vector<bool> selected = {true, false, true};

  // An empty list of subfolders, so no folders are removed afterwards.
  ResultAction action = DeleteSelected(context, table, selected, {});

  ASSERT_TRUE(action.ran);
  EXPECT_EQ(action.run.end, RunEnd::Completed);
  EXPECT_TRUE(action.run.failures.empty());
  EXPECT_FALSE(exists("a/one.tmp"));
  EXPECT_FALSE(exists("a/two.tmp"));
  EXPECT_TRUE(exists("a/keep.tmp"));
  // Only the handled rows leave the table; keep.tmp stays, hence rowsRemain.
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(cleaner::NameOf(table, table.rows[0]), "keep.tmp");
  EXPECT_TRUE(action.rowsRemain);

  ASSERT_EQ(fake.boxes.shown.size(), 1u);  // the question only, no closing question
  EXPECT_EQ(fake.boxes.shown[0].text, "Opravdu si přejete smazat 2 vybraných souborů ?");
  EXPECT_EQ(fake.boxes.shown[0].caption, "Potvrzení");
  EXPECT_EQ(fake.boxes.shown[0].style, unsigned(MB_YESNO | MB_ICONQUESTION));

  EXPECT_EQ(progress.label1, "Odstraňuje se soubor");
  EXPECT_EQ(progress.maximum, 2);
  // Two selected files give a maximum of 2, and the position reaches 2 after the second file.
  EXPECT_EQ(progress.position, 2);
  EXPECT_FALSE(progress.abortEnabled);
  EXPECT_FALSE(progress.animationVisible);
  EXPECT_FALSE(progress.visible);
  // Each file's path is shown as it is handled, in native form with a lower-case drive letter.
  EXPECT_EQ(progress.label2History, (std::vector<std::string>{"c:\\a\\one.tmp", "c:\\a\\two.tmp"}));
  EXPECT_TRUE(windows.diskCleanEnabled);
  EXPECT_TRUE(windows.resultEnabled);
  EXPECT_FALSE(windows.diskCleanHidden);
  EXPECT_EQ(windows.mainRaised, 1);
  EXPECT_EQ(fake.pump.calls, 2);  // one poll per file

  // A second run deletes the one row that is left; the pump count stays at 2 and the table ends
  // empty.
  settings.optimizeForSpeed = true;
  selected = {true};
  DeleteSelected(context, table, selected, {});
  EXPECT_EQ(fake.pump.calls, 2);  // no polls when optimized for speed
  EXPECT_TRUE(table.rows.empty());
}

TEST_F(WorkerTest, NothingHappensWithoutSelectionOrWhenDeclined) {
  tree.file("x.tmp");
  FoundFileTable table = tableOf({"x.tmp"});
  std::vector<bool> selected = {false};

  // With nothing selected, only the error box appears and nothing runs.
  EXPECT_FALSE(DeleteSelected(context, table, selected, {}).ran);
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].text, "Nejsou vybrané žádné položky...");
  EXPECT_EQ(fake.boxes.shown[0].caption, "Chyba");
  EXPECT_EQ(fake.boxes.shown[0].style, unsigned(MB_OK | MB_ICONSTOP));

  selected = {true};
  // Declining the overall question leaves both the row and the file.
  fake.boxes.answers = {IDNO};
  EXPECT_FALSE(DeleteSelected(context, table, selected, {}).ran);
  EXPECT_EQ(table.rows.size(), 1u);
  EXPECT_TRUE(exists("x.tmp"));
}

TEST_F(WorkerTest, ConfirmEveryFileNoKeepsFileUnreportedAndCancelEndsRun) {
  settings.confirmEveryFile = true;
  for (const char* f : {"1.tmp", "2.tmp", "3.tmp", "4.tmp"}) tree.file(f);
  FoundFileTable table = tableOf({"1.tmp", "2.tmp", "3.tmp", "4.tmp"});
  std::vector<bool> selected(4, true);
  // The first answer confirms the run; the next three answer the per-file questions for 1.tmp
  // (no), 2.tmp (yes) and 3.tmp (cancel), so 4.tmp is never asked about and four boxes are shown.
  fake.boxes.answers = {IDYES, IDNO, IDYES, IDCANCEL};

  ResultAction action = DeleteSelected(context, table, selected, {});

  EXPECT_EQ(action.run.end, RunEnd::Cancelled);
  EXPECT_TRUE(exists("1.tmp"));   // declined
  EXPECT_FALSE(exists("2.tmp"));  // confirmed
  EXPECT_TRUE(exists("3.tmp"));   // cancelled
  EXPECT_TRUE(exists("4.tmp"));   // never reached
  EXPECT_TRUE(action.run.failures.empty());
  EXPECT_TRUE(table.rows.empty());  // every selected row left the list
  EXPECT_FALSE(action.run.askedClosingQuestion);
  // A cancelled run hides the disk-clean window and leaves it enabled.
  EXPECT_TRUE(windows.diskCleanHidden);
  EXPECT_TRUE(windows.diskCleanEnabled);
  EXPECT_FALSE(progress.visible);

  ASSERT_EQ(fake.boxes.shown.size(), 4u);
  EXPECT_EQ(fake.boxes.shown[1].text, "Smazat soubor\r\nc:\\1.tmp");
  EXPECT_EQ(fake.boxes.shown[1].caption, "Potvrzení");
  EXPECT_EQ(fake.boxes.shown[1].style, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
}

TEST_F(WorkerTest, DeclinedReadOnlyFileKeepsItsProtection) {
  settings.confirmEveryFile = true;
  tree.file("ro.txt", 3);
  tree.setReadOnly("ro.txt");
  fake.boxes.answers = {IDNO};
  CleanUp(context, runListOf({"ro.txt"}));
  EXPECT_TRUE(exists("ro.txt"));
  // Declining must leave owner_write unset, so the read-only bit was not cleared before the
  // question.
  EXPECT_EQ(fs::status(tree.path("ro.txt")).permissions() & fs::perms::owner_write,
            fs::perms::none);
}

TEST_F(WorkerTest, ReadOnlyFileFollowsTheDestroyAttributeSetting) {
  tree.file("a/locked.txt", 5);
  tree.setReadOnly("a/locked.txt");

  settings.destroyReadOnlyAttribute = false;
  // Ignore on the delete error, then yes to the closing question, which opens the failure list.
  fake.boxes.answers = {IDIGNORE, IDYES};
  RunOutcome outcome = CleanUp(context, runListOf({"a/locked.txt"}));
  EXPECT_TRUE(exists("a/locked.txt"));
  EXPECT_EQ(outcome.failures, std::vector<std::string>{"c:\\a\\locked.txt"});
  ASSERT_EQ(fake.boxes.shown.size(), 2u);
  EXPECT_EQ(fake.boxes.shown[0].text, kDeleteError);
  EXPECT_EQ(fake.boxes.shown[0].caption, "Chyba při mazání souboru");
  // MB_DEFBUTTON3 makes the third button, Ignore, the default.
  EXPECT_EQ(fake.boxes.shown[0].style, unsigned(MB_ABORTRETRYIGNORE | MB_ICONSTOP | MB_DEFBUTTON3));
  EXPECT_EQ(fake.boxes.shown[1].text,
            "Některé soubory nešly smazat. Přejete si zobrazit jejich seznam ?");
  EXPECT_EQ(fake.boxes.shown[1].caption, "Mazání souborů...");
  EXPECT_EQ(fake.boxes.shown[1].style, unsigned(MB_YESNO | MB_ICONSTOP));
  ASSERT_EQ(windows.failureLists.size(), 1u);
  EXPECT_EQ(windows.failureLists[0], outcome.failures);
  EXPECT_TRUE(windows.resultDisabledDuringQuestion);
  EXPECT_TRUE(windows.resultEnabled);

  settings.destroyReadOnlyAttribute = true;
  // Clears the recorded boxes so the second pass is judged only by its own.
  fake.boxes.shown.clear();
  outcome = CleanUp(context, runListOf({"a/locked.txt"}));
  EXPECT_FALSE(exists("a/locked.txt"));
  EXPECT_TRUE(outcome.failures.empty());
  EXPECT_TRUE(fake.boxes.shown.empty());
}

TEST_F(WorkerTest, SkipUndeletableReportsWithoutBoxAndRetryCountsAttempts) {
  tree.file("a/locked.txt");
  tree.setReadOnly("a/locked.txt");
  settings.destroyReadOnlyAttribute = false;

  settings.skipUndeletableFiles = true;
  // In skip mode, the only box expected is the closing question; answering no means no list is
  // shown.
  fake.boxes.answers = {IDNO};  // the closing question
  RunOutcome outcome = CleanUp(context, runListOf({"a/locked.txt"}));
  EXPECT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(boxesCaptioned("Chyba při mazání souboru"), 0);
  EXPECT_TRUE(outcome.askedClosingQuestion);
  EXPECT_FALSE(outcome.failureListShown);

  settings.skipUndeletableFiles = false;
  // Retry, retry, ignore: three error boxes for one file, then no to the closing question.
  fake.boxes.answers = {IDRETRY, IDRETRY, IDIGNORE, IDNO};
  outcome = CleanUp(context, runListOf({"a/locked.txt"}));
  EXPECT_EQ(boxesCaptioned("Chyba při mazání souboru"), 3);
  EXPECT_EQ(outcome.failures.size(), 1u);
  // Retries do not advance the bar past its maximum of 1.
  EXPECT_EQ(progress.highestPosition, 1);  // the bar stops at its maximum
}

TEST_F(WorkerTest, AbortOnSecondOfFiveLeavesTheRestAlone) {
  for (int i = 1; i <= 5; ++i) tree.file("f" + std::to_string(i) + ".tmp");
  tree.setReadOnly("f2.tmp");
  settings.destroyReadOnlyAttribute = false;
  FoundFileTable table = tableOf({"f1.tmp", "f2.tmp", "f3.tmp", "f4.tmp", "f5.tmp"});
  std::vector<bool> selected(5, true);
  // Yes confirms the run; f1 is deleted, f2 fails as read-only, and Abort ends the run before f3
  // to f5.
  fake.boxes.answers = {IDYES, IDABORT};

  ResultAction action = DeleteSelected(context, table, selected, {});

  EXPECT_EQ(action.run.end, RunEnd::Aborted);
  EXPECT_FALSE(exists("f1.tmp"));
  for (const char* f : {"f2.tmp", "f3.tmp", "f4.tmp", "f5.tmp"}) EXPECT_TRUE(exists(f)) << f;
  EXPECT_FALSE(action.run.askedClosingQuestion);
  EXPECT_EQ(fake.boxes.shown.size(), 2u);
  EXPECT_TRUE(windows.diskCleanHidden);
  EXPECT_TRUE(windows.diskCleanEnabled);
  EXPECT_FALSE(progress.visible);
  // All five rows were selected and none remain in the table, even though four of the files are
  // still on disk.
  EXPECT_FALSE(action.rowsRemain);
}

TEST_F(WorkerTest, SecondRunAfterFailureAsksNoClosingQuestion) {
  tree.file("locked.txt");
  tree.file("fine.txt");
  tree.setReadOnly("locked.txt");
  settings.destroyReadOnlyAttribute = false;
  // The first run fails on locked.txt, is ignored, and the closing question is answered no.
  fake.boxes.answers = {IDIGNORE, IDNO};
  EXPECT_TRUE(CleanUp(context, runListOf({"locked.txt"})).askedClosingQuestion);

  fake.boxes.shown.clear();
  // A clean run after a failed one shows no box at all.
  RunOutcome second = CleanUp(context, runListOf({"fine.txt"}));
  EXPECT_TRUE(second.failures.empty());
  EXPECT_FALSE(second.askedClosingQuestion);
  EXPECT_TRUE(fake.boxes.shown.empty());
}

TEST_F(WorkerTest, VanishedFileIsHandledSilently) {
  tree.file("gone.tmp");
  FoundFileTable runList = runListOf({"gone.tmp"});
  // The file disappears after its row was built; the run treats this as neither a failure nor a
  // reason for a box.
  fs::remove(tree.path("gone.tmp"));
  RunOutcome outcome = CleanUp(context, runList);
  EXPECT_TRUE(outcome.failures.empty());
  EXPECT_TRUE(fake.boxes.shown.empty());
}

TEST_F(WorkerTest, FileThatBecameADirectoryIsReportedAndLeftAlone) {
  tree.file("d.tmp");
  FoundFileTable runList = runListOf({"d.tmp"});
  fs::remove(tree.path("d.tmp"));
  // The same name now belongs to a folder with contents; it is reported as a failure, and the
  // folder and its contents are kept.
  tree.file("d.tmp/inner.txt", 4);
  fake.boxes.answers = {IDIGNORE, IDNO};
  RunOutcome outcome = CleanUp(context, runList);
  EXPECT_EQ(outcome.failures, std::vector<std::string>{"c:\\d.tmp"});
  EXPECT_TRUE(exists("d.tmp/inner.txt"));
}

TEST_F(WorkerTest, LinksAreActedOnAsLinks) {
  testsupport::TempTree outside;
  fs::path target = outside.file("precious.txt", 7);
  tree.symlink("a/link.txt", target);
  tree.symlink("a/broken.txt", outside.path("missing"));
  // A link and a dangling link are both removed as links.
  RunOutcome outcome = CleanUp(context, runListOf({"a/link.txt", "a/broken.txt"}));
  EXPECT_TRUE(outcome.failures.empty());
  EXPECT_FALSE(exists("a/link.txt"));
  EXPECT_FALSE(exists("a/broken.txt"));
  // The link's target keeps its seven bytes.
  EXPECT_EQ(readAll(target), "xxxxxxx");
}

TEST_F(WorkerTest, DirectorySwappedForALinkIsNotFollowed) {
  testsupport::TempTree outside;
  fs::path victim = outside.file("sub/x.tmp", 3);
  tree.file("sub/x.tmp", 1);
  FoundFileTable runList = runListOf({"sub/x.tmp"});
  fs::remove_all(tree.path("sub"));
  // After the row was built, the folder is replaced by a link to a folder outside the tree holding
  // a file of the same name.
  tree.symlink("sub", outside.path("sub"));
  fake.boxes.answers = {IDIGNORE, IDNO};

  RunOutcome outcome = CleanUp(context, runList);
  EXPECT_EQ(outcome.failures.size(), 1u);
  // The run fails rather than deleting through the link, so the outside file is unchanged.
  EXPECT_EQ(readAll(victim), "xxx");
}

TEST_F(WorkerTest, MoveCreatesTheTargetFolderAndKeepsContentAndName) {
  writeAll(tree.path("a/Report.DOC"), "content of the report");
  FoundFileTable table = tableOf({"a/Report.DOC"});
  std::vector<bool> selected = {true};

  // The target folder and its parent do not exist yet; the move creates them inside the tree.
  ResultAction action = MoveSelected(context, table, selected, "C:\\moved\\deep");

  ASSERT_TRUE(action.ran);
  EXPECT_TRUE(action.run.failures.empty());
  EXPECT_FALSE(exists("a/Report.DOC"));
  // The name keeps its case and the content is unchanged.
  EXPECT_EQ(readAll(tree.path("moved/deep/Report.DOC")), "content of the report");
  EXPECT_EQ(progress.label1, "Přesouvá se soubor");
  EXPECT_EQ(fake.boxes.shown[0].text,
            "Opravdu si přejete přesunout 1 vybraných souborů do složky\nC:\\moved\\deep");
}

TEST_F(WorkerTest, MoveOntoAnExistingNameFailsAndIsReported) {
  writeAll(tree.path("a/same.txt"), "source");
  writeAll(tree.path("target/same.txt"), "already there");
  fake.boxes.answers = {IDIGNORE, IDYES};

  // A target with a trailing backslash is accepted; Ignore on the error, then yes to showing the
  // list.
  RunOutcome outcome = MoveUp(context, runListOf({"a/same.txt"}), "C:\\target\\");

  EXPECT_EQ(outcome.failures, std::vector<std::string>{"c:\\a\\same.txt"});
  // The source and the existing target both keep their content.
  EXPECT_EQ(readAll(tree.path("a/same.txt")), "source");
  EXPECT_EQ(readAll(tree.path("target/same.txt")), "already there");
  EXPECT_NE(fake.boxes.shown[0].text.find("nelze přesunout, možná"), std::string::npos);
  EXPECT_EQ(fake.boxes.shown[1].text,
            "Některé soubory nešly přesunout. Přejete si zobrazit jejich seznam ?");
  EXPECT_EQ(windows.failureLists.size(), 1u);
}

TEST_F(WorkerTest, MoveWithoutUsableFolderMovesNothingAndKeepsRows) {
  tree.file("a.tmp");
  FoundFileTable table = tableOf({"a.tmp"});
  std::vector<bool> selected = {true};

  // An empty target shows one error box, and nothing runs.
  EXPECT_FALSE(MoveSelected(context, table, selected, "").ran);
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].text, "Není nastaven adresář pro přesun souborů.");

  // A letter without a drive cannot be made.
  EXPECT_FALSE(MoveSelected(context, table, selected, "Q:\\nowhere\\").ran);
  // No rows are dropped and no file moves.
  EXPECT_EQ(table.rows.size(), 1u);
  EXPECT_TRUE(exists("a.tmp"));

  // Calling MoveUp directly with no target ends as NoTarget and counts the one row as a failure.
  RunOutcome direct = MoveUp(context, table, "");
  EXPECT_EQ(direct.end, RunEnd::NoTarget);
  EXPECT_EQ(direct.failures.size(), 1u);
  EXPECT_TRUE(exists("a.tmp"));
}

TEST_F(WorkerTest, MoveElsewhereShowsTheFolderFirst) {
  tree.file("a.tmp");
  FoundFileTable table = tableOf({"a.tmp"});
  std::vector<bool> selected = {true};
  const std::string chosen = tree.path("chosen").string();
  fs::create_directories(chosen);

  // A native path, not a C: path, is accepted as the target folder.
  ResultAction action = MoveElsewhere(context, table, selected, chosen);

  ASSERT_TRUE(action.ran);
  // The chosen folder is shown first in a plain OK box.
  EXPECT_EQ(fake.boxes.shown[0].text, chosen);
  EXPECT_EQ(fake.boxes.shown[0].style, unsigned(MB_OK));
  EXPECT_TRUE(exists("chosen/a.tmp"));
}

}  // namespace

namespace {

// Records a folder's device and inode as they are now, for RemoveEmptySubDirs to compare against
// later.
SubDirToRemove subDir(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return SubDirToRemove{path.string(), static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
}

TEST_F(WorkerTest, DeleteRemovesTheEmptiedSubdirectoriesAfterwards) {
  tree.file("tmp/a/b/x.tmp");
  tree.file("tmp/keep/y.tmp");
  FoundFileTable table = tableOf({"tmp/a/b/x.tmp", "tmp/keep/y.tmp"});
  std::vector<bool> selected = {true, false};
  // tmp/a is listed before its child tmp/a/b, and tmp itself is not listed.
  const std::vector<SubDirToRemove> subDirs = {
      subDir(tree.path("tmp/a")), subDir(tree.path("tmp/a/b")), subDir(tree.path("tmp/keep"))};

  DeleteSelected(context, table, selected, subDirs);

  // b and then a become empty and both go; tmp/keep still holds y.tmp, and tmp was never listed.
  EXPECT_FALSE(exists("tmp/a"));
  EXPECT_TRUE(exists("tmp/keep/y.tmp"));
  EXPECT_TRUE(exists("tmp"));
}

}  // namespace
