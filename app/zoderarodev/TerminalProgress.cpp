#include "app/zoderarodev/TerminalProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>

#include "app/zoderarodev/TerminalText.h"
#include "cleaner/KeepList.h"
#include "platform/Utf8Cut.h"

namespace cli {
namespace {

constexpr long long kRedrawMs = 100;  // at most ten lines a second

long long SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int StderrColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

using platform::IsUtf8Continuation;

std::size_t Columns(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += !IsUtf8Continuation(c);
  return n;
}

// `text` without its first characters, so that it is at most `columns` wide.
std::string LastColumns(const std::string& text, std::size_t columns) {
  std::size_t drop = Columns(text) > columns ? Columns(text) - columns : 0;
  std::size_t at = 0;
  while (at < text.size() && drop > 0) {
    ++at;
    while (at < text.size() && IsUtf8Continuation(text[at])) ++at;
    --drop;
  }
  return text.substr(at);
}

// `text` cut after its first `columns` characters.
std::string FirstColumns(const std::string& text, std::size_t columns) {
  std::size_t at = 0;
  for (std::size_t n = 0; at < text.size() && n < columns; ++n) {
    ++at;
    while (at < text.size() && IsUtf8Continuation(text[at])) ++at;
  }
  return text.substr(0, at);
}

}  // namespace

std::string FitToWidth(const std::string& line, std::size_t keep, std::size_t width) {
  if (Columns(line) <= width) return line;
  keep = std::min(keep, line.size());
  const std::string head = line.substr(0, keep);
  const std::size_t headColumns = Columns(head);
  if (headColumns + 3 >= width) return FirstColumns(line, width);
  return head + "..." + LastColumns(line.substr(keep), width - headColumns - 3);
}

TerminalProgress::TerminalProgress(bool quiet)
    : TerminalProgress(stderr, !quiet && isatty(STDERR_FILENO) == 1, SteadyMs, StderrColumns) {}

TerminalProgress::TerminalProgress(std::FILE* out, bool enabled, std::function<long long()> nowMs,
                                   std::function<int()> columns)
    : out_(out), enabled_(enabled), nowMs_(std::move(nowMs)), columns_(std::move(columns)) {}

TerminalProgress::~TerminalProgress() { hideBox(); }

void TerminalProgress::setLabel1(const std::string& text) {
  label1_ = text;
  drawLabels();
}

void TerminalProgress::setLabel2(const std::string& text) {
  label2_ = text;
  drawLabels();
}

bool TerminalProgress::showsLabel2Now() const { return label2Visible_ && redrawDue(); }

void TerminalProgress::setLabel2Visible(bool visible) { label2Visible_ = visible; }

void TerminalProgress::showBox() {
  shown_ = true;
  drawLabels();
}

void TerminalProgress::hideBox() {
  if (drawn_) {
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
  }
  shown_ = false;
  drawn_ = false;
}

void TerminalProgress::folderWalked(const cleaner::WalkCounts& counts,
                                    const std::string& realPath) {
  if (!redrawDue()) return;  // before the text is even built
  const std::string head = std::to_string(counts.foldersDone) + "/" +
                           std::to_string(counts.foldersFound) + " folders, " +
                           std::to_string(counts.filesFound) + " files: ";
  draw(head + realPath, head.size());
}

void TerminalProgress::waitingFor(const std::string&, const std::string& realPath) {
  if (realPath.empty()) return;  // the next folder read draws over it
  const std::string head = "waiting for: ";
  drawn_ = false;  // said once per wait, so it is drawn whatever was drawn just before
  draw(head + realPath, head.size());
}

void TerminalProgress::keepListOpened() {
  const std::string missing = cleaner::KeepMissingText(keepMissing);
  if (missing.empty()) return;
  if (drawn_) std::fputs("\r\033[K", out_);  // the line is drawn again with the next news
  drawn_ = false;
  std::fprintf(out_, "zoderarodev: %s\n", TerminalText(missing).c_str());
  std::fflush(out_);
}

void TerminalProgress::say(const std::string& line) {
  if (drawn_) std::fputs("\r\033[K", out_);
  std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
}

void TerminalProgress::drawLabels() {
  if (!redrawDue()) return;
  std::string line = label1_;
  if (label2Visible_ && !label2_.empty()) line += " " + label2_;
  draw(line, 0);
}

bool TerminalProgress::redrawDue() const {
  return enabled_ && shown_ && (!drawn_ || nowMs_() - lastDrawMs_ >= kRedrawMs);
}

void TerminalProgress::draw(const std::string& line, std::size_t keep) {
  if (!redrawDue()) return;
  lastDrawMs_ = nowMs_();
  drawn_ = true;
  // One column less than the terminal, so the cursor never wraps onto a new line.
  const int columns = columns_();
  const std::size_t width = columns > 1 ? static_cast<std::size_t>(columns - 1) : 1;
  // The line shows folder names: no byte of theirs may reach the terminal as a command. The
  // kept head holds only digits and words of our own, so it keeps its length.
  std::fprintf(out_, "\r\033[K%s", FitToWidth(TerminalText(line), keep, width).c_str());
  std::fflush(out_);
}

}  // namespace cli
