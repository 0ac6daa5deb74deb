// The profile-file reader on any bytes: reading, lookups, a change and a save never crash,
// and a value set and saved reads back the same.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/ProfileFile.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/tarnwick-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) abort();
    return std::string(made);
  }();
  return folder;
}

// A section or key name the file format can hold: no line breaks, brackets or "=".
std::string Name(const std::string& text) {
  std::string name;
  for (char c : text)
    if (c != '\n' && c != '\r' && c != '[' && c != ']' && c != '=' && c != ';' && c != '\0')
      name += c;
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.erase(0, 1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = Folder() + "/Quarl95v42.ini";
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }

  platform::ProfileFile profile(path);
  // Names taken from the input itself, so that lookups hit what the file holds.
  const std::size_t cut = text.find('\n');
  const std::string section = Name(text.substr(0, std::min<std::size_t>(cut, 40)));
  const std::string key = Name(text.substr(cut == std::string::npos ? 0 : cut + 1, 20));
  (void)profile.getString(section, key, "default");
  (void)profile.getString("Config", "Menu Style", "2");

  if (section.empty() || key.empty()) return 0;
  profile.setString(section, key, "value");
  if (!profile.save()) return 0;
  platform::ProfileFile again(path);
  if (again.getString(section, key, "missing") != "value" && !again.overLimit()) abort();
  return 0;
}
