/*
 * Exercises ProfileFile, an INI-style reader and writer, on real files in a temporary tree.
 * Parameterised read cases map a file's text, a section and a key to what getString returns with
 * the default "DEF"; further reads cover defaults, value cutting, binary garbage and large files.
 * Write tests pass an edit to BytesAfterSave, which creates the file, applies setString calls,
 * saves and returns the resulting bytes, so each expectation is the exact file content. The
 * remaining cases check that failed saves leave nothing behind, that modes and the runner's own
 * links are kept, and that bare names resolve into the fake platform's system folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>

#include "platform/ProfileFile.h"
#include "platform/fake/FakePlatform.h"
#include "support/TempTree.h"

namespace {

using platform::ProfileFile;

std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes a save leaves after `edit`, in a file that held `before` (that did not exist for
// nothing).
std::string BytesAfterSave(const std::optional<std::string>& before,
                           const std::function<void(ProfileFile&)>& edit) {
  // Each call gets a fresh tree, so no case sees another's file.
  testsupport::TempTree tree;
  const auto path = tree.path("a.ini");
  // With nullopt nothing is written, so ProfileFile starts from a missing file and the save
  // creates it.
  if (before) writeBytes(path, *before);
  ProfileFile file(path.string());
  edit(file);
  // EXPECT rather than ASSERT, so the bytes are still returned and the caller's comparison reports
  // too.
  EXPECT_TRUE(file.save());
  return readBytes(path);
}

struct ReadCase {
  const char* name;
  const char* content;
  const char* section;
  const char* key;
  const char* expected;  // with default "DEF"
};

// gtest finds this overload by argument lookup and prints the case name instead of the raw struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, GivesValueOrDefault) {
  testsupport::TempTree tree;
  auto path = tree.path("a.ini");
  writeBytes(path, GetParam().content);
  EXPECT_EQ(ProfileFile(path.string()).getString(GetParam().section, GetParam().key, "DEF"),
            GetParam().expected);
}

// The last argument names each instance after ReadCase::name, so names must be unique and valid in
// a test name. In TrimsEverything, blanks around the section name, key and value are dropped and
// "junk" after the bracket is ignored, giving "a b".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(
        ReadCase{"Plain", "[S]\nk=v\n", "S", "k", "v"},
        ReadCase{"CaseInsensitive", "[sEcT]\nKeY=v\n", "Sect", "key", "v"},
        ReadCase{"TrimsEverything", "  [ S ]  junk\r\n\t k \t=  a b \t\r\n", "S", "k", "a b"},
        ReadCase{"CrOnly", "[S]\rx=1\rk=2\r", "S", "k", "2"},
        ReadCase{"EmptyValueIsNotDefault", "[S]\nk=\n", "S", "k", ""},
        ReadCase{"SplitAtFirstEquals", "[S]\nk=a=b\n", "S", "k", "a=b"},
        ReadCase{"SemicolonInValueKept", "[S]\nk=a;b\n", "S", "k", "a;b"},
        ReadCase{"CommentLineIsNoKey", "[S]\n;k=v\n", "S", "k", "DEF"},
        ReadCase{"LineWithoutEqualsIsNoKey", "[S]\nk\n", "S", "k", "DEF"},
        ReadCase{"FirstDuplicateKeyWins", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        ReadCase{"FirstDuplicateSectionWins", "[S]\na=1\n[s]\nk=2\n", "S", "k", "DEF"},
        ReadCase{"KeyOfOtherSection", "[T]\nk=1\n[S]\nj=2\n", "S", "k", "DEF"},
        ReadCase{"KeyBeforeAnySection", "k=1\n[S]\n", "S", "k", "DEF"},
        ReadCase{"MissingSection", "[T]\nk=1\n", "S", "k", "DEF"},
        ReadCase{"DoubleQuotesDropped", "[S]\nk=\"a b\"\n", "S", "k", "a b"},
        ReadCase{"SingleQuotesDropped", "[S]\nk='a'\n", "S", "k", "a"},
        ReadCase{"UnpairedQuoteKept", "[S]\nk=\"a\n", "S", "k", "\"a"},
        ReadCase{"MixedQuotesKept", "[S]\nk=\"a'\n", "S", "k", "\"a'"},
        ReadCase{"LoneQuoteKept", "[S]\nk=\"\n", "S", "k", "\""},
        ReadCase{"QuotedEmptyIsEmpty", "[S]\nk=\"\"\n", "S", "k", ""},
        ReadCase{"SectionToLastBracket", "[a]b]\nk=1\n", "a]b", "k", "1"},
        ReadCase{"NoFinalLineEnding", "[S]\nk=last", "S", "k", "last"},
        ReadCase{"Utf8", "[Sekce]\nklíč=žluťoučký\n", "Sekce", "klíč", "žluťoučký"}),
    [](const auto& info) { return std::string(info.param.name); });

// The default loses trailing blanks only: "  a b \t " becomes "  a b", and "x \r\n" becomes "x".
TEST(ProfileFileRead, MissingFileGivesDefaultWithoutTrailingBlanks) {
  ProfileFile file("/nonexistent-dir/x.ini");
  EXPECT_EQ(file.getString("S", "k", "d"), "d");
  EXPECT_EQ(file.getString("S", "k", "  a b \t "), "  a b");
  testsupport::TempTree tree;
  writeBytes(tree.path("a.ini"), "[S]\nj=1\n");
  EXPECT_EQ(ProfileFile(tree.path("a.ini").string()).getString("S", "k", "x \r\n"), "x");
}

// Line b holds 2046 'x' and then "é", two bytes in UTF-8; 2046 + 2 = 2048 passes 2047, so the
// whole character is dropped and 2046 bytes remain.
TEST(ProfileFileRead, LongValueIsCutAt2047WithoutSplittingACharacter) {
  testsupport::TempTree tree;
  auto path = tree.path("a.ini");
  writeBytes(path, "[S]\na=" + std::string(10000, 'x') + "\nb=" + std::string(2046, 'x') + "é\n");
  ProfileFile file(path.string());
  EXPECT_EQ(file.getString("S", "a", ""), std::string(2047, 'x'));
  EXPECT_EQ(file.getString("S", "b", ""), std::string(2046, 'x'));
}

TEST(ProfileFileRead, GarbageAndBinaryDoNotCrash) {
  testsupport::TempTree tree;
  auto path = tree.path("a.ini");
  // The fixed seed gives the same garbage on every run.
  std::mt19937 random(7);
  std::string bytes(200000, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  bytes += "\n[S]\nk=found\n";
  writeBytes(path, bytes);
  ProfileFile file(path.string());
  EXPECT_EQ(file.getString("S", "k", "d"), "found");
  file.setString("S", "j", "new");
  ASSERT_TRUE(file.save());
  std::string after = readBytes(path);
  // The original bytes form the unchanged start of the saved file, so the new key is added after
  // them.
  EXPECT_EQ(after.substr(0, bytes.size()), bytes);  // the binary part is carried through as it was
}

TEST(ProfileFileRead, HundredThousandLines) {
  testsupport::TempTree tree;
  auto path = tree.path("a.ini");
  std::string bytes = "[S]\n";
  for (int i = 0; i < 100000; ++i)
    bytes += "key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  writeBytes(path, bytes);
  ProfileFile file(path.string());
  // The lookup uses different case from the stored key "key99999", the last of the 100000 lines.
  EXPECT_EQ(file.getString("S", "KEY99999", ""), "99999");
  for (int i = 0; i < 50; ++i) file.setString("S", "new" + std::to_string(i), "v");
  ASSERT_TRUE(file.save());
  EXPECT_EQ(ProfileFile(path.string()).getString("S", "new49", ""), "v");
}

TEST(ProfileFileWrite, NewFileGetsSectionAndKeyWithLf) {
  const std::string after = BytesAfterSave(std::nullopt, [](ProfileFile& file) {
    file.setString("S", "k", "v");
    file.setString("T", "empty", "");
    file.setString("S", "j", "w");
  });
  // Keys keep the order they were set within their section, sections the order of first use, an
  // empty value is written as "empty=", and a new file uses LF.
  EXPECT_EQ(after, "[S]\nk=v\nj=w\n[T]\nempty=\n");
}

TEST(ProfileFileWrite, ChangesOnlyWhatItMustAndKeepsCrLf) {
  const std::string before =
      "; comment\r\n"
      "[Main]\r\n"
      "  Alpha = 1  \r\n"
      "junk line\r\n"
      "Beta=2\r\n"
      "\r\n"
      "; trailing comment\r\n"
      "[Other]\r\n"
      "alpha=keep\r\n";
  const std::string after = BytesAfterSave(before, [](ProfileFile& file) {
    file.setString("main", "ALPHA", "10");  // replaced in its own line
    file.setString("Main", "Beta", "2");    // unchanged value: line stays as it was
    file.setString("Main", "Gamma", "3");   // after the last key line of its section
    file.setString("New", "x", "y");        // new section at the end
  });
  // Only the Alpha line is rewritten, losing its blanks; Gamma follows Beta, before the blank line
  // and trailing comment; new lines take CRLF from the existing file.
  EXPECT_EQ(after,
            "; comment\r\n"
            "[Main]\r\n"
            "Alpha=10\r\n"
            "junk line\r\n"
            "Beta=2\r\n"
            "Gamma=3\r\n"
            "\r\n"
            "; trailing comment\r\n"
            "[Other]\r\n"
            "alpha=keep\r\n"
            "[New]\r\n"
            "x=y\r\n");
}

TEST(ProfileFileWrite, SectionWithoutKeysAndFileWithoutFinalEnding) {
  const std::string after = BytesAfterSave("[Empty]\n[S]\nk=1", [](ProfileFile& file) {
    file.setString("Empty", "a", "b");
    file.setString("S", "j", "2");
  });
  // The key of a section without keys goes right after its header, and the unended "k=1" gets a
  // line ending before "j=2".
  EXPECT_EQ(after, "[Empty]\na=b\n[S]\nk=1\nj=2\n");
}

TEST(ProfileFileWrite, UntouchedFileWithoutFinalEndingStaysByteIdentical) {
  // Setting a value it already holds leaves mixed endings and the missing final ending exactly as
  // they were.
  const std::string before = "[S]\r\nk=1\nmixed\rend";
  EXPECT_EQ(BytesAfterSave(before, [](ProfileFile& file) { file.setString("S", "k", "1"); }),
            before);
}

TEST(ProfileFileWrite, LineBreaksInAValueCannotInjectLines) {
  testsupport::TempTree tree;
  auto path = tree.path("a.ini");
  ProfileFile file(path.string());
  file.setString("S", "k", "a\n[Evil]\r\nx=1");
  ASSERT_TRUE(file.save());
  ProfileFile again(path.string());
  EXPECT_EQ(again.getString("Evil", "x", "none"), "none");
  // Each CR and LF becomes a space, so "\r\n" turns into two spaces and no [Evil] line appears.
  EXPECT_EQ(again.getString("S", "k", ""), "a [Evil]  x=1");
}

TEST(ProfileFileWrite, TenThousandCharacterValueRoundTripsCut) {
  testsupport::TempTree tree;
  auto path = tree.path("a.ini");
  ProfileFile file(path.string());
  file.setString("S", "k", std::string(10000, 'v'));
  ASSERT_TRUE(file.save());
  // Whatever save writes, reading back gives the 2047-byte limit.
  EXPECT_EQ(ProfileFile(path.string()).getString("S", "k", "").size(), 2047u);
}

TEST(ProfileFileWrite, FailsWithoutTouchingAnything) {
  testsupport::TempTree tree;
  // Missing directory.
  ProfileFile missing(tree.path("nowhere/a.ini").string());
  missing.setString("S", "k", "v");
  EXPECT_FALSE(missing.save());
  EXPECT_FALSE(std::filesystem::exists(tree.path("nowhere")));

  // Read-only file (refused even for root, like the read-only attribute).
  auto readOnly = tree.path("ro.ini");
  writeBytes(readOnly, "[S]\nk=old\n");
  ::chmod(readOnly.c_str(), 0444);
  ProfileFile locked(readOnly.string());
  locked.setString("S", "k", "new");
  EXPECT_FALSE(locked.save());
  EXPECT_EQ(readBytes(readOnly), "[S]\nk=old\n");

  // A directory where the file should be.
  std::filesystem::create_directory(tree.path("dir.ini"));
  ProfileFile directory(tree.path("dir.ini").string());
  directory.setString("S", "k", "v");
  EXPECT_FALSE(directory.save());

  // No temporary file is left behind by any of them.
  int entries = 0;
  // Each entry adds 1; only ro.ini and dir.ini may exist, so a leftover temporary file would give
  // 3.
  for (auto& entry : std::filesystem::directory_iterator(tree.root()))
    entries += !entry.path().empty();
  EXPECT_EQ(entries, 2);
}

TEST(ProfileFileWrite, KeepsModeAndWritesThroughSymbolicLink) {
  testsupport::TempTree tree;
  auto real = tree.path("real.ini");
  writeBytes(real, "[S]\nk=1\n");
  ::chmod(real.c_str(), 0640);
  tree.symlink("link.ini", real);
  ProfileFile file(tree.path("link.ini").string());
  file.setString("S", "k", "2");
  ASSERT_TRUE(file.save());
  // The runner's own link is kept as a link while its target is rewritten.
  EXPECT_TRUE(std::filesystem::is_symlink(tree.path("link.ini")));
  EXPECT_EQ(readBytes(real), "[S]\nk=2\n");
  struct stat st {};
  ::stat(real.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ProfileFileWrite, NeverFollowsALinkSomeoneElsePlaced) {
  testsupport::TempTree tree;
  auto victim = tree.path("victim.txt");
  writeBytes(victim, "precious\n");
  auto link = tree.symlink("settings.ini", victim);
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  // Group -1 leaves the link's group as it was and changes only its owner.
  ASSERT_EQ(::lchown(link.c_str(), 4242, static_cast<gid_t>(-1)), 0);
  ProfileFile file(link.string());
  file.setString("S", "k", "1");
  EXPECT_FALSE(file.save());
  EXPECT_EQ(readBytes(victim), "precious\n");
}

TEST(ProfileFilePath, BareNameLivesInTheSystemDirectory) {
  platform::fake::FakePlatform fake;
  EXPECT_EQ(platform::profileFilePath(fake.environment, "Quarl95v42.ini"),
            fake.environment.systemDir + "/Quarl95v42.ini");
  EXPECT_EQ(platform::profileFilePath(fake.environment, "/x/y.ini"), "/x/y.ini");
  ASSERT_TRUE(platform::writePrivateProfileString(fake.environment, "S", "k", "v", "t.ini"));
  // Section and key match regardless of case, as in the read cases.
  EXPECT_EQ(platform::getPrivateProfileString(fake.environment, "s", "K", "d", "t.ini"), "v");
  EXPECT_EQ(readBytes(fake.environment.systemDir + "/t.ini"), "[S]\nk=v\n");
}

}  // namespace
