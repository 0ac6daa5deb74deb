#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/fake/FakePlatform.h"
#include "support/QtApplication.h"
#include "support/TempTree.h"
#include "ui/SessionEnd.h"

namespace {

// What `write` puts on standard error.
template <class Write>
std::string StandardErrorOf(Write&& write) {
  testsupport::TempTree tree;
  const std::string file = tree.path("errors").string();
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ::dup2(fd, STDERR_FILENO);
  ::close(fd);
  write();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::string text;
  if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
    std::fclose(in);
  }
  return text;
}

// Once the session has ended, a box goes to standard error, which may be the terminal the
// program was started from: a file name in it (a delete run's question names another user's
// file) sends the terminal no control character, and the box stays one line.
TEST(SessionBoxes, AfterTheEndABoxIsOneTerminalSafeLineOnStandardError) {
  testsupport::EnsureApplication();
  platform::fake::ScriptedMessageBoxes real;
  SessionBoxes boxes(real);
  boxes.sessionEnded();
  const std::string said = StandardErrorOf([&] {
    EXPECT_EQ(
        boxes.messageBox("TCleanResult", "Smazat soubor\r\nc:\\tmp\\x\x1b]0;owned\x07\xc2\x9b.tmp?",
                         "Dotaz\x1b[2J", platform::MB_YESNO | platform::MB_ICONQUESTION),
        platform::IDNO);
  });
  EXPECT_TRUE(real.shown.empty());
  EXPECT_EQ(said, "Dotaz?[2J: Smazat soubor c:\\tmp\\x?]0;owned??.tmp?\n");
}

}  // namespace
