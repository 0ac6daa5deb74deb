#pragma once
// The test double of the platform: drives defined by the test (optionally backed by a real
// temporary folder), scripted message-box answers, a recording program starter, an
// autostart entry in memory and an environment pointing at temporary folders. Every fake
// counts the queries it answers so tests can check what the logic asks.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/InstanceChannel.h"
#include "platform/MountQueries.h"
#include "platform/Platform.h"

namespace platform::fake {

struct FakeDrive {
  unsigned kind = DRIVE_FIXED;
  long double totalBytes = 0;
  long double freeBytes = 0;
  bool ready = true;
  std::string label{};
  std::uint32_t serial = 0;
  std::string fileSystem = "ext4";
  std::uint32_t maxComponentLength = 255;
  std::string directory{};  // backing folder; the drive's rootDirectory()
  // volumeLabelChangeable() of a ready drive; false as for a folder inside a file system,
  // a network share or a CD, whose label setVolumeLabel then never changes.
  bool labelChangeable = true;
};

class FakeDrives : public Drives {
 public:
  FakeDrives();
  ~FakeDrives() override;  // releases every hung drive

  // Defines or replaces a drive. Letters without a definition are DRIVE_NO_ROOT_DIR.
  void set(char letter, FakeDrive drive);
  void remove(char letter);
  FakeDrive& at(char letter);  // the drive must exist

  unsigned driveType(char letter) override;
  bool diskSize(char letter, long double& totalBytes, long double& freeBytes) override;
  bool volumeInformation(char letter, VolumeInfo& info) override;
  bool volumeLabelChangeable(char letter) override;
  bool setVolumeLabel(char letter, const std::string& label) override;
  std::string rootDirectory(char letter) override;
  bool audioCdContents(char letter, AudioCdToc& toc) override;
  std::string opticalDevice(char letter) override;

  // Defines an optical drive holding an audio CD with these track starts, reported as the
  // platform reports one: label "Audio CD", file system "CDFS", the serial number of its
  // table, the audio on the disc as its size, a label that cannot change.
  void setAudioCd(char letter, std::vector<CdAddress> trackStarts, CdAddress leadOut,
                  std::string device = "/dev/sr0");

  std::map<char, AudioCdToc> audioCds;         // the audio CD in a drive
  std::map<char, std::string> opticalDevices;  // opticalDevice()
  std::set<char> lockedLabels;  // setVolumeLabel fails, as on a write-protected medium
  // Every successful setVolumeLabel, in order.
  std::vector<std::pair<char, std::string>> labelChanges;

  // A mount that does not answer: from now on the size and volume queries of the drive run
  // with the deadline of `queries`, as the real drives' do, and block until release() (or
  // 30 s, so that a forgotten release cannot hang the suite). `blockedCalls` counts the
  // calls that have started to block.
  void hang(char letter);
  void release(char letter);
  int blockedCalls(char letter) const;
  MountQueries queries;

  // Query counters, by kind of query and by letter.
  int typeQueries = 0;
  int sizeQueries = 0;
  int volumeQueries = 0;
  std::map<char, int> queriesOfLetter;
  void resetCounters();

 private:
  struct Gate;
  std::optional<FakeDrive> answerLate(char letter, int kind, FakeDrive drive);

  std::map<char, FakeDrive> drives_;
  std::set<char> gated_;  // drives that have hung once: asked through `queries`
  std::shared_ptr<Gate> gate_;
};

struct RecordedBox {
  std::string owner;
  std::string text;
  std::string caption;
  unsigned style = 0;
};

// Answers from a queue the test fills; with the queue empty it answers the default
// (IDOK for MB_OK, IDYES for Yes/No boxes, IDIGNORE for Abort/Retry/Ignore, ...).
class ScriptedMessageBoxes : public MessageBoxes {
 public:
  std::deque<int> answers;
  std::vector<RecordedBox> shown;
  // Runs as each box shows, before it answers: what the windows look like behind the box.
  std::function<void(const RecordedBox&)> onShow;
  int messageBox(const std::string& owner, const std::string& text, const std::string& caption,
                 unsigned style) override;
};

class CountingPump : public MessagePump {
 public:
  int calls = 0;
  // Runs on every call, e.g. to press an abort button in the middle of a search.
  std::vector<std::pair<int, std::function<void()>>> actions;  // (call number, action)
  void processMessages() override;
};

struct RecordedStart {
  std::string commandLine;
  int showMode = 0;
};

struct RecordedOpen {
  std::string operation, file, parameters, directory;
  int showMode = 0;
};

class RecordingPrograms : public Programs {
 public:
  unsigned result = 33;  // what winExec answers
  int shellResult = 42;  // what shellExecute answers
  std::vector<RecordedStart> starts;
  std::vector<RecordedOpen> opens;
  unsigned winExec(const std::string& commandLine, int showMode) override;
  int shellExecute(const std::string& operation, const std::string& file,
                   const std::string& parameters, const std::string& directory,
                   int showMode) override;
};

class FakeAutostart : public Autostart {
 public:
  bool writable = true;
  bool present = false;
  std::string commandLine;
  int writes = 0;
  int removes = 0;
  bool write(const std::string& line) override;
  bool remove() override;
  bool exists() override { return present; }
};

// Open files as a test sets them; records what the last call asked for.
class FakeOpenFiles : public OpenFiles {
 public:
  std::vector<OpenFileId> files;
  int calls = 0;
  uid_t askedOwner = 0;
  bool askedEveryone = false;
  std::vector<OpenFileId> heldOpen(uid_t owner, bool everyone) override {
    ++calls;
    askedOwner = owner;
    askedEveryone = everyone;
    return files;
  }
};

class FakeEnvironment : public Environment {
 public:
  std::string program = "/opt/tarnwick95/tarnwick95";
  std::string systemDir;
  std::string tempDir;
  std::string currentDir = "/";
  std::string homeDir;  // none unless a test sets one
  std::vector<int> helpTopics;
  std::string programPath() override { return program; }
  std::string systemDirectory() override { return systemDir; }
  std::string tempDirectory() override { return tempDir; }
  std::string currentDirectory() override { return currentDir; }
  std::string homeDirectory() override { return homeDir; }
  std::string shortDateText(std::time_t when) override;  // "d.m.yyyy"
  std::string timeText(std::time_t when) override;       // "h:mm:ss"
  bool helpOpens = true;                                 // what openHelp answers
  std::string helpFile = "/opt/tarnwick95/help/index.html";
  bool openHelp(int topic) override {
    helpTopics.push_back(topic);
    return helpOpens;
  }
  std::string helpFilePath() override { return helpFile; }
};

// Another running instance of the program, as a second start sees it. Messages are counted;
// one reaches the instance (and answers true) only while it runs, and the instance ends at
// its `closesNeeded`th close message (never when -1).
class FakeInstanceChannel : public InstanceChannel {
 public:
  bool running = false;
  int closesNeeded = 1;
  int restores = 0;
  int closes = 0;
  bool findRunningInstance() override { return running; }
  bool sendRestore() override;
  bool sendClose() override;
};

// All fakes together. The system and temporary directories are fresh temporary folders
// that are removed with the object.
class FakePlatform {
 public:
  FakePlatform();
  ~FakePlatform();
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  FakeDrives drives;
  ScriptedMessageBoxes boxes;
  CountingPump pump;
  RecordingPrograms programs;
  FakeAutostart autostart;
  FakeEnvironment environment;
  FakeOpenFiles openFiles;

  Platform services() {
    return Platform{drives, boxes, pump, programs, autostart, environment, openFiles};
  }

  // A fresh folder inside this platform's scratch area, created; removed with the object.
  std::string makeFolder(const std::string& name);

 private:
  std::string scratch_;
};

}  // namespace platform::fake
