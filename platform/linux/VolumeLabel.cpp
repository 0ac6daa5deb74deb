#include "platform/linux/VolumeLabel.h"

#include "platform/AsciiCase.h"
#include "platform/linux/ProcessStart.h"
#include "platform/linux/VolumeProbe.h"

namespace platform::native {

namespace {

enum class Unit { Bytes, Characters };

struct LabelRule {
  const char* fileSystems[3];
  std::size_t limit;
  Unit unit;
};

const LabelRule kRules[] = {
    {{"ext2", "ext3", "ext4"}, 16, Unit::Bytes},
    {{"vfat", "msdos", nullptr}, 11, Unit::Bytes},
    {{"exfat", nullptr, nullptr}, 15, Unit::Characters},
    {{"ntfs", "ntfs3", nullptr}, 128, Unit::Characters},
    {{"btrfs", nullptr, nullptr}, 255, Unit::Bytes},
    {{"xfs", nullptr, nullptr}, 12, Unit::Bytes},
};

const LabelRule* ruleFor(const std::string& fileSystem) {
  for (const LabelRule& rule : kRules)
    for (const char* name : rule.fileSystems)
      if (name && fileSystem == name) return &rule;
  return nullptr;
}

// The number of characters of valid UTF-8 without control characters; -1 otherwise.
long countCharacters(const std::string& text) {
  long count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || i + length > text.size()) return -1;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return -1;
    if (lead < 0x20 || lead == 0x7F) return -1;
    i += length;
  }
  return count;
}

// FAT keeps labels in upper case on many systems and pads them with blanks.
bool sameLabel(const std::string& fileSystem, std::string wanted, std::string found) {
  if (fileSystem == "vfat" || fileSystem == "msdos") {
    while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
    while (!found.empty() && found.back() == ' ') found.pop_back();
    for (char& c : wanted) c = UpperAsciiLetter(c);
    for (char& c : found) c = UpperAsciiLetter(c);
    return wanted == found;
  }
  return wanted == found;
}

}  // namespace

bool hasLabelTool(const std::string& fileSystem) { return ruleFor(fileSystem) != nullptr; }

bool labelFits(const std::string& fileSystem, const std::string& label) {
  const LabelRule* rule = ruleFor(fileSystem);
  if (!rule) return false;
  const long characters = countCharacters(label);
  if (characters < 0) return false;
  const std::size_t length =
      rule->unit == Unit::Bytes ? label.size() : static_cast<std::size_t>(characters);
  // xfs_admin is a shell script: it runs the label with eval between single quotes, and
  // splits its arguments at blanks. A quote would end the quoting (the rest would run as
  // a command); a blank makes it take a piece of the label for the device.
  if (rule->fileSystems[0] == std::string("xfs") && label.find_first_of("' ") != std::string::npos)
    return false;
  return length <= rule->limit;
}

std::vector<std::string> labelCommand(const LabelTarget& target, const std::string& label) {
  const std::string& type = target.fileSystem;
  // "--" ends the options of the tools that read options anywhere, so a label that starts
  // with "-" stays a label. e2label reads no options at all.
  if (type == "ext2" || type == "ext3" || type == "ext4") return {"e2label", target.device, label};
  if (type == "vfat" || type == "msdos") return {"fatlabel", "--", target.device, label};
  if (type == "exfat") return {"exfatlabel", "--", target.device, label};
  if (type == "ntfs" || type == "ntfs3") return {"ntfslabel", "--", target.device, label};
  if (type == "btrfs") {
    const std::string& path = target.directory.empty() ? target.device : target.directory;
    return {"btrfs", "filesystem", "label", "--", path, label};
  }
  // xfs_admin takes "--" as the label that clears it.
  if (type == "xfs") return {"xfs_admin", "-L", label.empty() ? "--" : label, target.device};
  return {};
}

bool relabelVolume(const LabelTarget& target, const std::string& label,
                   const std::vector<std::string>& toolFolders) {
  if (target.device.empty() || !labelFits(target.fileSystem, label)) return false;
  std::vector<std::string> command = labelCommand(target, label);
  if (command.empty()) return false;
  // Labelling tools live in the administrator's folders, often outside a user's PATH.
  const std::string tool = findProgram(command[0], toolFolders);
  if (tool.empty()) return false;
  command[0] = tool;
  if (runAndWait(command) != 0) return false;
  VolumeIdentity identity;
  return probeVolume(target.device, identity) &&
         sameLabel(target.fileSystem, label, identity.label);
}

bool relabelVolumeWithin(const LabelTarget& target, const std::string& label, ChildWait wait,
                         const std::vector<std::string>& toolFolders) {
  wait.name = "label " + target.device;
  wait.endLate = true;
  const std::optional<std::string> answer = RunInChild(
      wait, [&] { return std::string(relabelVolume(target, label, toolFolders) ? "1" : "0"); });
  return answer && *answer == "1";
}

}  // namespace platform::native
