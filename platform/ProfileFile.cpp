/*
 * Reads a profile file through readOwnText, splits it once into Line records and answers lookups
 * and changes from indexes instead of rescanning the text. Lines live in lines_ in the order they
 * were created and are threaded into file order through `next`, from first_ to last_, so a line
 * added in the middle never moves the others. sections_, keys_ and lastKey_ hold line indexes into
 * lines_, which stay valid because lines are only appended. save walks the thread and joins
 * untouched slices of content_ with the text of changed lines.
 */
#include "platform/ProfileFile.h"

#include "platform/AsciiCase.h"
#include "platform/OwnFiles.h"
#include "platform/Utf8Cut.h"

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

// Trimmed bounds of content[begin, end).
void trimBounds(const std::string& content, std::size_t& begin, std::size_t& end) {
  while (begin < end && isBlank(content[begin])) ++begin;
  while (end > begin && isBlank(content[end - 1])) --end;
}

// Indexed by the first four Ending values in their order; Ending::File has no entry, so callers
// turn it into lineEnding_ before they get here.
const char* endingText(int ending) {
  static const char* const texts[] = {"", "\n", "\r\n", "\r"};
  return texts[ending];
}

std::string keyIndex(std::size_t sectionLine, const std::string& lowerKey) {
  return std::to_string(sectionLine) + '\x01' + lowerKey;
}

}  // namespace

// The other constructor takes its own copy of `path`, so reading from `path` here is unaffected by
// the move into path_.
ProfileFile::ProfileFile(std::string path) : ProfileFile(path, readOwnText(path)) {}

// A refused or missing file leaves no lines, so every lookup returns its default and a first
// setString starts an empty file.
ProfileFile::ProfileFile(std::string path, OwnText file) : path_(std::move(path)) {
  if (file.status == OwnText::Refused) {
    status_ = Refused;
    refusal_ = std::move(file.refusal);
    return;
  }
  if (file.status == OwnText::Missing) return;
  status_ = Read;
  overLimit_ = file.overLimit;
  content_ = std::move(file.text);
  parse();
}

std::string ProfileFile::text(const Line& line) const {
  return line.changed ? line.own : content_.substr(line.offset, line.length);
}

// The successor is read before push_back and lines_ is indexed afresh after it, because the push
// can move the vector's elements. An `after` still equal to kNoLine means the list is empty, and
// the line becomes first_.
void ProfileFile::link(std::size_t after, Line line) {
  const std::size_t index = lines_.size();
  if (after == kNoLine) after = last_;
  line.next = after == kNoLine ? first_ : lines_[after].next;
  lines_.push_back(std::move(line));
  if (after == kNoLine) {
    first_ = index;
  } else {
    lines_[after].next = index;
  }
  if (lines_[index].next == kNoLine) last_ = index;
}

// The first line break found fixes lineEnding_: "a\r\nb\nc" gives "\r\n". A file with no line
// break keeps "\n".
void ProfileFile::parse() {
  bool endingChosen = false;
  std::size_t section = kNoLine;  // the section the current lines belong to, when it counts
  std::size_t start = 0;
  while (start < content_.size()) {
    // One line and its ending.
    std::size_t stop = start;
    while (stop < content_.size() && content_[stop] != '\n' && content_[stop] != '\r') ++stop;
    // Only a last line without a break ends in None; a lone "\r" counts as a line break of its
    // own.
    Ending ending = Ending::None;
    std::size_t next = stop;
    if (stop < content_.size()) {
      if (content_[stop] == '\r' && stop + 1 < content_.size() && content_[stop + 1] == '\n') {
        ending = Ending::CrLf;
        next = stop + 2;
      } else {
        ending = content_[stop] == '\n' ? Ending::Lf : Ending::Cr;
        next = stop + 1;
      }
      if (!endingChosen) {
        lineEnding_ = endingText(static_cast<int>(ending));
        endingChosen = true;
      }
    }

    // What the line means.
    std::size_t begin = start, end = stop;
    trimBounds(content_, begin, end);
    Kind kind = Kind::Other;
    std::string name;
    // Blank lines and lines beginning with ';' stay Other.
    if (begin < end && content_[begin] != ';') {
      std::size_t close = std::string::npos;
      // The last ']' on the line closes the header, and the opening '[' itself is never taken as
      // it: "[x] note" names section "x", and "[a]b]" names "a]b".
      if (content_[begin] == '[') {
        for (std::size_t i = end; i > begin + 1 && close == std::string::npos; --i)
          if (content_[i - 1] == ']') close = i - 1;
      }
      if (close != std::string::npos) {
        std::size_t nameBegin = begin + 1, nameEnd = close;
        trimBounds(content_, nameBegin, nameEnd);
        kind = Kind::Section;
        name = LowerAscii(content_.substr(nameBegin, nameEnd - nameBegin));
      } else {
        // "[" without "]" is no section header; it may still be a key line.
        std::size_t equals = begin;
        while (equals < end && content_[equals] != '=') ++equals;
        // Only the first '=' splits the line; a line without one is Other, and "=v" makes a key
        // with an empty name.
        if (equals < end) {
          std::size_t keyEnd = equals;
          std::size_t keyBegin = begin;
          trimBounds(content_, keyBegin, keyEnd);
          kind = Kind::Key;
          name = LowerAscii(content_.substr(keyBegin, keyEnd - keyBegin));
        }
      }
    }

    // The stretch keeps the offset of its first line and ends at this line's end, so the breaks
    // between its lines are part of its slice and only its last ending is stored apart.
    if (kind == Kind::Other && last_ != kNoLine && lines_[last_].kind == Kind::Other) {
      // Runs of comments, blank lines and other text stay one untouched stretch.
      Line& run = lines_[last_];
      run.length = stop - run.offset;
      run.ending = ending;
    } else {
      Line line;
      line.offset = start;
      line.length = stop - start;
      line.ending = ending;
      line.kind = kind;
      link(kNoLine, std::move(line));
      const std::size_t index = last_;
      if (kind == Kind::Section) {
        // Only the first section of a name counts; lines below a later one are not its keys.
        section = sections_.emplace(name, index).second ? index : kNoLine;
      } else if (kind == Kind::Key && section != kNoLine) {
        // emplace keeps a key's first line, while lastKey_ follows every key line, duplicates
        // included, so an added key goes after the last of them.
        keys_.emplace(keyIndex(section, name), index);
        lastKey_[section] = index;
      }
    }
    start = next;
  }
}

std::size_t ProfileFile::findKey(std::size_t sectionLine, const std::string& lowerKey) const {
  const auto found = keys_.find(keyIndex(sectionLine, lowerKey));
  return found == keys_.end() ? kNoLine : found->second;
}

std::string ProfileFile::getString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const {
  return CutUtf8(getWholeString(section, key, defaultValue), kMaxValueLength);
}

// Section and key are trimmed and lower-cased like the parsed names, so " Main " finds "[main]".
std::string ProfileFile::getWholeString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue) const {
  // A default comes back without its trailing blanks, as the platform's reader gives it.
  auto fallback = [&defaultValue] {
    std::size_t end = defaultValue.size();
    while (end > 0 && isBlank(defaultValue[end - 1])) --end;
    return defaultValue.substr(0, end);
  };
  const auto sectionLine = sections_.find(LowerAscii(trim(section)));
  if (sectionLine == sections_.end()) return fallback();
  const std::size_t keyLine = findKey(sectionLine->second, LowerAscii(trim(key)));
  if (keyLine == kNoLine) return fallback();
  const std::string line = text(lines_[keyLine]);
  // Every Key line holds an '=', whether parsed or built by setString. One pair of matching quotes
  // is dropped: 'x' gives x, while "x' is kept as it is.
  std::string value = trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

// Names are trimmed, but the value only has its line breaks replaced, so leading or trailing
// blanks in it are written as given.
void ProfileFile::setString(const std::string& section, const std::string& key,
                            const std::string& value) {
  const std::string sectionName = oneLine(trim(section));
  const std::string keyName = oneLine(trim(key));
  const std::string lowerKey = LowerAscii(keyName);
  const std::string valueText = oneLine(value);

  // Ending::File lets save give the line the file's own ending.
  auto newLine = [&](Kind kind, std::string content) {
    Line line;
    line.own = std::move(content);
    line.changed = true;
    line.ending = Ending::File;
    line.kind = kind;
    return line;
  };

  const auto found = sections_.find(LowerAscii(sectionName));
  if (found == sections_.end()) {
    link(kNoLine, newLine(Kind::Section, "[" + sectionName + "]"));
    const std::size_t header = last_;
    sections_.emplace(LowerAscii(sectionName), header);
    link(kNoLine, newLine(Kind::Key, keyName + "=" + valueText));
    keys_.emplace(keyIndex(header, lowerKey), last_);
    lastKey_[header] = last_;
    return;
  }

  const std::size_t header = found->second;
  const std::size_t keyLine = findKey(header, lowerKey);
  if (keyLine != kNoLine) {
    Line& line = lines_[keyLine];
    const std::string stripped = trim(text(line));
    const std::size_t equals = stripped.find('=');
    // An unchanged value leaves its line exactly as it is.
    if (trim(stripped.substr(equals + 1)) == valueText) return;
    // The key keeps its spelling from the file; blanks around it and around '=' are dropped, and
    // the line keeps its old ending.
    line.own = trim(stripped.substr(0, equals)) + "=" + valueText;
    line.changed = true;
    return;
  }

  // A new key goes right after the last key line of its section (or after its header).
  const auto lastKey = lastKey_.find(header);
  const std::size_t after = lastKey == lastKey_.end() ? header : lastKey->second;
  link(after, newLine(Kind::Key, keyName + "=" + valueText));
  // link threaded the new line directly after `after`, so it is that line's successor.
  const std::size_t added = lines_[after].next;
  keys_.emplace(keyIndex(header, lowerKey), added);
  lastKey_[header] = added;
}

// Status, refusal and the over-limit flag are left as read, so save's check still sees them.
void ProfileFile::clear() {
  content_.clear();
  lines_.clear();
  sections_.clear();
  keys_.clear();
  lastKey_.clear();
  first_ = last_ = kNoLine;
  lineEnding_ = "\n";
}

bool ProfileFile::save(const std::string& keepOldAs) const {
  // What was not read (refused, or beyond the limits) would be lost by a save; only a caller
  // that keeps the old file beside may replace it.
  if ((status_ == Refused || overLimit_) && keepOldAs.empty()) return false;
  std::string content;
  content.reserve(content_.size() + 4096);
  for (std::size_t i = first_; i != kNoLine; i = lines_[i].next) {
    const Line& line = lines_[i];
    if (line.changed)
      content += line.own;
    else
      content.append(content_, line.offset, line.length);
    // A last line without its ending gets one once another line follows it.
    if (line.ending == Ending::File || (line.ending == Ending::None && line.next != kNoLine))
      content += lineEnding_;
    else
      content += endingText(static_cast<int>(line.ending));
  }
  std::string refusal;
  // The refusal text is dropped; the caller only learns true or false.
  return writeOwnFile(path_, content, 0600, refusal, keepOldAs);
}

std::string profileFilePath(Environment& environment, const std::string& fileName) {
  // Any '/' makes it a path, so "sub/x.ini" is used as it stands and not put into the system
  // directory.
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
  // A refused or over-limit file makes save return false, and then nothing is written.
  ProfileFile file(profileFilePath(environment, fileName));
  file.setString(section, key, value);
  return file.save();
}

}  // namespace platform
