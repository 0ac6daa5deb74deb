#include "platform/linux/LinuxDrives.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/OwnFiles.h"
#include "platform/linux/BlockDevice.h"
#include "platform/linux/FolderFacts.h"
#include "platform/linux/LinuxEnvironment.h"
#include "platform/linux/OpticalDrives.h"
#include "platform/linux/ProcessStart.h"
#include "platform/linux/VolumeLabel.h"
#include "platform/linux/VolumeLabelTarget.h"
#include "platform/linux/VolumeProbe.h"

namespace platform::native {

namespace {

char upper(char letter) {
  return (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// An optical drive that has no mounted disc: nothing but its device is known.
bool isUnmountedOptical(const MappedDrive& drive) {
  return drive.kind == DRIVE_CDROM && drive.directory.empty() && !drive.source.empty();
}

// How long a table of contents read from a drive stays the answer.
constexpr std::chrono::seconds kDiscMemory(2);
// How long a drive may take to tell what disc it holds.
constexpr std::chrono::milliseconds kDiscDeadline(1500);

// The kinds of query asked with a deadline (MountQueries).
enum QueryKind { kSizeQuery, kVolumeQuery, kLabelQuery };

struct SizeAnswer {
  bool ready = false;
  long double total = 0;
  long double free = 0;
};

struct VolumeAnswer {
  bool ready = false;
  VolumeInfo info;
};

struct LabelAnswer {
  bool changeable = false;
  LabelTarget target;
};

// An empty folder where a medium would be mounted must not report the sizes of the file
// system that holds the folder.
bool mountedWhereNeeded(const MappedDrive& drive) {
  const bool needsMount =
      !drive.handMapped || drive.kind == DRIVE_REMOVABLE || drive.kind == DRIVE_CDROM;
  return !needsMount || drive.mountPoint;
}

// Whether a drive with a folder is ready (see LinuxDrives::isReady); may block on the mount.
bool folderReady(const MappedDrive& drive) {
  return isDirectory(drive.directory) && mountedWhereNeeded(drive);
}

// The folder's facts when the drive is ready (a child process asks them, FolderFacts.h);
// blocks as long as the mount does.
bool measureReady(const MappedDrive& drive, struct statvfs& stats) {
  FolderFacts facts;
  if (!mountedWhereNeeded(drive) || !queryFolderFacts(drive.directory, facts)) return false;
  stats = facts.stats;
  return facts.isDirectory && facts.measured;
}

}  // namespace

LinuxDrives::LinuxDrives(Environment& environment)
    : LinuxDrives(DriveSources{"/proc/self/mountinfo",
                               environment.systemDirectory() + "/drives.map", "/sys",
                               machineDriveMapFile()}) {}

LinuxDrives::LinuxDrives(DriveSources sources) : sources_(std::move(sources)) { refresh(); }

LinuxDrives::~LinuxDrives() {
  if (watch_ >= 0) close(watch_);
}

void LinuxDrives::refresh() {
  // The map read lets the window answer its messages meanwhile; a refresh asked from there
  // finds this one under way and keeps the map as it is.
  if (refreshing_) return;
  refreshing_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{refreshing_};
  // Reopening the table also takes note of the change the kernel flagged on the old handle.
  if (watch_ >= 0) close(watch_);
  watch_ = open(sources_.mountTable.c_str(), O_RDONLY | O_CLOEXEC);

  readMountTable(sources_.mountTable, table_);

  // The user's own map first; the machine's only when the user has none that counts.
  DriveMap hand;
  refusals_.clear();
  const std::pair<const std::string*, Owner> maps[] = {{&sources_.driveMapFile, Owner::UserOrRoot},
                                                       {&sources_.machineMapFile, Owner::Root}};
  for (const auto& [file, owner] : maps) {
    if (file->empty()) continue;
    const OwnText map = readMapFile(*file, owner);
    if (map.status == OwnText::Refused)
      refusals_.push_back(map.refusal + " Přiřazení písmen z něj neplatí.");
    if (map.status != OwnText::Read) continue;
    hand = parseDriveMapText(map.text);
    break;
  }
  if (!hand.empty()) {
    describeHandMap(hand, table_);
    map_ = std::move(hand);
  } else {
    const std::string sysRoot = sources_.sysRoot;
    map_ = buildDriveMap(
        table_,
        [sysRoot](const std::string& source) { return isRemovableBlockDevice(sysRoot, source); },
        static_cast<long long>(::geteuid()));
    addOpticalDrives(map_, listOpticalDevices(sysRoot));
  }
}

OwnText LinuxDrives::readMapFile(const std::string& file, Owner owner) {
  // The machine's map lies in /etc; the user's in the settings folder, which may lie on a
  // mount that no longer answers.
  if (owner == Owner::Root) return readOwnText(file, owner);
  ChildWait wait;
  wait.limit = queries_.deadline();
  wait.whileWaiting = whileWaiting_;
  if (std::optional<OwnText> read = readOwnTextWithin(file, owner, wait)) {
    lastUserMap_ = *read;
    return *read;
  }
  // Not answered: the map read last time still counts, so no letter moves meanwhile.
  if (lastUserMap_) return *lastUserMap_;
  OwnText refused;
  refused.status = OwnText::Refused;
  refused.refusal = "Soubor " + file + " neodpověděl včas (jeho disk neodpovídá).";
  return refused;
}

void LinuxDrives::refreshIfChanged() {
  if (watch_ < 0) return refresh();
  pollfd watch{watch_, POLLPRI, 0};
  if (poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR))) refresh();
}

const DriveMap& LinuxDrives::driveMap() {
  refreshIfChanged();
  return map_;
}

const MappedDrive* LinuxDrives::find(char letter) {
  refreshIfChanged();
  auto found = map_.find(upper(letter));
  return found == map_.end() ? nullptr : &found->second;
}

bool LinuxDrives::audioCdIn(const MappedDrive& drive, AudioCdToc& toc) {
  if (!isUnmountedOptical(drive)) return false;
  // The read lets the window answer its messages, which may refresh the map: `drive` is not
  // used after it.
  const std::string device = drive.source;
  const auto now = std::chrono::steady_clock::now();
  auto known = discs_.find(device);
  if (known == discs_.end() || now - known->second.when > kDiscMemory) {
    KnownDisc disc;
    disc.when = now;
    disc.audio = readAudioCdToc(device, disc.toc, kDiscDeadline, whileWaiting_);
    known = discs_.insert_or_assign(device, std::move(disc)).first;
  }
  if (known->second.audio) toc = known->second.toc;
  return known->second.audio;
}

bool LinuxDrives::isReady(const MappedDrive& drive) {
  AudioCdToc toc;
  if (isUnmountedOptical(drive)) return audioCdIn(drive, toc);
  return folderReady(drive);
}

unsigned LinuxDrives::driveType(char letter) {
  if (upper(letter) == 'C') refresh();
  const MappedDrive* drive = find(letter);
  return drive ? drive->kind : DRIVE_NO_ROOT_DIR;
}

bool LinuxDrives::diskSize(char letter, long double& totalBytes, long double& freeBytes) {
  const MappedDrive* found = find(letter);
  if (!found) return false;
  const MappedDrive drive = *found;  // a copy: the map may be read again while the CD is asked
  AudioCdToc toc;
  if (audioCdIn(drive, toc)) {
    totalBytes = AudioCdBytes(toc);
    freeBytes = 0;
    return true;
  }
  if (isUnmountedOptical(drive)) return false;  // no disc, or no audio CD
  const std::optional<SizeAnswer> answer =
      queries_.ask<SizeAnswer>(upper(letter), kSizeQuery, [drive] {
        SizeAnswer size;
        struct statvfs info {};
        if (!measureReady(drive, info)) return size;
        size.ready = true;
        size.total = static_cast<long double>(info.f_blocks) * info.f_frsize;
        size.free = static_cast<long double>(info.f_bavail) * info.f_frsize;
        return size;
      });
  if (!answer || !answer->ready) return false;
  totalBytes = answer->total;
  freeBytes = answer->free;
  return true;
}

bool LinuxDrives::volumeInformation(char letter, VolumeInfo& info) {
  const MappedDrive* found = find(letter);
  if (!found) return false;
  const MappedDrive drive = *found;  // a copy: the map may be read again while the CD is asked
  AudioCdToc toc;
  if (audioCdIn(drive, toc)) {
    info = VolumeInfo{};
    info.label = kAudioCdLabel;
    info.serial = AudioCdSerial(toc);
    info.fileSystem = kAudioCdFileSystem;
    info.maxComponentLength = 110;  // what the CD file system reports
    return true;
  }
  if (isUnmountedOptical(drive)) return false;
  const std::optional<VolumeAnswer> answer =
      queries_.ask<VolumeAnswer>(upper(letter), kVolumeQuery, [drive] {
        VolumeAnswer volume;
        struct statvfs stats {};
        if (!measureReady(drive, stats)) return volume;
        volume.ready = true;
        volume.info.fileSystem = drive.fsType;
        volume.info.maxComponentLength = static_cast<std::uint32_t>(stats.f_namemax);
        if (startsWith(drive.source, "/dev/")) {
          VolumeIdentity identity;
          if (probeVolume(drive.source, identity)) {
            volume.info.label = identity.label;
            volume.info.serial = identity.serial;
            if (drive.fsType == "fuseblk" && !identity.type.empty())
              volume.info.fileSystem = identity.type;
          }
        }
        return volume;
      });
  if (!answer || !answer->ready) return false;
  info = answer->info;
  return true;
}

bool LinuxDrives::labelTargetOf(char letter, LabelTarget& target) {
  const MappedDrive* drive = find(letter);
  if (!drive || drive->directory.empty()) return false;
  if (isUnmountedOptical(*drive)) return false;
  // The checks look at the drive's folder, which may block on its mount.
  const std::optional<LabelAnswer> answer =
      queries_.ask<LabelAnswer>(upper(letter), kLabelQuery, [drive = *drive, table = table_] {
        LabelAnswer found;
        struct statvfs unused {};
        found.changeable =
            measureReady(drive, unused) && findLabelTarget(table, drive.directory, found.target);
        return found;
      });
  if (!answer || !answer->changeable) return false;
  target = answer->target;
  return true;
}

bool LinuxDrives::volumeLabelChangeable(char letter) {
  LabelTarget target;
  return labelTargetOf(letter, target);
}

bool LinuxDrives::setVolumeLabel(char letter, const std::string& label) {
  LabelTarget target;
  if (!labelTargetOf(letter, target)) return false;
  ChildWait wait;
  wait.limit = kLabelToolDeadline;
  wait.whileWaiting = whileWaiting_;
  return relabelVolumeWithin(target, label, wait);
}

bool LinuxDrives::audioCdContents(char letter, AudioCdToc& toc) {
  const MappedDrive* drive = find(letter);
  return drive && audioCdIn(*drive, toc);
}

std::string LinuxDrives::opticalDevice(char letter) {
  const MappedDrive* drive = find(letter);
  if (!drive || drive->kind != DRIVE_CDROM || !startsWith(drive->source, "/dev/")) return {};
  return drive->source;
}

std::string LinuxDrives::rootDirectory(char letter) {
  const MappedDrive* drive = find(letter);
  if (!drive) return {};
  // The root file system maps to "/", which has no shorter form without a trailing '/'.
  return drive->directory;
}

}  // namespace platform::native
