#include "platform/linux/LinuxEnvironment.h"

#include <locale.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/OwnFiles.h"
#include "platform/linux/ProcessStart.h"

namespace platform::native {

namespace {

// How long the help opener is watched for a report that nothing could show the page.
constexpr int kHelpOpenerWait = 1500;

std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string fromVariable(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return withoutTrailingSlash(value && *value ? value : fallback);
}

// The user's time locale, made once; "C" when the environment names none that exists.
locale_t timeLocale() {
  static const locale_t locale = [] {
    locale_t made = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    return made ? made : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  }();
  return locale;
}

std::string formatTime(std::time_t when, const char* format) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[128];
  const std::size_t length = strftime_l(text, sizeof text, format, &local, timeLocale());
  return std::string(text, length);
}

}  // namespace

std::string LinuxEnvironment::programPath() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::string userHome() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return withoutTrailingSlash(home);
  const passwd* entry = ::getpwuid(::geteuid());
  if (entry && entry->pw_dir && entry->pw_dir[0] == '/') return withoutTrailingSlash(entry->pw_dir);
  return "/nonexistent";
}

std::string userConfigHome() {
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return withoutTrailingSlash(config);
  return userHome() + "/.config";
}

bool systemDirectoryOverridden() {
  const char* value = std::getenv("TARNWICK95_SYSTEM_DIR");
  return value && *value;
}

std::string machineDriveMapFile() {
  return systemDirectoryOverridden() ? std::string() : std::string("/etc/tarnwick95/drives.map");
}

std::string LinuxEnvironment::systemDirectory() {
  if (systemDirectoryOverridden()) return fromVariable("TARNWICK95_SYSTEM_DIR", "");
  // Only named here: the folder may lie on a mount that no longer answers, and every use of
  // it runs under a deadline. The settings save makes it (private) when it is missing.
  return userConfigHome() + "/tarnwick95";
}

std::string LinuxEnvironment::tempDirectory() { return fromVariable("TMPDIR", "/tmp"); }

std::string LinuxEnvironment::currentDirectory() {
  std::error_code error;
  const auto path = std::filesystem::current_path(error);
  return error ? std::string("/") : withoutTrailingSlash(path.string());
}

std::string LinuxEnvironment::homeDirectory() { return userHome(); }

std::string LinuxEnvironment::shortDateText(std::time_t when) { return formatTime(when, "%x"); }

std::string LinuxEnvironment::timeText(std::time_t when) { return formatTime(when, "%X"); }

std::string findHelpPage(const std::vector<std::string>& folders) {
  for (const auto& folder : folders) {
    struct stat info {};
    const std::string page = folder + "/index.html";
    if (stat(page.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return page;
  }
  return {};
}

std::string helpUrl(const std::string& page, int topic) {
  // A file URL: every byte outside the unreserved set and "/" is percent-encoded.
  std::string url = "file://";
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned char c : page) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  if (topic == kHelpOnHelpTopic) return url + "#help";
  if (topic > 0) return url + "#topic-" + std::to_string(topic);
  return url;
}

std::string LinuxEnvironment::helpFilePath() {
  // Installed pages lie in <prefix>/share; the build tree keeps a copy beside the program.
  const std::filesystem::path folder = std::filesystem::path(programPath()).parent_path();
  const std::string installed = (folder.parent_path() / "share" / "tarnwick95" / "help").string();
  const std::string page = findHelpPage({installed, (folder / "help").string()});
  return page.empty() ? installed + "/index.html" : page;
}

std::string LinuxEnvironment::helpPage(int topic) {
  const std::string page = helpFilePath();
  struct stat info {};
  if (stat(page.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return helpUrl(page, topic);
}

bool LinuxEnvironment::openHelp(int topic) {
  const std::string page = helpPage(topic);
  if (page.empty()) return false;
  const std::string opener = findProgram("xdg-open");
  if (opener.empty()) return false;
  // xdg-open tells within moments when no browser or viewer can show the page; one that
  // keeps running has handed the page on.
  return startAndWatch({opener, page}, kHelpOpenerWait) == 0;
}

}  // namespace platform::native
