#pragma once
// Runs the desktop trash's command-line tools (trash-list, trash-restore) the way a user would,
// so tests see what other trash tools see of what the program trashed. Their home trash is the
// one under the given HOME and XDG_DATA_HOME.

#include <unistd.h>

#include <cstdio>
#include <string>

namespace trashcli {

inline bool Available() {
  return ::access("/usr/bin/trash-list", X_OK) == 0 &&
         ::access("/usr/bin/trash-restore", X_OK) == 0;
}

inline std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs `command` (a shell command line) with the trash of `home` and `dataHome`, in `cwd`;
// returns what it printed on standard output and standard error.
inline std::string Run(const std::string& home, const std::string& dataHome,
                       const std::string& command, const std::string& cwd = "/") {
  const std::string line = "cd " + Quoted(cwd) + " && export HOME=" + Quoted(home) +
                           " XDG_DATA_HOME=" + Quoted(dataHome) + " && " + command + " 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(line.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      output.append(buffer, got);
    ::pclose(pipe);
  }
  return output;
}

inline std::string List(const std::string& home, const std::string& dataHome) {
  return Run(home, dataHome, "trash-list");
}

// Restores the trashed file whose original path is `path`, the only one trashed from its
// folder: the tool offers what was trashed from the current folder, and the answer 0 takes
// the first.
inline std::string Restore(const std::string& home, const std::string& dataHome,
                           const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  return Run(home, dataHome, "echo 0 | trash-restore", folder);
}

}  // namespace trashcli

// Skips a test where the trash tools are not installed (scripts/setup.sh installs them).
#define NEEDS_TRASH_CLI() \
  if (!trashcli::Available()) GTEST_SKIP() << "trash-cli is not installed"
