/*
 * Builds the XDG autostart desktop entry for a Windows-style command line, and writes, removes or
 * checks it. desktopExecLine splits the line into program and arguments, quotes each word, then
 * escapes backslashes for the entry's string value. desktopEntryText wraps that value in a fixed
 * entry. write, remove and exists each do their file work in a child process under deadline_, and
 * a run that misses the deadline yields false.
 */
#include "platform/linux/LinuxAutostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Deadline.h"
#include "platform/OwnFiles.h"
#include "platform/linux/CommandLine.h"
#include "platform/linux/LinuxEnvironment.h"

namespace platform::native {

namespace fs = std::filesystem;

namespace {

std::string quoteWord(const std::string& word) {
  static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string out;
  if (!word.empty() && word.find_first_of(reserved) == std::string::npos) {
    out = word;
  } else {
    out = "\"";
    for (char c : word) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
      out += c;
    }
    out += "\"";
  }
  // '%' starts a field code; a literal one is doubled.
  std::string escaped;
  // Doubling runs after quoting, so both bare and quoted words are covered: 50% becomes 50%%.
  for (char c : out) escaped += c == '%' ? std::string("%%") : std::string(1, c);
  return escaped;
}

}  // namespace

std::string desktopExecLine(const std::string& commandLine) {
  // A candidate counts as the program only when it names an existing regular file.
  const SplitCommand split = splitProgram(commandLine, [](const std::string& candidate) {
    struct stat info {};
    return stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  });
  std::string line = quoteWord(split.program);
  for (const std::string& word : splitArguments(split.arguments)) line += " " + quoteWord(word);
  // The value as a whole is a desktop-entry string, where '\' is itself escaped.
  std::string value;
  // A quoted \" thus becomes \\" in the value.
  for (char c : line) value += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return value;
}

LinuxAutostart::LinuxAutostart() : createFolder_(true) {
  const std::string folder =
      systemDirectoryOverridden() ? LinuxEnvironment().systemDirectory() : userConfigHome();
  path_ = folder + "/autostart/tarnwick95.desktop";
}

std::string desktopEntryText(const std::string& commandLine) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tarnwick95\n"
         "Exec=" +
         desktopExecLine(commandLine) +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool LinuxAutostart::write(const std::string& commandLine) {
  return RunInChildWithDeadline(deadline_, [&] { return writeNow(commandLine); }).value_or(false);
}

bool LinuxAutostart::writeNow(const std::string& commandLine) {
  const std::string text = desktopEntryText(commandLine);
  // An entry that already says exactly this needs no write.
  const OwnText current = readOwnText(path_);
  // A read that was cut off (overLimit) never counts as a match, so the file is rewritten.
  if (current.status == OwnText::Read && !current.overLimit && current.text == text) return true;

  if (createFolder_) createPrivateFolder(fs::path(path_).parent_path().string());
  std::string refusal;
  return writeOwnFile(path_, text, 0644, refusal);
}

bool LinuxAutostart::remove() {
  return RunInChildWithDeadline(deadline_,
                                [this] {
                                  struct stat info {};
                                  // True only when the removal succeeds and lstat then finds
                                  // nothing at the path.
                                  return removeOwnFile(path_) && ::lstat(path_.c_str(), &info) != 0;
                                })
      .value_or(false);
}

bool LinuxAutostart::exists() {
  return RunInChildWithDeadline(deadline_,
                                [this] {
                                  struct stat info {};
                                  // lstat does not follow links, so a dangling link still counts
                                  // as an existing entry.
                                  return ::lstat(path_.c_str(), &info) == 0;
                                })
      .value_or(false);
}

}  // namespace platform::native
