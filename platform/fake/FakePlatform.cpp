/*
 * Fakes for each platform service, each working from plain public fields a test fills and reads
 * back, and counting or recording what it is asked. Drives can be made to hang: after hang(), size
 * and volume queries of that letter pass through `queries` and a shared gate, waiting until
 * release(), the destructor or a 30-second limit. The other fakes answer at once from their
 * fields, and FakePlatform owns a scratch folder that holds the system and temporary directories
 * and is deleted with it.
 */
#include "platform/fake/FakePlatform.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>

namespace platform::fake {

// Each gated query's lambda holds its own copy of this shared pointer, so a query still waiting
// keeps the mutex and condition variable alive even after the FakeDrives object is gone. `held`
// lists the letters whose queries must wait; `blocked` counts, per letter, the queries that began
// to wait.
struct FakeDrives::Gate {
  mutable std::mutex mutex;
  std::condition_variable opened;
  std::set<char> held;
  std::map<char, int> blocked;
};

FakeDrives::FakeDrives() : gate_(std::make_shared<Gate>()) {}

// Clearing every held letter and notifying wakes any query still waiting, so none sits out its
// 30-second limit after the fake ends.
FakeDrives::~FakeDrives() {
  std::lock_guard<std::mutex> lock(gate_->mutex);
  gate_->held.clear();
  gate_->opened.notify_all();
}

// gated_ stays set after release: later queries of the letter still go through answerLate, but
// pass the gate at once.
void FakeDrives::hang(char letter) {
  gated_.insert(letter);
  std::lock_guard<std::mutex> lock(gate_->mutex);
  gate_->held.insert(letter);
}

void FakeDrives::release(char letter) {
  std::lock_guard<std::mutex> lock(gate_->mutex);
  gate_->held.erase(letter);
  gate_->opened.notify_all();
}

int FakeDrives::blockedCalls(char letter) const {
  std::lock_guard<std::mutex> lock(gate_->mutex);
  const auto found = gate_->blocked.find(letter);
  return found == gate_->blocked.end() ? 0 : found->second;
}

// A query of a drive that has hung: what `drive` says once the gate lets it through, within
// the deadline of `queries` or at a later ask; nothing (a failed query) otherwise.
std::optional<FakeDrive> FakeDrives::answerLate(char letter, int kind, FakeDrive drive) {
  // diskSize passes kind 0 and volumeInformation passes kind 1. The drive is a copy taken when the
  // query starts, so changes made through at() while it waits are not seen by it.
  std::optional<FakeDrive> answer =
      queries.ask<FakeDrive>(letter, kind, [gate = gate_, letter, drive = std::move(drive)] {
        std::unique_lock<std::mutex> lock(gate->mutex);
        if (gate->held.count(letter)) {
          // Counted before waiting, so a test can poll blockedCalls until a query is parked and
          // only then call release.
          ++gate->blocked[letter];
          // The wait ends on release, on the destructor clearing the set, or after 30 seconds; in
          // each case the copied drive is returned.
          gate->opened.wait_for(lock, std::chrono::seconds(30),
                                [&] { return !gate->held.count(letter); });
        }
        return drive;
      });
  // A drive that is not ready answers like a failed query.
  if (answer && !answer->ready) answer.reset();
  return answer;
}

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
  if (it == drives_.end()) return false;
  const std::optional<FakeDrive> drive =
      gated_.count(letter) ? answerLate(letter, 0, it->second) : std::optional(it->second);
  // The ready check is for ungated drives; a gated answer for a drive that is not ready is already
  // empty.
  if (!drive || !drive->ready) return false;
  totalBytes = drive->totalBytes;
  freeBytes = drive->freeBytes;
  return true;
}

bool FakeDrives::volumeInformation(char letter, VolumeInfo& info) {
  ++volumeQueries;
  ++queriesOfLetter[letter];
  auto it = drives_.find(letter);
  if (it == drives_.end()) return false;
  const std::optional<FakeDrive> drive =
      gated_.count(letter) ? answerLate(letter, 1, it->second) : std::optional(it->second);
  if (!drive || !drive->ready) return false;
  info.label = drive->label;
  info.serial = drive->serial;
  info.fileSystem = drive->fileSystem;
  info.maxComponentLength = drive->maxComponentLength;
  return true;
}

bool FakeDrives::volumeLabelChangeable(char letter) {
  auto it = drives_.find(letter);
  return it != drives_.end() && it->second.ready && it->second.labelChangeable;
}

bool FakeDrives::setVolumeLabel(char letter, const std::string& label) {
  // volumeLabelChangeable is false for a missing letter, so `it` below always points at a defined
  // drive.
  if (!volumeLabelChangeable(letter) || lockedLabels.count(letter)) return false;
  auto it = drives_.find(letter);
  it->second.label = label;
  labelChanges.emplace_back(letter, label);
  return true;
}

bool FakeDrives::audioCdContents(char letter, AudioCdToc& toc) {
  auto drive = drives_.find(letter);
  auto disc = audioCds.find(letter);
  // Both a ready drive definition and an audioCds entry are needed; remove() leaves audioCds
  // untouched, but the missing drive then fails this check.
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
  // Size and serial are derived from toc before it is moved into audioCds at the end. set()
  // replaces any earlier definition of the letter, its backing directory included.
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
  // onShow sees the box already recorded as shown.back(), and runs before the queue is read, so it
  // may push the answer for this very box.
  if (onShow) onShow(shown.back());
  if (!answers.empty()) {
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // The low four bits of the style select the buttons; MB_OK and any value not listed fall to
  // IDOK.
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
  // calls is raised first, so call numbers count from 1; every action whose number matches runs,
  // in vector order, and an action numbered 0 or below never runs.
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
  // A refused write still counts, and leaves present and commandLine as they were.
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
  // Read before the instance may stop, so the close that ends it still answers true. With
  // closesNeeded 2 the first close keeps it running and the second stops it; -1 never stops it.
  const bool answered = running;
  if (closesNeeded >= 0 && closes >= closesNeeded) running = false;
  return answered;
}

std::string FakeEnvironment::shortDateText(std::time_t when) {
  std::tm tm{};
  localtime_r(&when, &tm);
  char text[32];
  // tm_mon counts from 0 and tm_year from 1900; day and month print without leading zeros, in the
  // local time that localtime_r gives.
  std::snprintf(text, sizeof text, "%d.%d.%d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return text;
}

std::string FakeEnvironment::timeText(std::time_t when) {
  std::tm tm{};
  localtime_r(&when, &tm);
  char text[32];
  // Only minutes and seconds are padded to two digits.
  std::snprintf(text, sizeof text, "%d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

FakePlatform::FakePlatform() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, hence the writable buffer; the name it made is what
  // scratch_ keeps.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
  // scratch_ must be set before makeFolder, which builds its paths from it.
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
    // Symbolic links are skipped so the permissions of folders outside the scratch area are never
    // changed.
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(scratch_, ignored);
}

std::string FakePlatform::makeFolder(const std::string& name) {
  std::filesystem::path folder = std::filesystem::path(scratch_) / name;
  // A nested name such as "a/b" creates every level; a failure throws
  // std::filesystem::filesystem_error.
  std::filesystem::create_directories(folder);
  return folder.string();
}

}  // namespace platform::fake
