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
  std::string path_;
  std::vector<std::string> lines_;  // without line endings
  std::string lineEnding_ = "\n";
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
