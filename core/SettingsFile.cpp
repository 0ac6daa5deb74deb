#include "core/SettingsFile.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/Autostart.h"
#include "core/IniValues.h"
#include "core/SettingsKeys.h"
#include "platform/Deadline.h"
#include "platform/DrivePaths.h"
#include "platform/OwnFiles.h"
#include "platform/ProfileFile.h"

namespace core {
namespace {

constexpr const char* kRunOnStartUpKey = "Run Quarl On StartUp";
constexpr const char* kDefaultsFollow = "\nPlatí výchozí nastavení.";
constexpr const char* kUnansweredDefaults =
    "\nPlatí výchozí nastavení; dokud soubor nepůjde načíst, nic se do něj neuloží.";
constexpr const char* kUnansweredKept = "\nNastavení zůstává, jak bylo.";

std::string unansweredText(const std::string& path, std::chrono::milliseconds limit) {
  const long long tenths = (limit.count() + 50) / 100;
  std::string seconds = std::to_string(tenths / 10);
  if (tenths % 10 != 0) seconds += "," + std::to_string(tenths % 10);
  return "Soubor " + path + " neodpověděl do " + seconds + " s (jeho disk neodpovídá).";
}

bool hasDriveMinimum(const DriveInfo& drive) {
  return drive.Letter != 0 && (drive.DriveType == platform::DRIVE_FIXED ||
                               drive.DriveType == platform::DRIVE_NO_ROOT_DIR);
}

std::string driveKey(char letter) { return std::string("Disk ") + letter + ":"; }

void loadRow(const SettingKey& row, const platform::ProfileFile& file, SettingsContext& context,
             Settings& defaults) {
  Settings& s = context.settings;
  auto read = [&](const std::string& fallback) {
    return file.getString(row.section, row.key, fallback);
  };
  switch (row.type) {
    case KeyType::Boolean: {
      bool fallback = row.boolean(defaults, row.index);
      row.boolean(s, row.index) = IniToBool(read(""), fallback);
      break;
    }
    case KeyType::Integer: {
      int value = IniToInt(read(""), row.integer(defaults, row.index));
      row.integer(s, row.index) = std::clamp(value, row.minimum, row.maximum);
      break;
    }
    case KeyType::String:
      row.text(s, row.index) =
          row.whole ? file.getWholeString(row.section, row.key, row.text(defaults, row.index))
                    : read(row.text(defaults, row.index));
      break;
    case KeyType::SizeUnitText: {
      std::string unit = UpperAscii(read(SizeUnitToIni(row.unit(defaults, row.index))));
      if (unit == "B")
        row.unit(s, row.index) = SizeUnit::Bytes;
      else if (unit == "KB")
        row.unit(s, row.index) = SizeUnit::KiloBytes;
      else if (unit == "MB")
        row.unit(s, row.index) = SizeUnit::MegaBytes;
      break;  // any other text leaves the unit as it is
    }
    case KeyType::ActionText: {
      std::string action = UpperAscii(read(ActionToIni(row.action(defaults, row.index))));
      DoubleClickAction& target = row.action(s, row.index);
      if (action == "SCAN")
        target = DoubleClickAction::Scan;
      else if (action == "DEFRAG")
        target = DoubleClickAction::Defrag;
      else if (action == "DETAIL INFO")
        target = DoubleClickAction::DetailInfo;
      else if (action == "EXPLORE")
        target = DoubleClickAction::Explore;
      else
        target = DoubleClickAction::None;
      break;
    }
    case KeyType::GlobalSetting: {
      DriveInfo& global = context.inventory.Disks[0];
      global.MinFreeMB = IniToInt(read("0"), 0);
      if (!context.firstLoadDone) global.WarnBelowMB = global.MinFreeMB;
      break;
    }
    case KeyType::DriveMinimums:
      for (std::size_t i = 1; i < context.inventory.Disks.size(); ++i) {
        DriveInfo& drive = context.inventory.Disks[i];
        if (!hasDriveMinimum(drive)) continue;
        drive.MinFreeMB = IniToInt(file.getString(row.section, driveKey(drive.Letter), "0"), 0);
        drive.WarnBelowMB = drive.MinFreeMB;
      }
      break;
  }
}

// The values of one save, gathered before the save's child process starts.
struct PendingValues {
  struct Value {
    std::string section, key, value;
  };
  std::vector<Value> values;
  void setString(const std::string& section, const std::string& key, const std::string& value) {
    values.push_back({section, key, value});
  }
};

void saveRow(const SettingKey& row, PendingValues& file, SettingsContext& context) {
  Settings& s = context.settings;
  auto write = [&](const std::string& value) { file.setString(row.section, row.key, value); };
  switch (row.type) {
    case KeyType::Boolean:
      write(BoolToIni(row.boolean(s, row.index)));
      break;
    case KeyType::Integer:
      write(IntToIni(row.integer(s, row.index)));
      break;
    case KeyType::String: {
      std::string value = row.text(s, row.index);
      // Further directories are saved as directory paths, ending in "\".
      if (row.key == "Other Dirs" && !value.empty() && value.back() != '\\') value += '\\';
      write(value);
      break;
    }
    case KeyType::SizeUnitText:
      write(SizeUnitToIni(row.unit(s, row.index)));
      break;
    case KeyType::ActionText:
      write(ActionToIni(row.action(s, row.index)));
      break;
    case KeyType::GlobalSetting:
      write(IntToIni(context.inventory.Disks[0].MinFreeMB));
      break;
    case KeyType::DriveMinimums:
      for (std::size_t i = 1; i < context.inventory.Disks.size(); ++i) {
        const DriveInfo& drive = context.inventory.Disks[i];
        if (hasDriveMinimum(drive))
          file.setString(row.section, driveKey(drive.Letter), IntToIni(drive.MinFreeMB));
      }
      break;
  }
}

}  // namespace

std::string DefaultMoveDir(platform::Platform& platform) {
  const std::string home = platform.environment.homeDirectory();
  if (home.empty()) return {};
  return platform::DrivePathMap(platform.drives)
      .toDrivePath(platform::JoinNative(home, "FileMove"))
      .value_or("");
}

std::optional<platform::ProfileFile> ReadSettingsFileWithin(platform::Environment& environment,
                                                            std::chrono::milliseconds limit) {
  const std::string path = platform::profileFilePath(environment, kSettingsFileName);
  platform::ChildWait wait;
  wait.limit = limit;
  std::optional<platform::OwnText> read =
      platform::readOwnTextWithin(path, platform::Owner::UserOrRoot, wait);
  if (!read) return std::nullopt;
  return platform::ProfileFile(path, std::move(*read));
}

void ReadINIs(SettingsContext& context) {
  std::optional<platform::ProfileFile> read =
      ReadSettingsFileWithin(context.platform.environment, context.loadDeadline);
  const bool answered = read.has_value();
  if (!answered) {
    const std::string note =
        unansweredText(platform::profileFilePath(context.platform.environment, kSettingsFileName),
                       context.loadDeadline);
    // Values loaded before are the file's own (with the user's changes): they stay.
    const bool keepHeld = context.firstLoadDone && !context.settings.fileUnanswered;
    context.platform.boxes.messageBox("", note + (keepHeld ? kUnansweredKept : kUnansweredDefaults),
                                      "Tarnwick95", platform::MB_OK | platform::MB_ICONWARNING);
    if (keepHeld) return;
    // Nothing known of the file: the defaults, and no save until a load succeeds.
    context.settings.fileUnanswered = true;
    read.emplace(std::string(), platform::OwnText{});
  }
  platform::ProfileFile& file = *read;
  if (file.status() == platform::ProfileFile::Refused) {
    // Someone else could have written it: not one value of it is used.
    context.platform.boxes.messageBox("", file.refusal() + kDefaultsFollow, "Tarnwick95",
                                      platform::MB_OK | platform::MB_ICONSTOP);
  }
  // A file over the readers' limits is no file the program wrote; it counts as broken.
  if (file.overLimit()) file.clear();
  Settings defaults;
  defaults.defaultMoveDir = DefaultMoveDir(context.platform);
  // The font's default is the windows' own font, which the UI puts into the settings
  // before the first load; later loads keep whatever font is held.
  defaults.usingFont = context.settings.usingFont;
  defaults.usingFontSize = context.settings.usingFontSize;

  for (const SettingKey& row : SettingsKeys()) {
    if (row.firstLoadOnly && context.firstLoadDone) continue;
    loadRow(row, file, context, defaults);
    // The autostart entry follows the user's choice, which an unanswered file does not tell.
    if (row.key == kRunOnStartUpKey && answered)
      WriteToRegistry(context.platform, context.settings.runOnStartUp);
  }
  // The group check boxes also stand for the groups' own Checked flags.
  for (std::size_t i = 1; i < context.settings.groupChecked.size(); ++i)
    context.settings.cleanGroups[i - 1].Checked = context.settings.groupChecked[i];
  if (answered) context.settings.fileUnanswered = false;
  context.firstLoadDone = true;
}

bool WriteINIs(SettingsContext& context) {
  if (context.settings.fileUnanswered) {
    // The values held are defaults, not the user's: writing them would replace the file.
    context.platform.boxes.messageBox(
        "",
        std::string("Nastavení se neuložilo: soubor ") + kSettingsFileName +
            " se nepodařilo načíst a výchozí hodnoty by přepsaly to, co je v něm uloženo.",
        "Tarnwick95", platform::MB_OK | platform::MB_ICONWARNING);
    return false;
  }
  PendingValues pending;
  for (const SettingKey& row : SettingsKeys()) saveRow(row, pending, context);
  // A line longer than the readers take would make the whole file unreadable at the next load,
  // which then gives every default (the keep list among them): such a file is not written.
  const bool tooLong =
      std::any_of(pending.values.begin(), pending.values.end(), [](const PendingValues::Value& v) {
        return v.key.size() + 1 + v.value.size() > platform::kMaxLineBytes;
      });
  platform::Environment& environment = context.platform.environment;
  const std::optional<bool> saved =
      tooLong
          ? std::optional<bool>(false)
          : platform::RunInChildWithDeadline(context.saveDeadline, [&environment, &pending] {
              platform::createPrivateFolder(environment.systemDirectory());
              platform::ProfileFile file(platform::profileFilePath(environment, kSettingsFileName));
              // A file the load could not use is not thrown away: the first save keeps it beside.
              // (A file of another user, or behind another user's link, is refused by the save.)
              const bool keepOld =
                  file.overLimit() || file.status() == platform::ProfileFile::Refused;
              if (keepOld) file.clear();
              for (const PendingValues::Value& v : pending.values)
                file.setString(v.section, v.key, v.value);
              // The whole file is replaced in one step, so a failure leaves it as it was and no
              // key after the failing one is written.
              return file.save(keepOld ? std::string(kSettingsFileName) + ".bad" : std::string());
            });
  if (!saved.value_or(false)) {
    context.platform.boxes.messageBox("", std::string("Unable to write to ") + kSettingsFileName,
                                      "Tarnwick95", platform::MB_OK | platform::MB_ICONSTOP);
    return false;
  }
  WriteToRegistry(context.platform, context.settings.runOnStartUp);
  return true;
}

}  // namespace core
