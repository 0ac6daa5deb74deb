#include "platform/linux/LinuxPrograms.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/AsciiCase.h"
#include "platform/DrivePaths.h"
#include "platform/linux/CommandLine.h"
#include "platform/linux/DesignatedTools.h"
#include "platform/linux/ProcessStart.h"

namespace platform::native {

namespace {

enum class Found { Nothing, File, Directory, Tool };

struct Resolved {
  Found what = Found::Nothing;
  std::string path;
  WindowsTool tool = WindowsTool::None;
};

// "C:", "c:\dir", "D:/x" - a text that starts with a drive letter and names its root or
// something below it.
bool isDriveLetterPath(const std::string& text) {
  if (text.size() < 2 || text[1] != ':') return false;
  const char letter = static_cast<char>(text[0] & ~0x20);
  return letter >= 'A' && letter <= 'Z' && (text.size() == 2 || text[2] == '\\' || text[2] == '/');
}

bool endsWithExe(const std::string& name) {
  return name.size() > 4 && LowerAscii(name.substr(name.size() - 4)) == ".exe";
}

// Whether the file at `path`, or the link standing there, belongs to someone other than
// this user and root.
bool foreignOwned(const std::string& path) {
  const uid_t me = geteuid();
  const auto foreign = [me](uid_t owner) { return owner != 0 && owner != me; };
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  if (foreign(info.st_uid)) return true;
  return S_ISLNK(info.st_mode) && stat(path.c_str(), &info) == 0 && foreign(info.st_uid);
}

Found kindOf(const std::string& path) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0) return Found::Nothing;
  if (S_ISDIR(info.st_mode)) return Found::Directory;
  return S_ISREG(info.st_mode) ? Found::File : Found::Nothing;
}

unsigned winExecCode(int error) {
  switch (error) {
    case 0:
      return 33;
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 5;
    case ENOEXEC:
    case ELIBBAD:
    case ETXTBSY:
      return 11;
    case ENOMEM:
    case EAGAIN:
      return 0;
    default:
      return 2;
  }
}

// The track of "D:\Track03.cda" (3); 0 when the path names no track file.
unsigned trackOfPath(const std::string& path) {
  const std::string name = LowerAscii(path.size() > 3 ? path.substr(3) : std::string());
  if (name.size() < 10 || name.compare(0, 5, "track") != 0 ||
      name.compare(name.size() - 4, 4, ".cda") != 0)
    return 0;
  const std::string digits = name.substr(5, name.size() - 9);
  if (digits.empty() || digits.size() > 2 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  return static_cast<unsigned>(std::stoi(digits));
}

}  // namespace

// The CD player is given the drive's device and the track, never a directory: an audio CD
// is not mounted anywhere.
std::vector<std::string> LinuxPrograms::cdPlayerArguments(const std::vector<std::string>& words) {
  std::string device;
  unsigned track = 0;
  for (const std::string& word : words) {
    if (!isDriveLetterPath(word)) continue;
    device = drives_.opticalDevice(UpperAsciiLetter(word[0]));
    track = trackOfPath(word);
    break;
  }
  return cdPlayerCommand(device, track);
}

unsigned LinuxPrograms::winExec(const std::string& commandLine, int /*showMode*/) {
  bool sawDirectory = false;
  Resolved chosen;
  // The whole line, for telling an unquoted path's guessed beginnings from the line itself.
  const std::size_t first = commandLine.find_first_not_of(" \t");
  const std::size_t last = commandLine.find_last_not_of(" \t");
  const bool quoted = first != std::string::npos && commandLine[first] == '"';
  const std::size_t wholeLength = first == std::string::npos ? 0 : last - first + 1;
  auto resolve = [&](const std::string& candidate) {
    Resolved r;
    r.tool = windowsToolNamed(candidate);
    if (r.tool != WindowsTool::None) {
      r.what = Found::Tool;
    } else {
      if (isDriveLetterPath(candidate))
        r.path = toNativePath(drives_, candidate);
      else if (candidate.find('/') != std::string::npos)
        r.path = candidate;
      else {
        r.path = findProgram(candidate);
        if (r.path.empty() && endsWithExe(candidate))
          r.path = findProgram(candidate.substr(0, candidate.size() - 4));
      }
      r.what = kindOf(r.path);
      // An unquoted path with blanks is tried by its beginnings ("/tmp/my" before
      // "/tmp/my tools/scan"). Such a beginning that belongs to another user (who may put
      // files into a shared folder) is not the program the line names: the next is tried.
      const bool guessed =
          !quoted && candidate.size() < wholeLength &&
          (isDriveLetterPath(candidate) || candidate.find('/') != std::string::npos);
      if (r.what == Found::File && guessed && foreignOwned(r.path)) r.what = Found::Nothing;
    }
    if (r.what == Found::Directory) sawDirectory = true;
    const bool accepted = r.what == Found::File || r.what == Found::Tool;
    if (accepted) chosen = r;
    return accepted;
  };

  const SplitCommand split = splitProgram(commandLine, resolve);
  if (!split.found) return sawDirectory ? 5 : 2;

  const std::vector<std::string> words = splitArguments(split.arguments);
  std::vector<std::string> argv;
  if (chosen.tool == WindowsTool::CdPlayer) {
    argv = cdPlayerArguments(words);
    if (argv.empty()) return 2;
  } else if (chosen.what == Found::Tool) {
    // The stand-ins get native paths only; Windows switches have no meaning for them.
    std::vector<std::string> paths;
    bool unmappedDrive = false;
    for (const std::string& word : words) {
      if (LowerAscii(word) == "/all") {
        for (char letter = 'C'; letter <= 'Z'; ++letter)
          if (drives_.driveType(letter) == DRIVE_FIXED)
            paths.push_back(drives_.rootDirectory(letter));
      } else if (isDriveLetterPath(word)) {
        const std::string native = toNativePath(drives_, word);
        if (!native.empty()) paths.push_back(native);
        unmappedDrive = unmappedDrive || native.empty();
      } else if (!word.empty() && (word[0] != '/' || kindOf(word) != Found::Nothing)) {
        // A word starting with '/' is a switch unless it names something that exists.
        paths.push_back(word);
      }
    }
    // A drive that maps to no folder must not vanish from the line: "defrag.exe A:" would
    // become a defragmenter started on nothing (or on every drive), "explorer A:" a file
    // manager on some other folder. Nothing is started; the drive is not found.
    if (unmappedDrive) return 2;
    argv = designatedCommand(chosen.tool, paths);
    if (argv.empty()) return 2;
  } else {
    argv.push_back(chosen.path);
    for (const std::string& word : words) {
      const std::string native =
          isDriveLetterPath(word) ? toNativePath(drives_, word) : std::string();
      argv.push_back(native.empty() ? word : native);
    }
  }
  return winExecCode(startDetached(argv, ""));
}

int LinuxPrograms::shellExecute(const std::string& /*operation*/, const std::string& file,
                                const std::string& /*parameters*/, const std::string& directory,
                                int /*showMode*/) {
  auto native = [this](const std::string& path) {
    return isDriveLetterPath(path) ? toNativePath(drives_, path) : path;
  };
  const std::string target = native(file);
  if (kindOf(target) == Found::Nothing) return 2;
  const std::string opener = findProgram("xdg-open");
  if (opener.empty()) return 31;
  std::string folder = native(directory);
  if (kindOf(folder) != Found::Directory) folder.clear();
  const int error = startDetached({opener, target}, folder);
  return error == 0 ? 42 : static_cast<int>(winExecCode(error));
}

}  // namespace platform::native
