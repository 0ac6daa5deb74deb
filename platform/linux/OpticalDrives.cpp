/*
 * Finds optical drives by scanning sysfs block names of the form "sr" plus digits, and reads an
 * audio CD's table of contents with CD-ROM ioctls. The ioctl read runs in a child started by
 * RunInChild. The child turns the result into one line of text, and the parent parses that text
 * back into an AudioCdToc, so only text passes between the processes.
 */
#include "platform/linux/OpticalDrives.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>  // INT_MAX, which <linux/cdrom.h> uses
#include <filesystem>
#include <sstream>

#include "platform/Deadline.h"

namespace platform::native {

namespace fs = std::filesystem;

namespace {

// The number of "sr12"; -1 for a name that is no optical drive's.
int opticalNumber(const std::string& name) {
  // Plain "sr" is rejected, so at least one digit follows the prefix.
  if (name.size() < 3 || name.compare(0, 2, "sr") != 0) return -1;
  if (!std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::stoi(name.substr(2));
}

CdAddress addressOf(const cdrom_tocentry& entry) {
  return CdAddress{entry.cdte_addr.msf.minute, entry.cdte_addr.msf.second,
                   entry.cdte_addr.msf.frame};
}

// One read, as long as it takes.
bool readTocNow(const std::string& device, AudioCdToc& toc) {
  const int fd = open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool audio = false;
  // A drive that reports its tray state and has no disc ready is not asked any further.
  const int status = ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
  cdrom_tochdr header{};
  // A negative status means the drive cannot report its tray, and the read is still tried. The
  // first track must be at least 1 and no later than the last, which is at most kMaxCdTracks, so
  // the loop stays bounded.
  if ((status < 0 || status == CDS_DISC_OK) && ioctl(fd, CDROMREADTOCHDR, &header) == 0 &&
      header.cdth_trk0 >= 1 && header.cdth_trk0 <= header.cdth_trk1 &&
      header.cdth_trk1 <= kMaxCdTracks) {
    audio = true;
    for (unsigned track = header.cdth_trk0; audio && track <= header.cdth_trk1; ++track) {
      cdrom_tocentry entry{};
      entry.cdte_track = static_cast<__u8>(track);
      entry.cdte_format = CDROM_MSF;
      // The first data track ends the loop with false. The tracks collected so far are thrown
      // away, because the child sends text only on success.
      audio = ioctl(fd, CDROMREADTOCENTRY, &entry) == 0 && !(entry.cdte_ctrl & CDROM_DATA_TRACK);
      if (audio) toc.tracks.push_back(addressOf(entry));
    }
    cdrom_tocentry leadOut{};
    leadOut.cdte_track = CDROM_LEADOUT;
    leadOut.cdte_format = CDROM_MSF;
    audio = audio && ioctl(fd, CDROMREADTOCENTRY, &leadOut) == 0;
    if (audio) toc.leadOut = addressOf(leadOut);
  }
  close(fd);
  return audio;
}

// The table as text for the way from the child: "audio" and the minutes, seconds and frames
// of every track start and of the lead-out; empty for no audio CD.
std::string tocText(const AudioCdToc& toc) {
  std::ostringstream text;
  // Two tracks starting at 0:2:0 and 4:30:15, with the lead-out at 9:1:0, give "audio 2 0 2 0 4 30
  // 15 9 1 0".
  text << "audio " << toc.tracks.size();
  for (const CdAddress& at : toc.tracks)
    text << ' ' << at.minutes << ' ' << at.seconds << ' ' << at.frames;
  text << ' ' << toc.leadOut.minutes << ' ' << toc.leadOut.seconds << ' ' << toc.leadOut.frames;
  return text.str();
}

bool tocFromText(const std::string& text, AudioCdToc& toc) {
  std::istringstream in(text);
  std::string word;
  std::size_t count = 0;
  // The count is checked against kMaxCdTracks before the resize, so a bad text cannot ask for a
  // huge vector.
  if (!(in >> word >> count) || word != "audio" || count > kMaxCdTracks) return false;
  AudioCdToc read;
  read.tracks.resize(count);
  for (CdAddress& at : read.tracks)
    if (!(in >> at.minutes >> at.seconds >> at.frames)) return false;
  if (!(in >> read.leadOut.minutes >> read.leadOut.seconds >> read.leadOut.frames)) return false;
  // The caller's toc is replaced only after the whole text has parsed.
  toc = std::move(read);
  return true;
}

}  // namespace

std::vector<std::string> listOpticalDevices(const std::string& sysRoot) {
  std::vector<std::pair<int, std::string>> found;
  std::error_code error;
  for (fs::directory_iterator it(fs::path(sysRoot) / "class" / "block", error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const int number = opticalNumber(name);
    if (number >= 0) found.emplace_back(number, "/dev/" + name);
  }
  // The pairs sort by number first, so sr2 comes before sr10; a sort by name would reverse them.
  std::sort(found.begin(), found.end());
  std::vector<std::string> devices;
  for (auto& entry : found) devices.push_back(std::move(entry.second));
  return devices;
}

bool readAudioCdToc(const std::string& device, AudioCdToc& toc, std::chrono::milliseconds limit,
                    const std::function<void()>& whileWaiting) {
  ChildWait wait;
  wait.limit = limit;
  wait.whileWaiting = whileWaiting;
  wait.name = "audio CD " + device;
  const std::optional<std::string> answer = RunInChild(wait, [&device] {
    AudioCdToc read;
    return readTocNow(device, read) ? tocText(read) : std::string();
  });
  // An absent answer gives false. So does an empty or malformed text, which already fails at the
  // first word.
  return answer && tocFromText(*answer, toc);
}

}  // namespace platform::native
