#include "platform/linux/LinuxAutostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/linux/CommandLine.h"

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
  for (char c : out) escaped += c == '%' ? std::string("%%") : std::string(1, c);
  return escaped;
}

}  // namespace

std::string desktopExecLine(const std::string& commandLine) {
  const SplitCommand split = splitProgram(commandLine, [](const std::string& candidate) {
    struct stat info {};
    return stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  });
  std::string line = quoteWord(split.program);
  for (const std::string& word : splitArguments(split.arguments)) line += " " + quoteWord(word);
  // The value as a whole is a desktop-entry string, where '\' is itself escaped.
  std::string value;
  for (char c : line) value += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return value;
}

LinuxAutostart::LinuxAutostart() {
  const char* system = std::getenv("TARNWICK95_SYSTEM_DIR");
  createFolder_ = system && *system;
  path_ = createFolder_ ? (fs::path(system) / "autostart" / "tarnwick95.desktop").string()
                        : std::string("/etc/xdg/autostart/tarnwick95.desktop");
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
  const std::string text = desktopEntryText(commandLine);
  // An entry that already says exactly this needs no write: the installer or an
  // administrator may have put it into a folder only root can write to.
  {
    std::ifstream in(path_, std::ios::binary);
    std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.good() || in.eof())
      if (current == text) return true;
  }

  std::error_code error;
  const fs::path path(path_);
  if (createFolder_) fs::create_directories(path.parent_path(), error);
  // A fresh temporary name (never an existing file or link) beside the entry, then rename.
  std::string temporary = (path.parent_path() / ".tarnwick95.desktop.XXXXXX").string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  const bool written = ::fchmod(fd, 0644) == 0 &&
                       ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (::close(fd) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool LinuxAutostart::remove() {
  std::error_code error;
  fs::remove(path_, error);
  return !exists();
}

bool LinuxAutostart::exists() {
  std::error_code error;
  return fs::exists(path_, error);
}

}  // namespace platform::native
