/*
 * Checks that the line built for notepad gives back the path unchanged, whatever blanks, quotes or
 * trailing backslashes it holds, once the 12-character "notepad.exe " is cut off and the rest is
 * split as arguments.
 */
#include <gtest/gtest.h>

#include "cleaner/OpenCommands.h"
#include "platform/linux/CommandLine.h"

namespace {

// Whatever the name, the editor receives exactly one argument: the path itself.
TEST(NotepadCommandLine, SplitsBackIntoExactlyThePath) {
  for (const std::string path :
       {"/home/a/plain.txt", "/home/a/with blank.txt", "/home/a/say \"hi\".txt",
        "/home/a/back\\slash\"q", "/home/a/ends\\"}) {
    const std::string line = cleaner::NotepadCommandLine(path);
    ASSERT_EQ(line.rfind("notepad.exe ", 0), 0u);
    EXPECT_EQ(platform::native::splitArguments(line.substr(12)), std::vector<std::string>{path})
        << line;
  }
  EXPECT_EQ(cleaner::NotepadCommandLine("/a b.txt"), "notepad.exe \"/a b.txt\"");
}

}  // namespace
