#pragma once
// The files that make up a user's own state (settings file, disc catalogue, autostart entry,
// drive maps) are read and written only where no other user can have placed or changed them.
// A machine is shared and the program often runs as root: a settings file or a map that
// someone else can write would let that person choose what this user's clean deletes.
//
// Reading: a folder or file is trusted when it belongs to the required owner and neither its
// group nor anyone else may write to it. A symbolic link on the last step is followed only
// when the link itself belongs to the user or root. Text is read with limits, in one pass.
//
// Writing: into a folder that belongs to the user, through a fresh temporary file (created
// with O_EXCL | O_NOFOLLOW) renamed over the file. Something in the way that belongs to
// someone else, or a link that someone else placed, is refused, never followed. A save
// also removes the user's own temporary files of that name that a killed save left behind.
//
// Nothing is opened in a way that can block (O_NONBLOCK on every open): a FIFO planted on
// the path is refused, never waited on.
//
// Refusal texts are in Czech, one sentence each, ready for a message box.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/Deadline.h"

namespace platform {

// Limits of every reader of these files: longer lines are cut at the limit and the rest of
// the line skipped; of a larger file only the first part is read.
constexpr std::size_t kMaxLineBytes = 64 * 1024;
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

// Who must own a folder or file for it to be trusted. Root is trusted in every case: it can
// change any file anyway.
enum class Owner { UserOrRoot, Root };

struct OwnText {
  enum Status { Missing, Read, Refused } status = Missing;
  std::string text;        // the content within the limits (Read only)
  bool overLimit = false;  // a line or the file was longer than the limits
  std::string refusal;     // why the file was not read (Refused only)
};

// Reads the file `path`, vetting its folder and the file itself for `owner`. Missing when the
// folder or file does not exist; Refused (with a text naming the path and the reason) when
// either is not trusted, is not what it should be, or cannot be read.
OwnText readOwnText(const std::string& path, Owner owner = Owner::UserOrRoot);

// readOwnText done by a child process under `wait` (platform/Deadline.h; with no name of its
// own the path names the child), so a folder on a mount that no longer answers never holds
// the caller up: nothing when the read has not ended in time, or an earlier read of the same
// file has not ended yet.
std::optional<OwnText> readOwnTextWithin(const std::string& path, Owner owner, ChildWait wait);

// Cuts lines longer than kMaxLineBytes (the line break stays) and the text after
// kMaxFileBytes; true when anything was cut. Linear in the text's length.
bool applyTextLimits(std::string& text);

// Creates `path` and its missing parents with mode 0700. True when it exists afterwards as a
// folder (an existing folder or link is left as it is; it is vetted when used).
bool createPrivateFolder(const std::string& path);

// Replaces the file `path` with `content` (see the top of this file). A new file gets `mode`;
// an existing file keeps its mode without write rights for group and others. A symbolic link
// of the user's own is written through to the file it names, so the link stays. When
// `keepOldAs` is not empty, the old file is kept under that name in the same folder (an
// older file of that name is replaced); the file itself exists at every moment of the save,
// so a kill at any point leaves either the old or the new file under its name. False with
// `refusal` set when it cannot be written; the file is then left as it was.
//
// Before writing, temporary files of this save's own pattern (".NAME.xxxxxxxxxx", ten
// lower-case letters or digits) that belong to the user and were last changed more than
// kStaleTemporaryAge ago are removed: a save killed halfway leaves one behind.
bool writeOwnFile(const std::string& path, const std::string& content, unsigned mode,
                  std::string& refusal, const std::string& keepOldAs = {});

constexpr int kStaleTemporaryAge = 60 * 60;  // seconds

// The steps of writeOwnFile, in order (those that keep the old file only when `keepOldAs`
// is given and the file existed).
enum class SaveStep {
  TemporaryWritten,  // the new content is in the temporary file, synced and closed
  OldCopyRemoved,    // an older file under `keepOldAs` is gone
  OldKept,           // the old file is also under `keepOldAs` (a second link to it)
  Replaced,          // the temporary file has been renamed over the file
};

// Test seam: `hook` is called after each step of every save (an empty function: none).
// Tests stop the program there to show what a kill at that moment leaves.
void setSaveStepHook(std::function<void(SaveStep)> hook);

// Removes the file `path` when its folder belongs to the user (the file or link itself is
// unlinked, never followed). True when it is gone afterwards, also when it never existed.
bool removeOwnFile(const std::string& path);

}  // namespace platform
