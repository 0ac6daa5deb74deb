// No byte of a file name reaches a terminal as a command: every text zoderarodev writes for
// people (rows, "would ..." and "failed:" lines, refusals, usage errors, the progress line)
// shows control characters as "?", while JSON keeps every name exact.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "CliFixture.h"
#include "app/zoderarodev/TerminalProgress.h"

namespace {

namespace fs = std::filesystem;
using clitest::CliTest;
using clitest::Outcome;

// Every character a terminal may take as a command: the bytes 0x01 to 0x1F and 0x7F, the
// UTF-8 C1 characters U+0080 to U+009F, and a lone byte 0x9B (CSI on an eight-bit terminal).
std::vector<std::string> ControlCharacters() {
  std::vector<std::string> all;
  for (int b = 0x01; b <= 0x1F; ++b) all.push_back(std::string(1, static_cast<char>(b)));
  all.push_back("\x7f");
  for (int b = 0x80; b <= 0x9F; ++b) all.push_back(std::string("\xc2") + static_cast<char>(b));
  all.push_back("\x9b");
  return all;
}

// Where `text` holds a control character raw, or npos. Line feeds end lines and, with
// `tabs`, tabs separate the fields of a row.
std::size_t RawControlAt(const std::string& text, bool tabs) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const unsigned char before = i > 0 ? static_cast<unsigned char>(text[i - 1]) : 0;
    if (c == '\n' || (tabs && c == '\t')) continue;
    if (c < 0x20 || c == 0x7F) return i;
    // 0x80..0x9F is a C1 character after 0xC2, and a raw C1 byte after any other byte
    // that does not lead or continue a multi-byte character.
    if (c >= 0x80 && c <= 0x9F && (before == 0xC2 || before < 0x80)) return i;
  }
  return std::string::npos;
}

// `text` without the tool's own "\r\033[K" that redraws the progress line.
std::string WithoutRedraws(std::string text) {
  for (std::size_t at; (at = text.find("\r\033[K")) != std::string::npos;) text.erase(at, 4);
  return text;
}

#define EXPECT_TERMINAL_SAFE(text, tabs)                                                        \
  do {                                                                                          \
    const std::string checked = WithoutRedraws(text);                                           \
    const std::size_t at = RawControlAt(checked, tabs);                                         \
    EXPECT_EQ(at, std::string::npos)                                                            \
        << "raw byte " << std::hex                                                              \
        << (at < checked.size() ? int(static_cast<unsigned char>(checked[at])) : 0) << " in:\n" \
        << checked;                                                                             \
  } while (false)

TEST_F(CliTest, NoControlCharacterOfANameReachesAnyTextOutput) {
  const std::string folderName = "d\x1b[2J\xc2\x9b";
  const fs::path folder = drive.folder(folderName);
  std::set<std::string> names;
  for (const std::string& control : ControlCharacters()) {
    const std::string name = "f" + control + ".bak";
    drive.file(folderName + "/" + name, 1);
    names.insert(name);
  }
  ASSERT_EQ(names.size(), 65u);
  const std::string target = side.path("t\x1b]0;owned\x07").string();

  const Outcome rows = run({"clean", "--dir", folder.string()});
  ASSERT_EQ(rows.status, 0) << rows.err;
  EXPECT_TERMINAL_SAFE(rows.out, true);
  EXPECT_TERMINAL_SAFE(rows.err, false);
  const auto lines = this->lines(rows.out);
  ASSERT_EQ(lines.size(), names.size());
  // One "?" per control character, in every field that holds the name.
  for (const std::string& line : lines) {
    const auto fields = fieldsOf(line);
    ASSERT_EQ(fields.size(), 5u) << line;
    EXPECT_EQ(fields[0], "f?.bak");
    EXPECT_EQ(fields[4], drive.root().string() + "/d?[2J?/f?.bak");
  }

  struct Run {
    std::vector<std::string> arguments;
    int status;
    std::string says;  // one line of standard error, control characters shown as "?"
  } runs[] = {
      {{"clean", "--dir", folder.string(), "--delete", "--dry-run"},
       0,
       "would delete: " + drive.root().string() + "/d?[2J?/f?.bak"},
      {{"clean", "--dir", folder.string(), "--move", target, "--dry-run"},
       0,
       "-> " + side.root().string() + "/t?]0;owned?"},
      // Read-only files that may not lose the bit: every delete fails and is reported.
      {{"clean", "--dir", folder.string(), "--delete"}, 1, "failed: "},
      {{"clean", "--dir", folder.string(), "--move", folder.string()},
       2,
       "folder being searched: " + folder.parent_path().string() + "/d?[2J?"},
      {{"clean", "--dir", folder.string() + "/gone\x1b[31m"}, 2, "/gone?[31m"},
      {{"clean", "--dir", folder.string(), "--groups", "1\x1b\xc2\x85"}, 2, "1??"},
  };
  for (const Run& r : runs) {
    if (r.status == 1) {
      for (const std::string& name : names) drive.setReadOnly(folderName + "/" + name);
      writeSettings("[ZodeRarodev]\nDestroy ReadOnly Attribute=0\n");
    }
    SCOPED_TRACE(testing::PrintToString(r.arguments));
    const Outcome outcome = run(r.arguments);
    EXPECT_EQ(outcome.status, r.status) << outcome.err;
    EXPECT_TERMINAL_SAFE(outcome.out, true);
    EXPECT_TERMINAL_SAFE(outcome.err, false);
    EXPECT_NE(outcome.err.find(r.says), std::string::npos) << outcome.err;
  }
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 65);

  // A refused drive map and settings file are named with their folder's path.
  const fs::path system = side.folder("s\x1b[8m\xc2\x9d");
  fs::copy_file(side.path("system/drives.map"), system / "drives.map");
  ::chmod((system / "drives.map").c_str(), 0666);
  systemDir = system.string();
  std::ofstream(system / "Quarl95v42.ini") << "[ZodeRarodev]\n";
  ::chmod((system / "Quarl95v42.ini").c_str(), 0666);
  const std::string shown = side.root().string() + "/s?[8m?/";
  const Outcome refused = run({"clean", "--dir", folder.string(), "--delete"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_TERMINAL_SAFE(refused.err, false);
  EXPECT_NE(refused.err.find(shown + "drives.map"), std::string::npos) << refused.err;
  // A listing goes on (on the machine's own drives) and loads the settings, whose error box
  // is written to standard error.
  const Outcome listed = run({"clean", "--dir", folder.string()});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_TERMINAL_SAFE(listed.out, true);
  EXPECT_TERMINAL_SAFE(listed.err, false);
  EXPECT_NE(listed.err.find(shown + "Quarl95v42.ini mohou zapisovat i jiní uživatelé. Platí"),
            std::string::npos)
      << "the box's own line break is a blank: " << listed.err;
}

TEST_F(CliTest, JsonKeepsEveryNameExactAndEscaped) {
  const fs::path folder = drive.folder("d");
  for (const std::string& control : ControlCharacters()) drive.file("d/f" + control + ".bak", 1);
  const Outcome json = run({"clean", "--dir", folder.string(), "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_TERMINAL_SAFE(json.out, false);
  EXPECT_NE(json.out.find("\"name\": \"f\\u001b.bak\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"name\": \"f\\u009b.bak\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"name\": \"f\\udc9b.bak\""), std::string::npos) << json.out;
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  // Decoded, the names are byte for byte those of the folder.
  std::ofstream(side.path("rows.json")) << json.out;
  const std::string check =
      "python3 -c 'import json,os,sys; rows=json.load(open(sys.argv[1])); "
      "names=sorted(r[\"name\"].encode(\"utf-8\",\"surrogateescape\") for r in rows); "
      "sys.exit(names!=sorted(os.listdir(sys.argv[2].encode())))' " +
      side.path("rows.json").string() + " " + folder.string();
  EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST(TerminalProgress, ShowsControlCharactersOfAFolderAsQuestionMarks) {
  std::string path = "/srv/";
  for (const std::string& control : ControlCharacters()) path += control;
  std::FILE* out = std::tmpfile();
  long long now = 0;
  {
    cli::TerminalProgress progress(
        out, true, [&] { return now; }, [] { return 500; });
    progress.setLabel1("Hledám soubory, moment...");
    progress.showBox();
    now += 100;
    progress.setLabel2("c:\\a\x1b[2J\\");
    now += 100;
    progress.folderWalked({1, 2, 3}, path);
  }
  std::fflush(out);
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  EXPECT_TERMINAL_SAFE(text, false);
  EXPECT_NE(text.find("c:\\a?[2J\\"), std::string::npos) << text;
  EXPECT_NE(text.find("1/2 folders, 3 files: /srv/" + std::string(65, '?')), std::string::npos)
      << text;
}

}  // namespace
