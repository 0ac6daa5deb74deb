#pragma once
// Profile (INI) files with the Windows private-profile behaviour: case-insensitive sections
// and keys, the first of duplicates wins, quotes around a value dropped, values cut at 2047
// characters, untouched lines kept byte for byte, atomic replacement on every save.

#include <string>
#include <vector>

#include "platform/Environment.h"

namespace platform {

class ProfileFile {
 public:
  // Reads the file at `path` (native). A missing or unreadable file reads as empty.
  explicit ProfileFile(std::string path);

  const std::string& path() const { return path_; }

  // The value of `key` in `section`, or `defaultValue` when either is missing.
  std::string getString(const std::string& section, const std::string& key,
                        const std::string& defaultValue) const;

  // Sets the value in memory: replaces the key's line, or adds the key after the last key
  // line of its section, or adds the section at the end of the file.
  void setString(const std::string& section, const std::string& key, const std::string& value);

  // Writes the whole file (temporary file beside it, then rename). False when it cannot.
  bool save() const;

 private:
  // What a line means for lookups; rebuilt lazily after lines are inserted.
  struct LineInfo {
    enum Kind { Other, Section, Key } kind = Other;
    std::string name;  // section or key name, trimmed and lower-cased (a to z)
  };
  void index() const;
  // Line of the first section of this name (lower-cased), or -1.
  long findSection(const std::string& lowerSection) const;
  // Line of the first key of this name inside the section starting at `sectionLine`, or -1.
  long findKey(long sectionLine, const std::string& lowerKey) const;

  std::string path_;
  std::vector<std::string> lines_;  // without line endings
  std::string lineEnding_ = "\n";
  // Each line's own ending as read ("\r\n", "\n", "\r", or "" for a last line without
  // one), so untouched lines are written back byte for byte; added lines use lineEnding_.
  std::vector<std::string> endings_;
  mutable std::vector<LineInfo> info_;
  mutable bool indexed_ = false;
};

// A bare file name (no '/') names a file in the system directory; a path is used as it is.
std::string profileFilePath(Environment& environment, const std::string& fileName);

// One-call forms of GetPrivateProfileString and WritePrivateProfileString.
std::string getPrivateProfileString(Environment& environment, const std::string& section,
                                    const std::string& key, const std::string& defaultValue,
                                    const std::string& fileName);
bool writePrivateProfileString(Environment& environment, const std::string& section,
                               const std::string& key, const std::string& value,
                               const std::string& fileName);

}  // namespace platform
