#include "platform/fake/FakePlatform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace platform::fake {

void FakeDrives::set(char letter, FakeDrive drive) { drives_[letter] = std::move(drive); }
void FakeDrives::remove(char letter) { drives_.erase(letter); }

FakeDrive& FakeDrives::at(char letter) {
  auto it = drives_.find(letter);
  if (it == drives_.end()) throw std::out_of_range("no fake drive");
  return it->second;
}

void FakeDrives::resetCounters() {
  typeQueries = sizeQueries = volumeQueries = 0;
  queriesOfLetter.clear();
}

unsigned FakeDrives::driveType(char letter) {
  ++typeQueries;
  ++queriesOfLetter[letter];
  auto it = drives_.find(letter);
  return it == drives_.end() ? DRIVE_NO_ROOT_DIR : it->second.kind;
}

bool FakeDrives::diskSize(char letter, long double& totalBytes, long double& freeBytes) {
  ++sizeQueries;
  ++queriesOfLetter[letter];
  auto it = drives_.find(letter);
  if (it == drives_.end() || !it->second.ready) return false;
  totalBytes = it->second.totalBytes;
  freeBytes = it->second.freeBytes;
  return true;
}

bool FakeDrives::volumeInformation(char letter, VolumeInfo& info) {
  ++volumeQueries;
  ++queriesOfLetter[letter];
  auto it = drives_.find(letter);
  if (it == drives_.end() || !it->second.ready) return false;
  info.label = it->second.label;
  info.serial = it->second.serial;
  info.fileSystem = it->second.fileSystem;
  info.maxComponentLength = it->second.maxComponentLength;
  return true;
}

bool FakeDrives::volumeLabelChangeable(char letter) {
  auto it = drives_.find(letter);
  return it != drives_.end() && it->second.ready && it->second.labelChangeable;
}

bool FakeDrives::setVolumeLabel(char letter, const std::string& label) {
  if (!volumeLabelChangeable(letter) || lockedLabels.count(letter)) return false;
  auto it = drives_.find(letter);
  it->second.label = label;
  labelChanges.emplace_back(letter, label);
  return true;
}

bool FakeDrives::audioCdContents(char letter, AudioCdToc& toc) {
  auto drive = drives_.find(letter);
  auto disc = audioCds.find(letter);
  if (drive == drives_.end() || !drive->second.ready || disc == audioCds.end()) return false;
  toc = disc->second;
  return true;
}

std::string FakeDrives::opticalDevice(char letter) {
  auto it = opticalDevices.find(letter);
  return it == opticalDevices.end() ? std::string() : it->second;
}

void FakeDrives::setAudioCd(char letter, std::vector<CdAddress> trackStarts, CdAddress leadOut,
                            std::string device) {
  AudioCdToc toc{std::move(trackStarts), leadOut};
  FakeDrive drive;
  drive.kind = DRIVE_CDROM;
  drive.totalBytes = AudioCdBytes(toc);
  drive.freeBytes = 0;
  drive.label = kAudioCdLabel;
  drive.fileSystem = kAudioCdFileSystem;
  drive.serial = AudioCdSerial(toc);
  drive.maxComponentLength = 110;
  drive.labelChangeable = false;
  set(letter, drive);
  audioCds[letter] = std::move(toc);
  opticalDevices[letter] = std::move(device);
}

std::string FakeDrives::rootDirectory(char letter) {
  auto it = drives_.find(letter);
  return it == drives_.end() ? std::string() : it->second.directory;
}

int ScriptedMessageBoxes::messageBox(const std::string& owner, const std::string& text,
                                     const std::string& caption, unsigned style) {
  shown.push_back({owner, text, caption, style});
  if (onShow) onShow(shown.back());
  if (!answers.empty()) {
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  switch (style & 0xF) {
    case MB_OKCANCEL:
      return IDOK;
    case MB_ABORTRETRYIGNORE:
      return IDIGNORE;
    case MB_YESNOCANCEL:
    case MB_YESNO:
      return IDYES;
    case MB_RETRYCANCEL:
      return IDCANCEL;
    default:
      return IDOK;
  }
}

void CountingPump::processMessages() {
  ++calls;
  for (auto& [when, action] : actions)
    if (when == calls) action();
}

unsigned RecordingPrograms::winExec(const std::string& commandLine, int showMode) {
  starts.push_back({commandLine, showMode});
  return result;
}

int RecordingPrograms::shellExecute(const std::string& operation, const std::string& file,
                                    const std::string& parameters, const std::string& directory,
                                    int showMode) {
  opens.push_back({operation, file, parameters, directory, showMode});
  return shellResult;
}

bool FakeAutostart::write(const std::string& line) {
  ++writes;
  if (!writable) return false;
  present = true;
  commandLine = line;
  return true;
}

bool FakeAutostart::remove() {
  ++removes;
  present = false;
  commandLine.clear();
  return true;
}

bool FakeInstanceChannel::sendRestore() {
  ++restores;
  return running;
}

bool FakeInstanceChannel::sendClose() {
  ++closes;
  const bool answered = running;
  if (closesNeeded >= 0 && closes >= closesNeeded) running = false;
  return answered;
}

std::string FakeEnvironment::shortDateText(std::time_t when) {
  std::tm tm{};
  localtime_r(&when, &tm);
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.%d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return text;
}

std::string FakeEnvironment::timeText(std::time_t when) {
  std::tm tm{};
  localtime_r(&when, &tm);
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

FakePlatform::FakePlatform() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
  scratch_ = pattern;
  environment.systemDir = makeFolder("system");
  environment.tempDir = makeFolder("temp");
}

FakePlatform::~FakePlatform() {
  std::error_code ignored;
  // Give write permission back first so read-only leftovers of a test can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(
           scratch_, std::filesystem::directory_options::skip_permission_denied, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(scratch_, ignored);
}

std::string FakePlatform::makeFolder(const std::string& name) {
  std::filesystem::path folder = std::filesystem::path(scratch_) / name;
  std::filesystem::create_directories(folder);
  return folder.string();
}

}  // namespace platform::fake
