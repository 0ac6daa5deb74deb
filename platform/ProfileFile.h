#pragma once
// Profile (INI) files with the Windows private-profile behaviour: case-insensitive sections
// and keys, the first of duplicates wins, quotes around a value dropped, values cut at 2047
// characters, untouched lines kept byte for byte, atomic replacement on every save.
//
// The file is read and written through platform/OwnFiles.h: a file or folder that another
// user could have written is not read (the file reads as empty and status() says Refused),
// nothing is written through someone else's link, and reading is bounded (a longer line or
// file is cut, overLimit() says so). Reading, every lookup and every change take time in
// proportion to the file's size at most once: lines that are neither sections nor keys are
// kept as one run of untouched text, and sections and keys are found through an index.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Environment.h"
#include "platform/OwnFiles.h"

namespace platform {

class ProfileFile {
 public:
  enum Status { Missing, Read, Refused };

  // Reads the file at `path` (native). A missing, unreadable or refused file reads as empty.
  explicit ProfileFile(std::string path);
  // The file at `path` as `read` found it (readOwnTextWithin: read elsewhere, under a
  // deadline).
  ProfileFile(std::string path, OwnText read);

  const std::string& path() const { return path_; }
  Status status() const { return status_; }
  // Why the file was refused (Refused only): one Czech sentence naming the path.
  const std::string& refusal() const { return refusal_; }
  // The file held a line or was longer than the readers' limits; only the part within the
  // limits was read.
  bool overLimit() const { return overLimit_; }

  // The value of `key` in `section`, or `defaultValue` without its trailing blanks when
  // either is missing.
  std::string getString(const std::string& section, const std::string& key,
                        const std::string& defaultValue) const;
  // The same without the cut at 2047 characters: the whole value (a line is at most
  // kMaxLineBytes long). For lists of folders or masks, where a cut entry would name another.
  std::string getWholeString(const std::string& section, const std::string& key,
                             const std::string& defaultValue) const;

  // Sets the value in memory: replaces the key's line, or adds the key after the last key
  // line of its section, or adds the section at the end of the file.
  void setString(const std::string& section, const std::string& key, const std::string& value);

  // Forgets everything read, as if the file had been missing.
  void clear();

  // Writes the whole file (temporary file beside it, then rename). A new file is readable
  // by its owner only. When `keepOldAs` is given, the file it replaces stays beside it
  // under that name. False when it cannot be written or is refused (a file or link of
  // another user in the way, a folder that is not the user's own), and when the file was
  // refused or over the limits at reading and no `keepOldAs` is given, since the save would
  // lose what was not read.
  bool save(const std::string& keepOldAs = {}) const;

 private:
  enum class Kind : std::uint8_t { Other, Section, Key };
  enum class Ending : std::uint8_t { None, Lf, CrLf, Cr, File };  // File: the file's own
  struct Line {
    // The text is content_[offset, offset + length) until the line is changed; then `own`.
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string own;
    bool changed = false;
    Ending ending = Ending::None;
    Kind kind = Kind::Other;
    std::size_t next = kNoLine;  // the following line in file order
  };
  static constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

  std::string text(const Line& line) const;
  void parse();
  void link(std::size_t after, Line line);  // adds a line after `after` (kNoLine: at the end)
  std::size_t findKey(std::size_t sectionLine, const std::string& lowerKey) const;

  std::string path_;
  Status status_ = Missing;
  std::string refusal_;
  bool overLimit_ = false;
  std::string content_;            // the text as read
  std::vector<Line> lines_;        // in reading order, added lines at the end
  std::size_t first_ = kNoLine;    // first line in file order
  std::size_t last_ = kNoLine;     // last line in file order
  std::string lineEnding_ = "\n";  // the file's first line ending; new lines use it
  // Lower-cased section name -> its first header line; (section line, lower-cased key) ->
  // the key's first line in that section; section line -> its last key line.
  std::unordered_map<std::string, std::size_t> sections_;
  std::unordered_map<std::string, std::size_t> keys_;
  std::unordered_map<std::size_t, std::size_t> lastKey_;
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
