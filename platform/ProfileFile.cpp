#include "platform/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/AsciiCase.h"

namespace platform {
namespace {

constexpr std::size_t kMaxValueLength = 2047;  // what a 2048-character buffer holds

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string trim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// A line break inside a name or value would split one entry into several lines.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

// Cuts to at most `limit` bytes without splitting a UTF-8 sequence.
std::string cutText(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

bool readWholeFile(const std::string& path, std::string& content) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool writeAll(int fd, const std::string& content) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {
  std::string content;
  if (!readWholeFile(path_, content)) return;
  std::size_t start = 0;
  bool endingChosen = false;
  for (std::size_t i = 0; i < content.size(); ++i) {
    char c = content[i];
    if (c != '\n' && c != '\r') continue;
    std::string ending = (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
                             ? "\r\n"
                             : std::string(1, c);
    lines_.push_back(content.substr(start, i - start));
    endings_.push_back(ending);
    if (!endingChosen) {
      lineEnding_ = ending;
      endingChosen = true;
    }
    i += ending.size() - 1;
    start = i + 1;
  }
  if (start < content.size()) {
    lines_.push_back(content.substr(start));
    endings_.push_back("");
  }
}

void ProfileFile::index() const {
  if (indexed_) return;
  info_.assign(lines_.size(), LineInfo{});
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::string text = trim(lines_[i]);
    if (text.empty() || text[0] == ';') continue;
    if (text[0] == '[') {
      std::size_t close = text.rfind(']');
      if (close != std::string::npos) {
        info_[i] = {LineInfo::Section, LowerAscii(trim(text.substr(1, close - 1)))};
        continue;
      }
      // "[" without "]" is no section header; it may still be a key line.
    }
    std::size_t equals = text.find('=');
    if (equals == std::string::npos) continue;
    info_[i] = {LineInfo::Key, LowerAscii(trim(text.substr(0, equals)))};
  }
  indexed_ = true;
}

long ProfileFile::findSection(const std::string& lowerSection) const {
  index();
  for (std::size_t i = 0; i < info_.size(); ++i)
    if (info_[i].kind == LineInfo::Section && info_[i].name == lowerSection)
      return static_cast<long>(i);
  return -1;
}

long ProfileFile::findKey(long sectionLine, const std::string& lowerKey) const {
  index();
  for (std::size_t i = static_cast<std::size_t>(sectionLine) + 1; i < info_.size(); ++i) {
    if (info_[i].kind == LineInfo::Section) break;
    if (info_[i].kind == LineInfo::Key && info_[i].name == lowerKey) return static_cast<long>(i);
  }
  return -1;
}

std::string ProfileFile::getString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const {
  long sectionLine = findSection(LowerAscii(trim(section)));
  if (sectionLine < 0) return defaultValue;
  long keyLine = findKey(sectionLine, LowerAscii(trim(key)));
  if (keyLine < 0) return defaultValue;
  const std::string& line = lines_[static_cast<std::size_t>(keyLine)];
  std::string value = trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return cutText(value, kMaxValueLength);
}

void ProfileFile::setString(const std::string& section, const std::string& key,
                            const std::string& value) {
  const std::string sectionName = oneLine(trim(section));
  const std::string keyName = oneLine(trim(key));
  const std::string text = oneLine(value);
  const std::string newLine = keyName + "=" + text;

  long sectionLine = findSection(LowerAscii(sectionName));
  if (sectionLine < 0) {
    lines_.push_back("[" + sectionName + "]");
    endings_.push_back(lineEnding_);
    info_.push_back({LineInfo::Section, LowerAscii(sectionName)});
    lines_.push_back(newLine);
    endings_.push_back(lineEnding_);
    info_.push_back({LineInfo::Key, LowerAscii(keyName)});
    return;
  }

  long keyLine = findKey(sectionLine, LowerAscii(keyName));
  if (keyLine >= 0) {
    std::string& line = lines_[static_cast<std::size_t>(keyLine)];
    std::string stripped = trim(line);
    std::size_t equals = stripped.find('=');
    // An unchanged value leaves its line exactly as it is.
    if (trim(stripped.substr(equals + 1)) == text) return;
    line = trim(stripped.substr(0, equals)) + "=" + text;
    return;
  }

  // A new key goes right after the last key line of its section (or after its header).
  std::size_t insertAfter = static_cast<std::size_t>(sectionLine);
  for (std::size_t i = insertAfter + 1; i < info_.size(); ++i) {
    if (info_[i].kind == LineInfo::Section) break;
    if (info_[i].kind == LineInfo::Key) insertAfter = i;
  }
  const auto at = static_cast<std::ptrdiff_t>(insertAfter + 1);
  lines_.insert(lines_.begin() + at, newLine);
  endings_.insert(endings_.begin() + at, lineEnding_);
  info_.insert(info_.begin() + at, LineInfo{LineInfo::Key, LowerAscii(keyName)});
}

bool ProfileFile::save() const {
  namespace fs = std::filesystem;
  std::error_code error;

  // Write through a symbolic link to the file it names, so the link survives the rename. The
  // settings live in a folder every user may write to, so a link that someone else placed
  // there is never followed: it could aim the save at any file the program may write.
  fs::path target(path_);
  if (fs::is_symlink(target, error)) {
    struct stat link {};
    if (::lstat(target.c_str(), &link) != 0 || link.st_uid != ::geteuid()) return false;
    target = fs::canonical(target, error);
    if (error) return false;
  }

  mode_t mode = 0;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) return false;
    // A read-only file (owner's write bit clear) is never replaced, not even by root.
    if (!(existing.st_mode & S_IWUSR) || ::access(target.c_str(), W_OK) != 0) return false;
    mode = existing.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  std::string content;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    content += lines_[i];
    // A last line without its ending gets one once another line follows it.
    content += (endings_[i].empty() && i + 1 < lines_.size()) ? lineEnding_ : endings_[i];
  }

  fs::path directory = target.parent_path();
  if (directory.empty()) directory = ".";
  std::string temporary = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool written = writeAll(fd, content) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  written = (::close(fd) == 0) && written;
  if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::string profileFilePath(Environment& environment, const std::string& fileName) {
  if (fileName.find('/') != std::string::npos) return fileName;
  return environment.systemDirectory() + "/" + fileName;
}

std::string getPrivateProfileString(Environment& environment, const std::string& section,
                                    const std::string& key, const std::string& defaultValue,
                                    const std::string& fileName) {
  return ProfileFile(profileFilePath(environment, fileName)).getString(section, key, defaultValue);
}

bool writePrivateProfileString(Environment& environment, const std::string& section,
                               const std::string& key, const std::string& value,
                               const std::string& fileName) {
  ProfileFile file(profileFilePath(environment, fileName));
  file.setString(section, key, value);
  return file.save();
}

}  // namespace platform
